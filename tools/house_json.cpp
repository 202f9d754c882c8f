// Scene JSON helpers of the house generator.
#include <algorithm>

#include "tools/house.h"

namespace house {

// Gives null when no root object has that name. The pointer reaches into the objects array, so
// adding or erasing a root object can leave it dangling.
Json* House::root(const std::string& name) { return find(objects(), name); }

void House::addToScreen(Json element) {
    Json* c = canvas();
    // Without a canvas the element is dropped silently.
    if (!c) return;
    Json& children = (*c)["children"];
    // The start tip is the lowest of what lies over the play screen; the panels follow it.
    auto tip = std::find_if(children.begin(), children.end(), [](const Json& o) { return o.value("name", "") == "GamePlayTip"; });
    // Each element lands just before the tip, so successive calls keep their order; with no tip,
    // `end()` makes this an append.
    children.insert(tip, std::move(element));
}

std::string named(const std::string& prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

Json vec(double x, double y, double z) { return Json::array({x, y, z}); }

Json object(const std::string& name, Json position) {
    Json o;
    o["name"] = name;
    if (!position.is_null()) o["position"] = std::move(position);
    return o;
}

Json box(Json size, bool isStatic, bool walkable) {
    Json c = {{"type", "BoxCollider"}, {"size", std::move(size)}};
    if (isStatic) c["isStatic"] = true;
    if (!walkable) c["navWalkable"] = false;
    return c;
}

Json trigger(Json size) { return {{"type", "BoxCollider"}, {"size", std::move(size)}, {"isTrigger", true}}; }

// `push_back` turns a missing, null list into an array, so the parent needs no empty "children"
// beforehand.
void add(Json& parent, Json child) { parent["children"].push_back(std::move(child)); }
void give(Json& o, Json component) { o["components"].push_back(std::move(component)); }

// Searches this list only, not nested children; the first of duplicate names wins.
Json* find(Json& list, const std::string& name) {
    for (Json& o : list)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// One anchor serves as both anchors and pivot: {1, 0} with offset {-60, 240} puts the box's bottom
// right corner 60 left of and 240 above its parent's. With a null anchor the offset is ignored.
Json uiBox(const std::string& name, bool active, Json extra, Json anchor, Json offset, double size) {
    Json o = object(name);
    if (!active) o["active"] = false;
    Json rect = {{"type", "RectTransform"}, {"size", Json::array({size, size})}};
    if (!anchor.is_null()) {
        rect["anchorMin"] = anchor;
        rect["anchorMax"] = anchor;
        rect["pivot"] = anchor;
        rect["position"] = offset.is_null() ? Json::array({0, 0}) : offset;
    }
    o["components"] = Json::array({rect});
    for (Json& c : extra) o["components"].push_back(c);
    return o;
}

}  // namespace house
