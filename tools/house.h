// The house generator's shared pieces: scene JSON helpers, the house's measures, and one
// function per part of the house (tools/house_*.cpp), called in order by make_house.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace house {

using Json = nlohmann::ordered_json;

constexpr double kWallHeight = 3.0;
constexpr double kWallThick = 0.2;
constexpr double kGap = 1.4;  // door openings, metres

// The scene being written, and what the parts share.
struct House {
    Json& scene;
    // The house spans x -12..12, z -10..10; the hall is the strip x -3..3; four rooms on
    // each side, each 9 x 5 metres, open to the hall by one door. A porch lies north of the
    // main door (z 10..16) with the exit.
    std::vector<double> roomZ = {-7.5, -2.5, 2.5, 7.5};

    Json& objects() { return scene["objects"]; }
    // A root object by name, nullptr when the interface has none. Look it up again after
    // adding roots: the list may move.
    Json* root(const std::string& name);
    Json* canvas() { return root("Canvas"); }
    // Adds an element of the play screen (a button, an icon, a note) to the canvas below the
    // start tip and every panel (the day panel, the blood screen, pause, settings, game over,
    // level complete, rating): later siblings lie above earlier ones. Nothing without a canvas.
    void addToScreen(Json element);
};

// ------------------------------------------------------------ scene JSON
// A prefix and a number ("K" and 2 make "K2"), appended rather than concatenated.
std::string named(const std::string& prefix, int n);
Json vec(double x, double y, double z);
Json object(const std::string& name, Json position = nullptr);
Json box(Json size, bool isStatic, bool walkable = true);
Json trigger(Json size);
void add(Json& parent, Json child);
void give(Json& o, Json component);
Json* find(Json& list, const std::string& name);
// A 64 x 64 element at the canvas centre, or anchored at `anchor` (0..1 of the canvas) and
// moved by `offset` canvas units from there.
Json uiBox(const std::string& name, bool active, Json extra = Json::array(), Json anchor = nullptr, Json offset = nullptr,
           double size = 64);

// ------------------------------------------------------------ what is seen (house_look.cpp)
// A surface: its colour, its texture (a name under content/textures/, "" for none), the
// texture's repeats per metre, the light it gives off.
struct Look {
    double r = 0.8, g = 0.8, b = 0.8;
    std::string texture;
    double tiling = 1;
    double er = 0, eg = 0, eb = 0;  // emission
    double tilingV = 0;             // repeats per metre down the texture, 0 for `tiling`
};
// The house's surfaces.
namespace looks {
extern const Look wood, darkWood, floorWood, wallpaper, tiles, concrete, plaster, roof, siding, ground, sheet, blanket, mattress,
    metal, brass, darkMetal, skin, paleSkin, blood, cloth, paper, lampGlass, keypad, redLed, greenLed;
}  // namespace looks
Look glowing(Look look, double r, double g, double b);  // the look, giving off that light

// Gives `o` a mesh renderer of `shape` ("box", "sphere", "capsule", "cylinder", "plane")
// filling `size` around `center`, and the material of `look`. Level geometry that never
// moves is `still` (merged with the level's other static meshes).
void dress(Json& o, const Look& look, Json size, const char* shape = "box", Json center = nullptr, bool still = false);
// A child object that is only seen: a renderer and a material at `position`, turned by
// `rotation` (Euler degrees, or null).
Json part(const std::string& name, const Look& look, Json position, Json size, const char* shape = "box", Json rotation = nullptr,
          bool still = false);
// The same, for level geometry that never moves.
Json fixture(const std::string& name, const Look& look, Json position, Json size, const char* shape = "box",
             Json rotation = nullptr);
// A point light: dim and warm or sickly, as the house's lamps are.
Json pointLight(double r, double g, double b, double range, double intensity);

// ------------------------------------------------------------ the parts, in scene order
void addRooms(House& h);         // floor, walls, furniture (house_rooms.cpp)
void addDoors(House& h);         // room doors and the main door (house_doors.cpp)
void addLocksAndKeys(House& h);  // padlocks, the digital lock, key points, keys, the lock list (house_locks.cpp)
void addStools(House& h);        // (house_hiding.cpp)
void addDrawers(House& h);       // (house_locks.cpp)
void addHidingPlaces(House& h);  // wardrobes and their buttons (house_hiding.cpp)
void addInterface(House& h);     // held-key icons, the locked note, touch controls, the throw button (house_ui.cpp)
void addTemplates(House& h);     // bodies, the crosshair, the spark (house_enemies.cpp)
void addGun(House& h);           // the injection gun on its table (house_player.cpp)
void addScares(House& h);        // (house_enemies.cpp)
void addExit(House& h);          // the exit trigger beyond the main door (house_doors.cpp)
void addEnemies(House& h);       // waypoints, the three variants, the managers' Players (house_enemies.cpp)
void addPlayer(House& h);        // the player's body, eyes, gun and dart (house_player.cpp)
void addIntroCamera(House& h);   // (house_player.cpp)

}  // namespace house
