// Pointer input: the top-most shown element takes the press; a button fires on release
// over itself; a press that moves past the threshold on drag events becomes a drag.
#include <gtest/gtest.h>

#include <functional>

#include "tests/runtime/core/probe.h"
#include "tests/runtime/ui/ui_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;
using Lines = std::vector<std::string>;

// A probe to call, a button over a background, and a draggable icon with a button.
const char* kProbe = R"({"name": "Target", "components": [{"type": "Probe", "label": "T"}]})";
// On the 1280x720 canvas the button covers 240..440 by 310..410 and the icon 890..990 by 310..410;
// the distances in the tests below rely on these numbers. The button's first handler names the
// component after "#", the second leaves it to be found by its operation. Just the icon has drag
// events.
const char* kWidgets = R"(
    {"name": "Background", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                          {"type": "Image"}]},
    {"name": "Button", "components": [
        {"type": "RectTransform", "size": [200, 100], "position": [-300, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "@Target#Probe", "method": "Ping"},
                                       {"target": "@Target", "method": "Pong", "args": [3, 0.5, "x"]}]}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                   "size": [0, 0]}, {"type": "Label", "text": "Go"}]}]},
    {"name": "Icon", "components": [
        {"type": "RectTransform", "size": [100, 100], "position": [300, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "@Target", "method": "Pong", "args": [1, 1, "click"]}]},
        {"type": "DragEvents", "onBeginDrag": [{"target": "@Target", "method": "Pong", "args": [1, 1, "begin"]}],
                               "onDrag": [{"target": "@Target", "method": "Pong", "args": [1, 1, "drag"]}],
                               "onEndDrag": [{"target": "@Target", "method": "Pong", "args": [1, 1, "end"]}]}]}
)";

class Pointer : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(loadCanvas(kWidgets, kProbe)) << world().lastLoadError();
        frame();
    }
    // Keeps the lines of the probe labelled T and drops those of its creation, enabling and start,
    // so that an empty result means no handler has run. The log is not cleared between steps: a
    // later check sees the earlier calls too.
    Lines calls() {
        Lines out;
        for (auto& l : lines())
            if (l.rfind("T.", 0) == 0 && l != "T.create" && l != "T.enable" && l != "T.start") out.push_back(l);
        return out;
    }
};

const std::string kPong3 = "T.Pong 3 0.500000 x";
const std::string kClick = "T.Pong 1 1.000000 click";
const std::string kBegin = "T.Pong 1 1.000000 begin";
const std::string kDrag = "T.Pong 1 1.000000 drag";
const std::string kEnd = "T.Pong 1 1.000000 end";

// The caption is a child that covers the button's middle, so getting the button there shows that
// labels are skipped. Hiding elements one by one uncovers what lies beneath, down to nullptr, and
// no frame is needed in between. The point (340, 360) is the button's middle written out, because
// a hidden element has no rectangle to take it from.
TEST_F(Pointer, HitTestFindsTheTopMostShownElementThatTakesThePointer) {
    EXPECT_EQ(ui().hitTest(centre("Canvas/Button")), &object("Canvas/Button")) << "a label lets the pointer through";
    EXPECT_EQ(ui().hitTest({5, 5}), &object("Canvas/Background"));
    object("Canvas/Button").setActive(false);
    EXPECT_EQ(ui().hitTest({340, 360}), &object("Canvas/Background"));
    object("Canvas/Background").setActive(false);
    EXPECT_EQ(ui().hitTest({5, 5}), nullptr);
}

// Top comes first in the scene, so its sort order and not its place in the list must put it above.
// Lowering the order to -1 turns the result round without a frame. The covers have no
// RectTransform and fill their canvases.
TEST_F(Pointer, ACanvasWithAHigherSortOrderLiesAbove) {
    ASSERT_TRUE(world().loadSceneTextNow("Canvases", R"({"objects": [
        {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [{"name": "Cover", "components": [{"type": "Image"}]}]},
        {"name": "Bottom", "components": [{"type": "Canvas"}], "children": [{"name": "Cover", "components": [{"type": "Image"}]}]}]})"))
        << world().lastLoadError();
    EXPECT_EQ(ui().hitTest({640, 360}), &object("Top/Cover"));
    object("Top").getComponent<engine::Canvas>()->sortOrder = -1;
    EXPECT_EQ(ui().hitTest({640, 360}), &object("Bottom/Cover"));
}

TEST_F(Pointer, ButtonFiresItsHandlersInOrderOnReleaseOverItself) {
    Vec2 at = centre("Canvas/Button/Text");  // pressing the caption presses the button
    pointer(PointerPhase::Down, at);
    frame();
    EXPECT_TRUE(calls().empty()) << "nothing before the release";
    // The release is at (400, 380), still inside the button though well away from the press, and
    // both handlers run in the order in which the scene lists them.
    pointer(PointerPhase::Up, at + Vec2(60, 20));
    frame();
    EXPECT_EQ(calls(), (Lines{"T.Ping", kPong3}));
}

