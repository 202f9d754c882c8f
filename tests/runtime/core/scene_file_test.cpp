// Scene files and the reflection registry: fields set by name, errors that name the
// scene, the object and the field, bad input that never crashes nor half-loads, and
// copies of templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/context.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/core/scene_loader.h"
#include "runtime/host/game_host.h"
#include "tests/runtime/core/probe.h"

namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a fresh fixture for each test, so each one begins with its own context and
// world holding the single object "Old", already run for a frame, and an empty log. Tests that
// load nothing themselves can therefore count on an object count of 1.
class SceneFiles : public EngineTest {
protected:
    // A running scene that a failed load must leave as it is.
    void SetUp() override {
        load(probeScene({"Old"}));
        // A load alone logs create and enable; start is not among them. Running a frame before the
        // log is cleared lets the old scene settle, so the lines a test sees later come from what
        // the test does.
        world.frame(kFrame);
        ctx.log.clear();
    }
    // Loads and expects a failure that leaves the old scene untouched.
    std::string loadFails(const std::string& json) {
        // The count is taken at call time instead of being fixed at 1, so the comparison holds for
        // whatever scene is running when the helper is called.
        size_t before = world.objectCount();
        // The checks here are EXPECT because GoogleTest's ASSERT macros return without a value and
        // so can't be used in a function that returns a string. A failed check is recorded and the
        // rest still run.
        EXPECT_FALSE(world.loadSceneTextNow("Test", json));
        EXPECT_EQ(world.objectCount(), before);
        EXPECT_NE(world.find("Old"), nullptr);
        // Since a failed EXPECT does not stop the helper, the pointer is tested again before it is
        // used; a missing "Old" then gives a failed check and not a null access.
        EXPECT_TRUE(world.find("Old") && world.find("Old")->activeInHierarchy());
        EXPECT_EQ(world.activeSceneName(), "Test");
        // A ".create" line would mean that a component of the refused scene had come to life, and
        // a ".disable" line that the old scene was being taken down before the new one was known
        // to be good.
        EXPECT_TRUE(linesWith(ctx.log, ".create").empty() && linesWith(ctx.log, ".disable").empty());
        std::string error = world.lastLoadError();
        EXPECT_FALSE(error.empty());
        // The failure must also reach the log as its last line, at error level and with the same
        // text. The emptiness test comes first because back() on an empty list is undefined.
        EXPECT_TRUE(!ctx.log.lines().empty() && ctx.log.lines().back().level == engine::LogLevel::Error &&
                    ctx.log.lines().back().text.find(error) != std::string::npos);
        // Tests call this helper in loops. Without the clear, an error line left from one case
        // could satisfy the log check of the next.
        ctx.log.clear();
        return error;
    }
};

