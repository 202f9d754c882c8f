// What the house looks like: its surfaces (colours, procedural textures of
// content/textures/, tiling, emission), and the helpers that give objects renderers,
// materials and lights.
#include "tools/house.h"

namespace house {

namespace looks {
// Textures are drawn by tools/make_textures; colours tint them.
const Look wood{0.85, 0.75, 0.65, "wood", 1.0};
const Look darkWood{0.5, 0.4, 0.35, "wood", 1.0};
const Look floorWood{0.75, 0.7, 0.65, "wood", 0.7};
const Look wallpaper{0.9, 0.9, 0.85, "wallpaper", 0.6};
const Look tiles{0.9, 0.95, 0.9, "tiles", 1.0};
const Look concrete{0.8, 0.8, 0.8, "concrete", 0.5};
const Look plaster{0.85, 0.83, 0.78, "plaster", 0.5};
// Outside, the moon: the roof and the ground give off a little cold light of their own.
const Look roof{0.25, 0.22, 0.22, "concrete", 0.5, 0.1, 0.11, 0.15};
const Look ground{0.28, 0.3, 0.22, "concrete", 0.25, 0.04, 0.05, 0.05};
const Look siding{0.45, 0.38, 0.34, "wood", 1.0, 0.05, 0.05, 0.07};
const Look sheet{0.95, 0.93, 0.88, "fabric", 2.0};
const Look blanket{0.45, 0.12, 0.1, "fabric", 2.0};
const Look mattress{0.75, 0.7, 0.6, "fabric", 2.0};
const Look metal{0.9, 0.9, 0.9, "metal", 4.0};
const Look brass{0.95, 0.72, 0.3, "metal", 6.0};
const Look darkMetal{0.35, 0.35, 0.38, "metal", 4.0};
const Look skin{0.8, 0.82, 0.75, "skin", 1.5};
const Look paleSkin{1.0, 1.0, 1.0, "skin", 1.5};
const Look blood{0.35, 0.02, 0.02, "", 1};
const Look cloth{0.15, 0.14, 0.16, "fabric", 3.0};
const Look paper{1, 1, 1, "code_note", 1};
const Look lampGlass{0.9, 0.85, 0.6, "", 1, 0.9, 0.75, 0.45};
const Look keypad{0.12, 0.12, 0.13, "", 1};
const Look redLed{0.3, 0.02, 0.02, "", 1, 0.9, 0.05, 0.03};
const Look greenLed{0.05, 0.3, 0.05, "", 1, 0.1, 1.0, 0.2};
}  // namespace looks

Look glowing(Look look, double r, double g, double b) {
    look.er = r;
    look.eg = g;
    look.eb = b;
    return look;
}

void dress(Json& o, const Look& look, Json size, const char* shape, Json center, bool still) {
    Json renderer = {{"type", "MeshRenderer"}, {"mesh", shape}, {"size", std::move(size)}};
    if (!center.is_null()) renderer["center"] = std::move(center);
    if (still) renderer["isStatic"] = true;
    give(o, std::move(renderer));
    Json material = {{"type", "Material"}, {"color", Json::array({look.r, look.g, look.b, 1})}};
    if (!look.texture.empty()) {
        material["texture"] = look.texture;
        material["tiling"] = Json::array({look.tiling, look.tilingV > 0 ? look.tilingV : look.tiling});
    }
    if (look.er > 0 || look.eg > 0 || look.eb > 0) material["emission"] = Json::array({look.er, look.eg, look.eb, 1});
    give(o, std::move(material));
}

Json part(const std::string& name, const Look& look, Json position, Json size, const char* shape, Json rotation, bool still) {
    Json o = object(name, std::move(position));
    if (!rotation.is_null()) o["rotation"] = std::move(rotation);
    dress(o, look, std::move(size), shape, nullptr, still);
    return o;
}

Json fixture(const std::string& name, const Look& look, Json position, Json size, const char* shape, Json rotation) {
    return part(name, look, std::move(position), std::move(size), shape, std::move(rotation), true);
}

Json pointLight(double r, double g, double b, double range, double intensity) {
    // A light is a point light unless it says otherwise.
    return {{"type", "Light"}, {"color", Json::array({r, g, b, 1})}, {"range", range}, {"intensity", intensity}};
}

}  // namespace house