TEST_F(Pointer, NoClickWhenReleasedElsewhereOrNotInteractable) {
    // The swipe ends at (5, 5), over the background, so the release finds a different element from
    // the press.
    swipe(centre("Canvas/Button"), {5, 5});
    EXPECT_TRUE(calls().empty());
    object("Canvas/Button").getComponent<engine::Button>()->interactable = false;
    // Press and release are posted for the same frame and are handled one after the other in it;
    // without the flag cleared above, this would be a click.
    pointer(PointerPhase::Down, centre("Canvas/Button"));
    pointer(PointerPhase::Up, centre("Canvas/Button"));
    frame();
    EXPECT_TRUE(calls().empty());
}

// Sliding 80 px, to x = 420, goes far past the drag threshold but stays inside the edge at 440.
// Without drag events there is no drag to turn into, so the press remains a click.
TEST_F(Pointer, AButtonWithoutDragEventsStillClicksAfterASlide) {
    swipe(centre("Canvas/Button"), centre("Canvas/Button") + Vec2(80, 0));
    EXPECT_EQ(calls(), (Lines{"T.Ping", kPong3}));
}

// The steps are at 10, 20, 30 and 40 px. At 20 the drag begins and reports its first move in the
// same frame, then come 30 and 40: one begin, three drags, one end. The release at 40 px is still
// over the icon, 50 px to either side of its middle, and yet must not click.
TEST_F(Pointer, APressMovedPastTheThresholdBecomesADragAndNoClick) {
    Vec2 from = centre("Canvas/Icon");
    swipe(from, from + Vec2(40, 0), 4);  // 10 px per frame: the threshold is passed on the second move
    EXPECT_EQ(calls(), (Lines{kBegin, kDrag, kDrag, kDrag, kEnd}));
}

// Losing its element ends a press for good: showing the element again does not revive it, and a
// late release does nothing. This is tried with a hidden object, a disabled component, a drag
// under way and a destroyed object.
TEST_F(Pointer, APressEndsWhenItsElementIsHiddenOrDestroyed) {
    Vec2 button = centre("Canvas/Button");
    engine::SceneObject& plain = object("Canvas/Button");
    engine::Button& handler = *plain.getComponent<engine::Button>();
    struct Case {
        const char* what;
        std::function<void(bool)> setShown;
    } cases[] = {
        {"the button's element", [&](bool shown) { plain.setActive(shown); }},
        {"the button", [&](bool shown) { handler.setEnabled(shown); }},
    };
    for (const Case& c : cases) {
        pointer(PointerPhase::Down, button);
        frame();
        c.setShown(false);
        // The frame while hidden is needed: it lets the UI see the element gone before it comes
        // back.
        frame();
        c.setShown(true);
        frame();
        pointer(PointerPhase::Up, button);
        frame();
        EXPECT_TRUE(calls().empty()) << c.what << " hidden for a frame and shown again before the release";
    }

    Vec2 icon = centre("Canvas/Icon");
    pointer(PointerPhase::Down, icon);
    // A single move of 30 px passes the threshold at once, so this frame yields both the begin and
    // the first drag.
    pointer(PointerPhase::Move, icon + Vec2(30, 0));
    frame();
    object("Canvas/Icon").setActive(false);
    pointer(PointerPhase::Move, icon + Vec2(60, 0));
    frame();
    object("Canvas/Icon").setActive(true);
    pointer(PointerPhase::Move, icon + Vec2(40, 0));
    frame();
    pointer(PointerPhase::Up, icon);
    frame();
    EXPECT_EQ(calls(), (Lines{kBegin, kDrag})) << "no drag or end once hidden, and no click after a drag";

    pointer(PointerPhase::Down, button);
    frame();
    // From here on the references plain and handler must not be used. The UI in turn must not
    // reach the destroyed button when the release arrives frames later.
    world().destroy(&plain);
    frame();
    frame();
    pointer(PointerPhase::Up, button);
    frame();
    EXPECT_EQ(calls(), (Lines{kBegin, kDrag}));
}

// A fast touch can end without a reported move. The release itself has to be measured against the
// press: 40 px is past the threshold, so it produces begin, drag and end together instead of a
// click, though y = 400 is still over the icon.
TEST_F(Pointer, AReleaseFarFromThePressWithNoMoveBetweenIsADrag) {
    Vec2 from = centre("Canvas/Icon");
    pointer(PointerPhase::Down, from);
    frame();
    pointer(PointerPhase::Up, from + Vec2(0, 40));  // still over the icon
    frame();
    EXPECT_EQ(calls(), (Lines{kBegin, kDrag, kEnd}));
}

// (6, 6) is about 8.5 px from the press, short of the threshold, so drag events on the element do
// not cost it its click.
TEST_F(Pointer, AShortWobbleIsStillAClick) {
    Vec2 from = centre("Canvas/Icon");
    swipe(from, from + Vec2(6, 6), 3);
    EXPECT_EQ(calls(), (Lines{kClick}));
}