TEST_F(SceneFiles, FieldsOfEveryKindAreSetByName) {
    // References may point forward: A names B and B/C, which come later in the text, so they can't
    // be bound while A is being read. "@path" names an object, "@path#Type" a component on it, and
    // null keeps an empty entry in a list. The quaternion field "turn" is written as three Euler
    // angles.
    load(R"({"objects":[
        {"name":"A","tag":"Player","layer":"Ignore Raycast","position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2],
         "components":[{"type":"Probe","label":"A","number":7,"speed":2,"offset":[0.5,-1,4],"turn":[0,0,90],
                        "target":"@B/C","buddy":"@B/C#Probe","numbers":[3,2,1],"targets":["@A","@B",null]}]},
        {"name":"B","active":false,"layer":8,
         "children":[{"name":"C","components":[{"type":"Probe","label":"C","enabled":false}]}]}]})");
    engine::SceneObject* a = world.find("A");
    Probe& p = probe("A");
    EXPECT_EQ(a->tag(), "Player");
    // A layer can be given by name or by number: "Ignore Raycast" becomes 2 here, while B below
    // gives 8 directly.
    EXPECT_EQ(a->layer(), 2);
    EXPECT_EQ(a->localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_TRUE(engine::sameRotation(a->localRotation(), engine::euler(0, 90, 0)));
    EXPECT_EQ(a->localScale(), engine::Vec3(2));
    EXPECT_EQ(p.number, 7);
    EXPECT_FLOAT_EQ(p.speed, 2);
    EXPECT_EQ(p.offset, engine::Vec3(0.5f, -1, 4));
    EXPECT_TRUE(engine::sameRotation(p.turn, engine::euler(0, 0, 90)));
    // The lookup by path reaches C although its parent B is inactive; the reference in the scene
    // has to do the same.
    EXPECT_EQ(p.target, world.find("B/C"));
    EXPECT_EQ(p.buddy, world.find("B/C")->getComponent<Probe>());
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(p.targets, (std::vector<engine::SceneObject*>{a, world.find("B"), nullptr}));
    EXPECT_FALSE(world.find("B")->activeSelf());
    EXPECT_EQ(world.find("B")->layer(), 8);
    EXPECT_FALSE(world.find("B/C")->getComponent<Probe>()->enabled());
    // No frame has run since the load, so start must not show up yet, and create has to come
    // before enable.
    EXPECT_EQ(linesWith(ctx.log, "A."), (Lines{"A.create", "A.enable"}));
    EXPECT_TRUE(linesWith(ctx.log, "C.").empty());  // C waits for its object's activation
}

