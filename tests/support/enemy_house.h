// A house-sized world for the enemy and navigation benchmarks and the physics tests: a
// 30 x 30 m floor, outer walls, a grid of rooms (walls with door gaps), furniture, 10 doors,
// three enemies with their sight and door rays, and the player. About 150 colliders.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/host/fresh_game.h"

namespace bench {

using nlohmann::json;

// "WX" and 3 give "WX3" (written out: g++ 12 warns falsely on "WX" + std::to_string(3)).
inline std::string named(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

inline json vec(float x, float y, float z) { return json::array({x, y, z}); }

inline json box(const std::string& name, json pos, json size, bool isStatic = true) {
    return json{{"name", name},
                {"position", pos},
                {"components", json::array({json{{"type", "BoxCollider"}, {"size", size}, {"isStatic", isStatic}}})}};
}

inline std::string houseScene() {
    json objects = json::array();
    json house = json{{"name", "House"}, {"children", json::array()}};
    auto& c = house["children"];
    c.push_back(box("Floor", vec(0, -0.5f, 0), vec(30, 1, 30)));
    c.push_back(box("N", vec(0, 1.5f, 15), vec(30, 3, 0.3f)));
    c.push_back(box("S", vec(0, 1.5f, -15), vec(30, 3, 0.3f)));
    c.push_back(box("E", vec(15, 1.5f, 0), vec(0.3f, 3, 30)));
    c.push_back(box("W", vec(-15, 1.5f, 0), vec(0.3f, 3, 30)));
    int n = 0;
    // Interior walls every 6 m both ways, in 2 m pieces with a 1.2 m gap in each room side.
    for (int line = -2; line <= 2; ++line)
        for (int piece = 0; piece < 15; ++piece) {
            float along = -14 + 2.0f * piece;
            if (piece % 3 == 1) continue;  // gaps for doors and passages
            c.push_back(box(bench::named("WX", n++), vec(along, 1.5f, line * 6.0f), vec(1.9f, 3, 0.2f)));
            c.push_back(box(bench::named("WZ", n++), vec(line * 6.0f, 1.5f, along), vec(0.2f, 3, 1.9f)));
        }
    // Furniture: tables and cupboards that are never walked on.
    for (int i = 0; i < 20; ++i) {
        json f =
            box(bench::named("F", i), vec(-12 + 6.0f * (i % 5) + 1.5f, 0.4f, -12 + 6.0f * (i / 5) + 1.5f), vec(1.2f, 0.8f, 0.8f));
        f["components"][0]["navWalkable"] = false;
        c.push_back(f);
    }
    objects.push_back(house);
    // Ten doors in gaps of the x lines.
    json doors = json{{"name", "Doors"}, {"children", json::array()}};
    for (int i = 0; i < 10; ++i) {
        json d = json{{"name", bench::named("D", i)},
                      {"position", vec(-12 + 6.0f * (i % 5), 1, (i / 5) * 6.0f - 3)},
                      {"scale", vec(1.2f, 2, 0.1f)},
                      {"components", json::array({json{{"type", "BoxCollider"}}, json{{"type", "Door"}}})}};
        doors["children"].push_back(d);
    }
    objects.push_back(doors);
    objects.push_back(json{
        {"name", "Player"},
        {"tag", "Player"},
        {"position", vec(10, 0, 10)},
        {"components",
         json::array({json{{"type", "CapsuleCollider"}, {"radius", 0.3f}, {"height", 1.8f}, {"center", vec(0, 0.9f, 0)}}})}});
    for (int e = 0; e < 3; ++e) {
        std::string name = bench::named("Vormel", e);
        objects.push_back(
            json{{"name", name},
                 {"tag", "Vormel"},
                 {"position", vec(-9 + 9.0f * e, 0, -9)},
                 {"components",
                  json::array({json{{"type", "NavMeshAgent"}, {"radius", 0.4f}},
                               json{{"type", "CapsuleCollider"}, {"radius", 0.4f}, {"height", 2}, {"center", vec(0, 1, 0)}},
                               json{{"type", "AudioSource"}},
                               json{{"type", "VormelDetection"},
                                    {"rayDrawPos", "@" + name + "/Eyes"},
                                    {"player", "@Player"},
                                    {"source", "@" + name},
                                    {"rayDistance", 12}}})},
                 {"children", json::array({json{{"name", "Eyes"}, {"position", vec(0, 1.5f, 0)}},
                                           json{{"name", "DoorRay"},
                                                {"position", vec(0, 1, 0)},
                                                {"components", json::array({json{{"type", "VormelDoorController"}}})}}})}});
    }
    return json{{"objects", objects}}.dump();
}

// A running host with the house loaded (and started).
class HouseWorld {
public:
    HouseWorld() {
        if (!game_.ok()) return;
        ok_ = host().world().loadSceneTextNow("House", houseScene());
        host().frame(1.0f / 60);
    }
    bool ok() const { return ok_; }
    runtime::GameHost& host() { return game_.host(); }

private:
    runtime::FreshGame game_{"vormel-enemy-bench"};
    bool ok_ = false;
};

}  // namespace bench
