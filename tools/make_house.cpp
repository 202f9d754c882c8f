// Makes the house level: copies every object of the gameplay interface given as input (its
// canvas, panels and game scripts) and adds
// one floor (a hall and eight rooms), doors, furniture, stools, drawers, hiding places, the
// main door with its four locks, keys and their hiding points, the injection gun, the scares,
// the exit, the three enemy variants with their waypoints and the player's body. Each part
// of the house is written by its own function (tools/house_*.cpp).
// Build and run from the repository:
//   cmake --build build --target make_house
//   build/tools/make_house content/sources/gameplay_ui.json content/scenes/GamePlay.json
// then check the result with: build/vormel --check-level content/scenes/GamePlay.json
#include <cstdio>
#include <fstream>

#include "tools/house.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_house <gameplay_ui.json> <GamePlay.json>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_house: cannot read %s\n", argv[1]);
        return 1;
    }
    house::Json scene = house::Json::parse(in, nullptr, false);
    if (scene.is_discarded() || !scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        std::fprintf(stderr, "make_house: %s is not a scene (JSON with an \"objects\" list)\n", argv[1]);
        return 1;
    }

    house::House h{scene};
    house::addRooms(h);
    house::addDoors(h);
    house::addLocksAndKeys(h);
    house::addStools(h);
    house::addDrawers(h);
    house::addHidingPlaces(h);
    house::addInterface(h);
    house::addTemplates(h);
    house::addGun(h);
    house::addScares(h);
    house::addExit(h);
    house::addEnemies(h);
    house::addPlayer(h);
    house::addIntroCamera(h);

    std::ofstream out(argv[2]);
    if (!out) {
        std::fprintf(stderr, "make_house: cannot write %s\n", argv[2]);
        return 1;
    }
    out << scene.dump(2) << "\n";
    return out.good() ? 0 : 1;
}