// Each error names the scene, the object and the field.
TEST_F(SceneFiles, ErrorsNameTheSceneTheObjectAndTheField) {
    // Every string in mentions must occur somewhere in the error. The cases fix the facts a scene
    // writer needs and leave the wording between them free.
    struct Case {
        const char* name;
        std::string json;
        Lines mentions;
    };
    // Puts one component on B, a child of A, so an error has to give the whole path 'A/B' and not
    // just the object's own name.
    auto one = [](const std::string& component) {
        return R"({"objects":[{"name":"A","children":[{"name":"B","components":[)" + component + "]}]}]}";
    };
    const Case cases[] = {
        {"UnknownType", one(R"({"type":"Nope"})"), {"object 'A/B'", "field 'components'", "unknown component type 'Nope'"}},
        {"UnknownField", one(R"({"type":"Probe","colour":1})"), {"object 'A/B'", "component Probe", "unknown field 'colour'"}},
        {"WrongType",
         one(R"({"type":"Probe","number":"seven"})"),
         {"object 'A/B'", "field 'number'", "expected integer, got text"}},
        {"FloatForInteger", one(R"({"type":"Probe","number":1.5})"), {"object 'A/B'", "field 'number'", "expected integer"}},
        {"ShortVector", one(R"({"type":"Probe","offset":[1,2]})"), {"field 'offset'", "list of 3 numbers"}},
        {"WrongListEntry", one(R"({"type":"Probe","numbers":[1,"x"]})"), {"field 'numbers'", "entry 1"}},
        {"ObjectAsValue", one(R"({"type":"Probe","label":{"text":"x"}})"), {"field 'label'", "expected text"}},
        {"MissingObject",
         one(R"({"type":"Probe","target":"@Nowhere/X"})"),
         {"object 'A/B'", "field 'target'", "no object 'Nowhere/X'"}},
        {"MissingComponent", one(R"({"type":"Probe","buddy":"@A"})"), {"field 'buddy'", "object 'A' has no component Probe"}},
        {"EmptyReference", one(R"({"type":"Probe","target":"@"})"), {"field 'target'", "empty object reference"}},
        {"BadEnabled", one(R"({"type":"Probe","enabled":"yes"})"), {"object 'A/B'", "field 'enabled'"}},
        {"NoType", one(R"({"label":"x"})"), {"object 'A/B'", "\"type\""}},
        {"ObjectField", R"({"objects":[{"name":"A","colour":"red"}]})", {"object 'A'", "unknown field 'colour'"}},
        {"ObjectFieldType", R"({"objects":[{"name":"A","active":1}]})", {"object 'A'", "field 'active'"}},
        {"Layer", R"({"objects":[{"name":"A","layer":"Nope"}]})", {"object 'A'", "field 'layer'"}},
        {"NoName", R"({"objects":[{"name":"A","children":[{"tag":"x"}]}]})", {"under 'A'", "no name"}},
        {"Syntax", "{\"objects\":[\n{\"name\":\"A\",,}]}", {"syntax error at line 2"}},
        {"TopLevel", R"({"objects":{}})", {"list \"objects\""}},
        {"TopLevelField", R"({"objects":[],"extra":1})", {"unknown field 'extra'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = loadFails(c.json);
        // rfind with start position 0 can only match at the very beginning, so this is a prefix
        // test: the scene is named first, and nothing stands before it.
        EXPECT_EQ(error.rfind("scene 'Test': ", 0), 0u) << error;
        for (auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error << "\nmissing: " << m;
    }
}

// Wraps inner in depth copies of open and close: nested("[", "]", 2, "1") gives "[[1]]". With an
// empty inner, the innermost pair is left empty.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Malformed text of all sorts fails cleanly.
TEST_F(SceneFiles, MalformedInputFailsWithoutCrashing) {
    const std::string valid = probeScene({"A", "B"}, R"("number":3,"target":"@B")");
    // The numbers fail at different limits: 1e400 is beyond a double, 99999999999999999999 beyond
    // 64 bits, and -9999999999 fits 64 bits but not a 32-bit int. The zero bytes in the label are
    // built with std::string(3, '\0') because a literal would end at the first one. The nested
    // cases would use up the stack of a reader that recurses without a limit, both in plain lists
    // and in child objects.
    std::vector<std::string> cases{
        "",
        " ",
        "null",
        "[]",
        "42",
        "\"objects\"",
        "{",
        "}",
        "{\"objects\":",
        "{\"objects\":[",
        "\x01\x02\xff",
        R"({"objects":[null]})",
        R"({"objects":[1,2]})",
        R"({"objects":[{"name":""}]})",
        R"({"objects":[{"name":7}]})",
        R"({"objects":[{"name":"A","children":[1]}]})",
        R"({"objects":[{"name":"A","children":{}}]})",
        R"({"objects":[{"name":"A","components":[{"type":["Probe"]}]}]})",
        R"({"objects":[{"name":"A","components":{"type":"Probe"}}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","number":1e400}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","number":99999999999999999999}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","number":-9999999999}]}]})",
        R"({"objects":[{"name":"A","position":[1,2,1e999]}]})",
        R"({"objects":[{"name":"A","position":{"x":1}}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","numbers":[[1],[2]]}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","targets":[{"@":1}]}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","label":")" + std::string(3, '\0') + R"("}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","numbers":)" + nested("[", "]", 5000, "1") + "}]}]}",
        R"({"objects":[{"name":"A","components":[{"type":"Probe","numbers":)" + nested("[", "]", 200000, "") + "}]}]}",
        R"({"objects":[)" + nested(R"({"name":"N","children":[)", "]}", 200000, "") + "]}",
        R"({"objects":[)" + nested(R"({"name":"N","children":[)", "]}", 3000, R"({"name":"L","bad":1})") + "]}",
    };
    // Cuts a good text at a quarter, at half and two characters before its end, so the reader runs
    // out of input early, midway and when almost done.
    for (size_t cut : {valid.size() / 4, valid.size() / 2, valid.size() - 2}) cases.push_back(valid.substr(0, cut));
    for (size_t i = 0; i < cases.size(); ++i) {
        // Only the first 80 characters go into the trace: the case with 200000 nested objects is
        // over five million characters long.
        SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].substr(0, 80));
        // The returned text is not compared. What matters here is what the helper checks itself:
        // the load fails, an error is reported and the old scene stays.
        loadFails(cases[i]);
    }
}