// Each pointer id keeps its own pressed element. The icon is let go first and clicks first,
// although the button was pressed before it; state shared between touches would mix up or lose one
// of them.
TEST_F(Pointer, TouchesAreSeparatePresses) {
    Vec2 button = centre("Canvas/Button"), icon = centre("Canvas/Icon");
    pointer(PointerPhase::Down, button, 0);
    pointer(PointerPhase::Down, icon, 1);
    frame();
    EXPECT_EQ(input().touchCount(), 2);
    pointer(PointerPhase::Up, icon, 1);
    frame();
    pointer(PointerPhase::Up, button, 0);
    frame();
    EXPECT_EQ(calls(), (Lines{kClick, "T.Ping", kPong3}));
    EXPECT_EQ(input().touchCount(), 0);
}

// Down and up are edges that belong to one frame, while held is a state that lasts from the press
// to the release. So after the second frame the key is held but no longer down.
TEST_F(Pointer, TheBackKeyIsDownForOneFrame) {
    input().postKey(engine::Key::Back, true);
    EXPECT_FALSE(input().backKeyDown()) << "posted events belong to the next frame";
    frame();
    EXPECT_TRUE(input().backKeyDown());
    EXPECT_TRUE(input().keyHeld(engine::Key::Back));
    frame();
    EXPECT_FALSE(input().backKeyDown());
    EXPECT_TRUE(input().keyHeld(engine::Key::Back));
    input().postKey(engine::Key::Back, false);
    frame();
    EXPECT_TRUE(input().keyUp(engine::Key::Back));
    EXPECT_FALSE(input().keyHeld(engine::Key::Back));
}

// Handlers that point into the copied branch must follow the copy; otherwise a click on the copy
// would act on the original card. Both kinds are covered: an operation of a component on the
// parent, and SetActive on the button's own object.
TEST_F(Pointer, ACopiedButtonCallsTheCopyOfItsTarget) {
    ASSERT_TRUE(world().loadSceneTextNow("Copy", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Card", "components": [{"type": "RectTransform", "size": [100, 100], "position": [-300, 0]},
                                                   {"type": "Probe", "label": "C"}],
             "children": [{"name": "Btn", "components": [{"type": "Image"},
                 {"type": "Button", "onClick": [{"target": "@Canvas/Card", "method": "Ping"},
                                                {"target": "@Canvas/Card/Btn", "method": "SetActive", "args": [false]}]}]}]}]}]})"))
        << world().lastLoadError();
    engine::SceneObject* copy =
        world().instantiate(object("Canvas/Card"), {0, 0, 0}, engine::identityRotation(), &object("Canvas"));
    // The new label tells the two probes apart in the log, where the original would write
    // "C.Ping". The new position moves the copy off the original, and the frame lets the layout
    // take it up before its rectangle is read.
    copy->getComponent<Probe>()->label = "Copy";
    copy->getComponent<engine::RectTransform>()->position = {300, 0};
    frame();
    Vec2 at = ui().screenRect(*copy->child(0)).value().centre();
    pointer(PointerPhase::Down, at);
    pointer(PointerPhase::Up, at);
    frame();
    EXPECT_EQ(lines().back(), "Copy.Ping");
    // The click hid the copy's button; the original must still be active, which shows that the
    // second target was redirected as well.
    EXPECT_FALSE(copy->child(0)->activeSelf());
    EXPECT_TRUE(object("Canvas/Card/Btn").activeSelf());
}

// A faulty handler is reported when the scene loads, not at the first click. The message must lead
// from the object's path through the component to the field and then give the reason, so each case
// checks both the common beginning and its own text.
TEST_F(Pointer, BadHandlersAreSceneErrors) {
    struct Case {
        const char* handler;
        const char* error;
    } cases[] = {
        {R"({"target": "@Target", "method": "Nope"})", "no component with an operation 'Nope'"},
        {R"({"target": "@Target#Probe", "method": "Nope"})", "Probe has no operation 'Nope'"},
        {R"({"target": "@Target", "method": "Pong", "args": [1]})", "takes 3 argument(s), the scene gives 1"},
        {R"({"target": "@Nowhere", "method": "Ping"})", "no object 'Nowhere'"},
        {R"({"target": "@Target", "method": "SetActive"})", "SetActive takes one truth value"},
        {R"({"method": "Ping"})", "\"target\" must be a reference"},
        {R"({"target": "@Target", "method": "Ping", "when": 1})", "unknown field 'when'"},
        {R"("Ping")", "expected handler"},
    };
    for (const Case& c : cases) {
        // The handler is pasted in as the sole entry of onClick, so a value that is no object at
        // all, such as the plain string "Ping", can be tried in the same way.
        std::string children =
            R"({"name": "B", "components": [{"type": "Button", "onClick": [)" + std::string(c.handler) + "]}]}";
        EXPECT_FALSE(loadCanvas(children, kProbe)) << c.handler;
        const std::string& e = world().lastLoadError();
        EXPECT_NE(e.find("object 'Canvas/B': component Button: field 'onClick'"), std::string::npos) << e;
        EXPECT_NE(e.find(c.error), std::string::npos) << e;
    }
}

}  // namespace
