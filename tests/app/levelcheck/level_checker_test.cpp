// The level checker on a real host (scene load, Bullet world, baked navigation mesh):
// the small fixture level passes, and copies of it broken one way each report that problem.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_checker.h"
#include "engine/reflect.h"
#include "tests/fixtures/world_fixture.h"

using nlohmann::json;

namespace {

// Reads and parses the file afresh on every call, so a caller may edit the result freely. If the
// file can't be opened the text stays empty and json::parse throws, which ends the test.
json fixtureLevel() {
    std::ifstream in(std::string(VORMEL_FIXTURES_DIR) + "/small_level.json");
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

// The object at a path of names ("Padlocks/1") in a scene document.
json& at(json& level, const std::string& path) {
    // Takes one name per pass: for "Points/K2_0" it first looks for Points in the top-level
    // "objects", then for K2_0 in the "children" of Points. The result refers into the caller's
    // document, so writing to it edits the level itself.
    json* found = &level;
    std::stringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        // The list has to be picked before found is cleared, because found is both the object
        // searched and the test for the top level. A list the object lacks becomes null, loops
        // zero times and leads to the throw.
        json& list = (*found)[found == &level ? "objects" : "children"];
        found = nullptr;
        for (json& o : list)
            if (o["name"] == name) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
    }
    return *found;
}

// Gives the first component of that type by reference, so an edit lands in the level. Throwing
// keeps a wrong type name from passing as a breakage.
json& component(json& object, const std::string& type) {
    for (json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}

// Drops the first child of that name and returns at once, since the indices behind it have
// shifted. An unknown parent throws in at; an unknown child changes nothing.
void removeChild(json& level, const std::string& parent, const std::string& name) {
    json& list = at(level, parent)["children"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["name"] == name) return list.erase(i);
}

// One edit of the fixture and the report it must produce. An edit that upsets two checks has to
// list both lines, as the misnamed padlock does: its lock entry finds no padlock, and the padlock
// has no entry.
struct Breakage {
    const char* name;
    std::function<void(json&)> edit;
    std::vector<std::string> expected;  // the whole report, each line by some of its text
};

}  // namespace

class LevelCheckTest : public WorldFixture {
protected:
    // The document goes in as text, so no file is written for an edited level. EXPECT is used
    // because ASSERT needs a function returning void; after a failed load the check still runs.
    std::vector<std::string> check(const json& level) {
        EXPECT_TRUE(world().loadSceneTextNow("small_level", level.dump())) << world().lastLoadError();
        return app::checkOpenLevel(world(), &navigation());
    }
};

TEST_F(LevelCheckTest, TheFixtureLevelPasses) {
    auto problems = check(fixtureLevel());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(LevelCheckTest, EachBreakageIsNamed) {
    const std::vector<Breakage> cases = {
        {"a key missing",
         [](json& l) {
             // Both the key object and the lock entry's reference to it go. Entries count from 0,
             // so DoorCon[1] is "lock entry 1" in the report.
             removeChild(l, "Keys", "1");
             component(at(l, "Locks"), "DoorLockController")["DoorCon"][1].erase("key");
         },
         {"lock entry 1: no key (tag \"Key\", named \"1\")"}},
        {"a padlock misnamed",
         [](json& l) { at(l, "Padlocks/1")["name"] = "One"; },
         {"lock entry 1: no padlock (tag \"Lock\", named \"1\")", "padlock 'Padlocks/One' is named by no lock entry"}},
        {"a waypoint off the mesh",
         [](json& l) { at(l, "WayPoints/B")["position"] = scene::vec(14, 0, 0); },
         {"VormelControl on 'Vormel': waypoint 1 'WayPoints/B' is off the navigation mesh"}},
        {"a key point walled off",
         [](json& l) { at(l, "Points/K2_0")["position"] = scene::vec(7, 0, -7); },
         {"lock entry 2: hiding point 0 'Points/K2_0' is not reachable"}},
        {"a trigger on the default layer",
         [](json& l) { at(l, "Exit")["layer"] = 0; },
         {"trigger 'Exit' is on layer 0, not the ignore-rays layer 2"}},
        {"Keys one short",
         [](json& l) { component(at(l, "Player"), "Detection")["Keys"].erase(3); },
         {"Detection.Keys has 3 indicator(s) for 4 lock entries"}},
        {"the digital lock missing",
         [](json& l) { at(l, "DigitalLock")["tag"] = "Untagged"; },
         {"lock entry 2: no digital lock (tag \"DegitalLock\")"}},
        {"the exit beyond a wall",
         [](json& l) { at(l, "MainDoor")["components"][0]["isStatic"] = true; },
         {"exit trigger 'Exit' is not reachable"}},
        {"a drawer without its control",
         [](json& l) {
             l["objects"].push_back({{"name", "Chest"},
                                     {"tag", "Drawer"},
                                     {"components", json::array({{{"type", "BoxCollider"}}, {{"type", "Animator"}}})}});
         },
         {"drawer 'Chest' has no DrawerControl: a press on it does nothing"}},
        {"a drawer whose control opens nothing and would leave its key inside",
         [](json& l) {
             // The chest serves as its own tray. It leaves anim, onOpen, onClose and
             // doorController unset, one for each of the four expected lines.
             l["objects"].push_back(
                 {{"name", "Chest"},
                  {"tag", "Drawer"},
                  {"position", scene::vec(2, 0.5, 2)},
                  {"components",
                   json::array({{{"type", "BoxCollider"}},
                                {{"type", "DrawerControl"}, {"tray", "@Chest"}, {"trayHalfSize", scene::vec(0.5, 0.5, 0.5)}}})}});
             // Puts the hiding point at the tray's centre, inside its half size of 0.5, because
             // the fourth line is about a key that lies in the drawer.
             at(l, "Points/K2_0")["position"] = scene::vec(2, 0.5, 2);
         },
         {"DrawerControl on 'Chest': anim is not set", "DrawerControl on 'Chest': onOpen has no handler",
          "DrawerControl on 'Chest': onClose has no handler",
          "hiding point 0 lies in drawer 'Chest', whose control has no doorController"}},
        {"a hiding place without its camera",
         [](json& l) { component(at(l, "Hideout"), "HideMe").erase("hideCam"); },
         {"HideMe on 'Hideout': hideCam is not set"}},
        {"a dart whose knock-out shows no countdown",
         [](json& l) {
             // The three variants share one Vormel and one body, so those references are all set;
             // counter and CountDownUI2 are the two left out.
             l["objects"].push_back({{"name", "Dart"},
                                     {"components", json::array({{{"type", "Injection"},
                                                                  {"CountDownUI", "@UI/Locked"},
                                                                  {"VormelRagdoll", "@Templates/Body"},
                                                                  {"VormelRagdoll2", "@Templates/Body"},
                                                                  {"VormelRagdoll3", "@Templates/Body"},
                                                                  {"Vormel", "@Vormel"},
                                                                  {"Vormel2", "@Vormel"},
                                                                  {"Vormel3", "@Vormel"}}})}});
         },
         {"Injection on 'Dart': counter is not set", "Injection on 'Dart': CountDownUI2 is not set"}},
        {"a manager's list with a hole",
         [](json& l) {
             l["objects"].push_back(
                 {{"name", "Scripts"},
                  {"components", json::array({{{"type", "levelManager"}, {"Players", json::array({"@Vormel", nullptr})}}})}});
         },
         {"levelManager on 'Scripts': Players[1] is not set"}},
    };
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case: on a shared one, the second case would still report the first
        // one's missing key.
        json level = fixtureLevel();
        c.edit(level);
        auto problems = check(level);
        // The count catches surplus lines, which the text search below would not notice. As an
        // EXPECT it lets the search and the later cases still run.
        EXPECT_EQ(problems.size(), c.expected.size()) << ::testing::PrintToString(problems);
        for (const std::string& e : c.expected) {
            bool found = false;
            for (const std::string& p : problems) found |= p.find(e) != std::string::npos;
            EXPECT_TRUE(found) << e << " not in " << ::testing::PrintToString(problems);
        }
    }
}

// checkLevel is given a file path first and a scene name second. Both failures must come back as a
// single problem, not as an empty report, which would read as a pass.
TEST_F(LevelCheckTest, ASceneThatDoesNotLoadIsOneProblem) {
    auto problems = app::checkLevel(host(), std::string(VORMEL_FIXTURES_DIR) + "/no_such_level.json");
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("does not load"), std::string::npos) << problems[0];
    EXPECT_EQ(app::checkLevel(host(), "NoSuchScene"),
              std::vector<std::string>{"the scene NoSuchScene does not load: no scene 'NoSuchScene' in the build's scene list"});
}

// The list of needed references names registered gameplay types and their reference fields.
TEST(NeededReferences, NameRegisteredReferenceFields) {
    // The list holds type and field names as plain text, which the compiler can't match against
    // the classes, so a renamed field shows up here. The ASSERTs stop the test before a null
    // pointer is used.
    for (const app::NeededReferences& needed : app::neededReferences()) {
        const engine::TypeInfo* type = engine::Registry::instance().find(needed.type);
        ASSERT_NE(type, nullptr) << needed.type;
        for (const char* name : needed.fields) {
            const engine::FieldInfo* field = type->field(name);
            ASSERT_NE(field, nullptr) << needed.type << "." << name;
            EXPECT_NE(field->kind.find("reference"), std::string::npos) << needed.type << "." << name << ": " << field->kind;
        }
    }
}