// Random mutations of a valid scene: each either loads whole or fails and leaves the old scene.
TEST_F(SceneFiles, RandomMutationsNeverCrashNorHalfLoad) {
    // The starting text has both reference forms, a null entry, vectors, an inactive parent and a
    // child, so that small edits can reach many paths of the loader.
    const std::string valid = R"({"objects":[
        {"name":"A","tag":"Player","position":[1,2,3],"rotation":[0,90,0],
         "components":[{"type":"Probe","label":"A","number":3,"speed":1.5,"offset":[1,2,3],
                        "target":"@B/C","buddy":"@B/C#Probe","numbers":[1,2],"targets":["@A",null]}]},
        {"name":"B","active":false,"children":[{"name":"C","components":[{"type":"Probe","label":"C"}]}]}]})";
    const std::string tokens[] = {"{",    "}",     "[",  "]",      ",",         ":",    "\"",      "@",    "#",  "null",
                                  "true", "1e999", "-1", "\"@A\"", "{\"a\":1}", "[[]]", "\\u0000", "\xc3", "0.5"};
    // The seed is fixed, so the same build goes through the same mutations on every run and a
    // failure can be repeated.
    std::mt19937 rng(20261223);
    int loaded = 0;
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string text = valid;
        int edits = 1 + static_cast<int>(rng() % 4);
        // An erase can shorten the text, and the position below is a remainder by its size, so the
        // loop must stop if nothing is left.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng() % text.size();
            switch (rng() % 4) {
                // Takes out 1 to 8 characters; erase stops at the end of the string when fewer
                // remain.
                case 0: text.erase(at, 1 + rng() % 8); break;
                case 1: text.insert(at, tokens[rng() % std::size(tokens)]); break;
                case 2: text[at] = static_cast<char>(rng() % 256); break;
                // Repeats up to 39 characters of the text at another place, which can produce
                // doubled keys, doubled entries or brackets that no longer match.
                case 3: text.insert(at, text.substr(rng() % text.size(), rng() % 40)); break;
            }
        }
        size_t before = world.objectCount();
        // Putting "Old" back after a successful mutant logs its own create line. Without this
        // clear, the failure branch would take that line for a half-loaded scene.
        ctx.log.clear();
        if (world.loadSceneTextNow("Mutant", text)) {
            ++loaded;
            // A whole scene: every object reachable from a root and every probe created.
            size_t reachable = 0;
            // Walks the tree with an explicit stack and counts each object as it is taken off. A
            // count equal to the world's means that no object was registered without a place under
            // a root.
            std::vector<engine::SceneObject*> stack = world.roots();
            while (!stack.empty()) {
                engine::SceneObject* o = stack.back();
                stack.pop_back();
                ++reachable;
                for (auto* c : o->children()) stack.push_back(c);
            }
            EXPECT_EQ(reachable, world.objectCount());
            // A mutant that loads must also survive a frame. After that the old scene is put back,
            // because the failure branch of later rounds looks for "Old".
            world.frame(kFrame);
            ASSERT_TRUE(world.loadSceneTextNow("Test", probeScene({"Old"}))) << world.lastLoadError();
        } else {
            // ASSERT ends the test at the first bad mutant and prints its text, since the rounds
            // after it would start from a damaged world.
            ASSERT_EQ(world.objectCount(), before) << text;
            ASSERT_NE(world.find("Old"), nullptr) << text;
            ASSERT_TRUE(linesWith(ctx.log, ".create").empty()) << text;
            ASSERT_NE(world.lastLoadError().find("scene 'Mutant'"), std::string::npos) << world.lastLoadError();
        }
    }
    // If every mutant were refused, the checks for whole scenes above would never have run and the
    // test would pass without proving them.
    EXPECT_GT(loaded, 0);
}

// Copies of a template: children, components and fields; references inside the
// template point at the copy, references outside stay.
TEST_F(SceneFiles, CopyOfATemplateCopiesTheHierarchyAndRedirectsInnerReferences) {
    // The template's references cover each direction: down to a child and a grandchild, to its own
    // root, from the child back up to the root, and out to Wall.
    load(R"({"objects":[
        {"name":"Wall"},
        {"name":"Dart","tag":"Dart","layer":3,"position":[5,0,0],
         "components":[{"type":"Probe","label":"D","number":7,"offset":[1,2,3],
                        "target":"@Dart/Tip","buddy":"@Dart/Tip#Probe","targets":["@Dart","@Wall","@Dart/Tip/Glow"]}],
         "children":[{"name":"Tip","position":[0,0,1],
                      "components":[{"type":"Probe","label":"T","enabled":false,"target":"@Dart"}],
                      "children":[{"name":"Glow","active":false}]}]}]})");
    // The template has been through a frame before it is copied, so the copy is made from a live
    // object and not from freshly loaded data.
    world.frame(kFrame);
    engine::SceneObject* dart = world.find("Dart");
    engine::SceneObject* holder = world.createObject("Holder");
    engine::Quat turn = engine::euler(0, 90, 0);
    engine::SceneObject* copy = world.instantiate(*dart, {0, 0, 10}, turn, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Dart(Clone)");
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->tag(), "Dart");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_EQ(copy->position(), engine::Vec3(0, 0, 10));
    EXPECT_TRUE(engine::sameRotation(copy->rotation(), turn));
    // Paths given to an object's own find start below that object, so these can only be the copy's
    // children and not the template's.
    engine::SceneObject* tip = copy->find("Tip");
    engine::SceneObject* glow = copy->find("Tip/Glow");
    ASSERT_TRUE(tip && glow);
    EXPECT_EQ(tip->localPosition(), engine::Vec3(0, 0, 1));
    EXPECT_FALSE(glow->activeSelf());
    Probe* p = copy->getComponent<Probe>();
    Probe* t = tip->getComponent<Probe>();
    ASSERT_TRUE(p && t);
    EXPECT_EQ(p->label, "D");
    EXPECT_EQ(p->number, 7);
    EXPECT_EQ(p->offset, engine::Vec3(1, 2, 3));
    EXPECT_EQ(p->target, tip);
    EXPECT_EQ(p->buddy, t);
    // One list mixes both rules and must keep its order: "@Dart" becomes the copy, "@Wall" stays
    // as it is, and "@Dart/Tip/Glow" becomes the copied Glow.
    EXPECT_EQ(p->targets, (std::vector<engine::SceneObject*>{copy, world.find("Wall"), glow}));
    EXPECT_EQ(t->target, copy);
    EXPECT_FALSE(t->enabled());
    // The template is untouched.
    Probe& d = probe("Dart");
    // Redirecting must write to the copy alone; if the template's fields were changed, its target
    // would now be the copied Tip.
    EXPECT_EQ(d.target, world.find("Dart/Tip"));
    EXPECT_EQ(dart->name(), "Dart");
    // Wall, Dart, Tip and Glow make 4, Holder makes 5, and the copied Dart, Tip and Glow make 8.
    // "Old" is not counted because the load replaced it.
    EXPECT_EQ(world.objectCount(), 8u);
}

// The loader builds detached: parents before children, components in creation order,
// every field set, and nothing reaches the world (no object, no lifecycle call) until the
// world adopts the build; a broken scene builds nothing.
TEST_F(SceneFiles, TheLoaderBuildsDetachedAndLeavesTheWorldAlone) {
    runtime::SceneBuild build;
    std::string error;
    ASSERT_TRUE(runtime::buildScene(world, R"({"objects":[
        {"name":"A","components":[{"type":"Probe","label":"A1","target":"@C"},{"type":"Probe","label":"A2"}],
         "children":[{"name":"B","components":[{"type":"Probe","label":"B","target":"@A"}]}]},
        {"name":"C","active":false,"components":[{"type":"Probe","label":"C"}]}]})",
                                    "scene 'Detached'", build, error))
        << error;
    Lines objects, components;
    for (auto& o : build.objects) objects.push_back(o->path());
    // The cast needs no check because every component in this scene text is a Probe.
    for (engine::Component* c : build.components) components.push_back(static_cast<Probe*>(c)->label);
    EXPECT_EQ(objects, (Lines{"A", "A/B", "C"}));
    // Both components of A come before that of its child B: the order follows the objects, parent
    // first, and within an object the order in the text.
    EXPECT_EQ(components, (Lines{"A1", "A2", "B", "C"}));
    // A1 points at C, which is built after it, so references are filled in once all the objects
    // exist. They lead to the detached objects of this build, as the world doesn't know them yet.
    EXPECT_EQ(static_cast<Probe*>(build.components[0])->target, build.objects[2].get());
    EXPECT_EQ(static_cast<Probe*>(build.components[2])->target, build.objects[0].get());
    // A is not marked inactive in the text, yet it must not count as active before the world has
    // taken it over.
    for (auto& o : build.objects) EXPECT_FALSE(o->activeInHierarchy()) << o->path();
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_TRUE(lines().empty());

    // A is valid and comes first, so something could already have been built when B's bad number
    // is found. Both lists must still end up empty.
    runtime::SceneBuild broken;
    EXPECT_FALSE(runtime::buildScene(world, R"({"objects":[{"name":"A","components":[{"type":"Probe"}]},
        {"name":"B","components":[{"type":"Probe","number":"seven"}]}]})",
                                     "scene 'Broken'", broken, error));
    EXPECT_NE(error.find("object 'B': component Probe: field 'number'"), std::string::npos) << error;
    EXPECT_TRUE(broken.objects.empty() && broken.components.empty());
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_TRUE(lines().empty());
}

// Operations called by name, as buttons, animation events and delayed calls do.
TEST_F(SceneFiles, OperationsAreCalledByNameWithCheckedArguments) {
    load(probeScene({"A"}));
    Probe& a = probe("A");
    ctx.log.clear();
    struct Case {
        const char* method;
        std::vector<engine::Value> args;
        std::string error;  // "" when it runs
    };
    const Case cases[] = {
        {"Ping", {}, ""},
        {"Pong", {engine::Value(3), engine::Value(0.5), engine::Value("x")}, ""},
        {"Pong", {engine::Value(3), engine::Value(2), engine::Value("x")}, ""},  // an integer is a number
        {"Pong", {engine::Value(3)}, "Probe.Pong: expects 3 argument(s), got 1"},
        {"Pong",
         {engine::Value("3"), engine::Value(0.5), engine::Value("x")},
         "Probe.Pong: argument: expected integer, got text"},
        {"Nope", {}, "component Probe has no operation 'Nope'"},
    };
    // callMethod returns its error as text, and an empty string means that the operation ran. The
    // resolver is there for arguments that name objects.
    for (const Case& c : cases) EXPECT_EQ(engine::callMethod(a, c.method, c.args, world.liveResolver()), c.error);
    // Three lines for six calls: the three refused calls ran nothing. std::to_string prints a
    // float with six decimals, hence 0.500000, and the integer 2 arrives as 2.000000.
    EXPECT_EQ(lines(), (Lines{"A.Ping", "A.Pong 3 0.500000 x", "A.Pong 3 2.000000 x"}));
    EXPECT_EQ(world.find("A")->addComponent("Nope"), nullptr);
    EXPECT_EQ(engine::Registry::instance().find("Nope"), nullptr);
    ASSERT_NE(engine::Registry::instance().find("Probe"), nullptr);
    EXPECT_EQ(engine::Registry::instance().find("Probe")->field("number")->kind, "integer");
}

// A shelf whose prices are indexed like its items and whose operation takes an object: the
// load-time checks of lists indexed together and of handler arguments.
class Shelf : public engine::Component {
public:
    std::vector<engine::SceneObject*> items;
    // prices[i] belongs to items[i], so this list must be at least as long as items.
    std::vector<int> prices;
    void Show(engine::SceneObject* o, bool shown) {
        if (o) o->setActive(shown);
    }
};

// Registration ties the names used in scene text to the members. The load-time checks rest on it,
// including the argument kinds, which follow from the signature of Show: first an object, then a
// truth value.
VORMEL_REGISTER(Shelf) {
    type.field("items", &Shelf::items);
    type.field("prices", &Shelf::prices);
    // Demands at least one price per item and doesn't demand equal lengths: the cases below refuse
    // 1 price for 2 items and accept 3.
    type.indexedLike("prices", "items");
    type.method("Show", &Shelf::Show);
}

// What a component would only find when used is refused at load, with the object and
// component named; the same scene with the data put right loads.
TEST_F(SceneFiles, ErrorsFoundOnlyWhenUsedAreFoundAtLoad) {
    // The fields text is pasted straight after the items list, so it has to begin with its own
    // comma. A non-empty button text adds a Button to the same object with that text as its one
    // onClick entry.
    auto shelf = [](const std::string& fields, const std::string& button = "") {
        return R"({"objects":[{"name":"A"},{"name":"B"},{"name":"S","components":[{"type":"Shelf","items":["@A","@B"])" + fields +
               "}" + (button.empty() ? "" : R"(,{"type":"Button","onClick":[)" + button + "]}") + "]}]}";
    };
    // Ends right after "args": so that each case adds its own argument list and the closing brace.
    const std::string show = R"({"target":"@S#Shelf","method":"Show","args":)";
    struct Case {
        const char* name;
        std::string scene;
        std::string error;  // "" when it loads
    };
    const Case cases[] = {
        {"PricesShorterThanItems", shelf(R"(,"prices":[5])"),
         "scene 'Test': object 'S': component Shelf: field 'prices' has 1 entries but 'items' has 2: entry i of 'prices' "
         "belongs to entry i of 'items'"},
        {"NoPricesAtAll", shelf(""), "field 'prices' has 0 entries but 'items' has 2"},
        {"PricesForEveryItem", shelf(R"(,"prices":[5,7])"), ""},
        {"MorePricesThanItems", shelf(R"(,"prices":[5,7,9])"), ""},
        {"HandlerArgumentNamesNoObject", shelf(R"(,"prices":[5,7])", show + R"(["@Nowhere", true]})"),
         "scene 'Test': object 'S': component Button: field 'onClick': entry 0: handler: Shelf.Show: argument 1: no "
         "object 'Nowhere'"},
        {"HandlerArgumentOfTheWrongKind", shelf(R"(,"prices":[5,7])", show + R"(["@A", 1]})"),
         "handler: Shelf.Show: argument 2: expected truth value, got integer"},
        {"HandlerArgumentsThatFit", shelf(R"(,"prices":[5,7])", show + R"(["@B", false]})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.empty()) {
            load(c.scene);
            // A scene that loads replaces "Old", which loadFails expects to find, so it is put
            // back for the next case. The log is cleared as well because these loads write create
            // lines that loadFails would count against the case.
            load(probeScene({"Old"}));
            ctx.log.clear();
            continue;
        }
        std::string error = loadFails(c.scene);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A component that counts its own frame steps: run-time state beside a scene field.
class Tally : public engine::Component {
public:
    int step = 1;     // added each frame step
    int counted = 0;  // run-time state
    void update() override { counted += step; }
};

// A field can be set by scene text, while a state is registered as read-only. Both are known to
// the registry, which is how a value can be read by name.
VORMEL_REGISTER(Tally) {
    type.field("step", &Tally::step);
    type.state("counted", &Tally::counted);
}

// Run-time state is read-only to scene files: a scene, or a template in one, that sets it is
// refused, naming the file, the object, the component and the field; a copy of a template
// still carries the value over.
TEST_F(SceneFiles, RunTimeStateIsReadOnlyToScenesAndCopiedWithTemplates) {
    struct Case {
        const char* name;
        std::string scene;
        std::string error;
    };
    const Case cases[] = {
        {"InATemplate",
         R"({"objects":[{"name":"Templates","active":false,"children":[{"name":"T","components":[)"
         R"({"type":"Tally","step":2,"counted":5}]}]}]})",
         "scene 'Test': object 'Templates/T': component Tally: field 'counted' is run-time state that Tally sets itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = loadFails(c.scene);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The registry entry itself must tell the two kinds apart: counted is marked read-only and
    // step is not.
    const engine::TypeInfo* tally = engine::Registry::instance().find("Tally");
    ASSERT_NE(tally, nullptr);
    EXPECT_TRUE(tally->field("counted")->readOnly);
    EXPECT_FALSE(tally->field("step")->readOnly);

    load(R"({"objects":[{"name":"T","components":[{"type":"Tally","step":2}]}]})");
    for (int i = 0; i < 3; ++i) world.frame(kFrame);
    engine::SceneObject* original = world.find("T");
    int counted = original->getComponent<Tally>()->counted;
    // Reading through the registry must give the same number as the member itself.
    EXPECT_EQ(tally->field("counted")->get(*original->getComponent<Tally>()).asInt(), counted);
    // The copy is compared with this value. If it were 0, a copy that had lost its state and
    // started afresh would pass too.
    ASSERT_GT(counted, 0);
    engine::SceneObject* copy = world.instantiate(*original);
    ASSERT_NE(copy, nullptr);
    // No frame runs between the copy and this check, so the number was carried over and not
    // counted by the copy itself.
    EXPECT_EQ(copy->getComponent<Tally>()->counted, counted);
    EXPECT_EQ(copy->getComponent<Tally>()->step, 2);
}

// The build's scene list is as strict as a scene file: no unknown field, every entry a
// plain scene name inside the scenes folder, none listed twice.
TEST(BuildList, IsStrict) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "vormel-build-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer; afterwards dir holds the real name of the new folder.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::create_directories(dir + "/scenes");
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // after "<path>: "; "" when it reads
    };
    const Case cases[] = {
        {"TwoScenes", R"({ "scenes": ["Splash", "MainMenu"] })", ""},
        {"MisspeltField", R"({ "scenes": ["Splash"], "scene": ["MainMenu"] })", "unknown field 'scene'"},
        {"NotAList", R"({ "scenes": "Splash" })", "expected { \"scenes\": [names] }"},
        {"EmptyName", R"({ "scenes": [""] })", "entry 0 is not a scene name"},
        {"LeavesTheFolder", R"({ "scenes": ["Splash", "../../secret"] })",
         "entry 1: \"../../secret\" leaves the content folder or has an empty part"},
        {"AbsoluteName", R"({ "scenes": ["/etc/passwd"] })", "entry 0: \"/etc/passwd\" is not a plain relative file name"},
        {"ListedTwice", R"({ "scenes": ["Splash", "MainMenu", "Splash"] })",
         "entry 2: scene 'Splash' is listed already as entry 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of this statement, which writes and closes
        // the file before it is read below. Truncating removes the text of the previous case.
        std::ofstream(dir + "/scenes/build.json", std::ios::trunc) << c.text;
        // A new list for each case, so that the check for an empty one after a failure can't be
        // upset by entries from an earlier case.
        std::vector<runtime::SceneEntry> scenes;
        std::string error;
        bool ok = runtime::readBuildList(dir, scenes, error);
        if (c.error.empty()) {
            EXPECT_TRUE(ok) << error;
            // ASSERT, because the next lines read scenes[1], which must exist.
            ASSERT_EQ(scenes.size(), 2u);
            EXPECT_EQ(scenes[1].name, "MainMenu");
            // The build index is the position in the list counted from 0, so MainMenu as the
            // second entry gets 1.
            EXPECT_EQ(scenes[1].buildIndex, 1);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(scenes.empty());
            // The whole message is compared, path included, so extra or missing words fail here,
            // unlike in the scene tests above, which look for fragments.
            EXPECT_EQ(error, dir + "/scenes/build.json: " + c.error);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
