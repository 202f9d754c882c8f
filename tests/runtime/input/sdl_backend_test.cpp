// The window's input backend through SDL's own event queue, on small scenes: the back
// key's sources, pointers from the mouse and fingers, two fingers on the stick and the look
// zone at once, the device in use and the overlay hiding for a gamepad, keys that are not
// the backend's.
#include <string>
#include <vector>

#include "runtime/input/first_person_controller.h"
#include "tests/runtime/input/sdl_events.h"

using engine::ControlKey;
using engine::InputDevice;
using engine::Vec2;
using scene::json;

namespace {

// The player standing on a floor with the overlay on the canvas.
json playerScene() {
    // The "@" strings find other objects by their path, so the overlay has to sit at
    // Canvas/TouchControls, where overlayCanvas puts it, and Eyes has to stay a child of Player.
    // Renaming either object means changing the string with it.
    json player = scene::object(
        "Player", scene::vec(0, 0, 0),
        json::array({json{{"type", "CharacterController"}},
                     json{{"type", "FirstPersonController"}, {"controls", "@Canvas/TouchControls"}, {"eyes", "@Player/Eyes"}}}),
        json::array({scene::object("Eyes", scene::vec(0, 1.6f, 0))}));
    return json::array({scene::floor(), player, scene::overlayCanvas()});
}

}  // namespace

// Adds nothing to the fixture but a suite name. SDL starts once for the whole suite, while each
// test gets a flushed queue and a new backend.
class SdlBackend : public SdlInputFixture {};

TEST_F(SdlBackend, EscapeThePhonesBackAndGamepadBAreTheBackKey) {
    load(json::array({scene::overlayCanvas()}));
    struct Case {
        SDL_Event down, up;
        InputDevice device;
    } cases[] = {
        {sdl::key(true, SDLK_ESCAPE), sdl::key(false, SDLK_ESCAPE), InputDevice::KeyboardMouse},
        {sdl::key(true, SDLK_AC_BACK), sdl::key(false, SDLK_AC_BACK), InputDevice::KeyboardMouse},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_B), sdl::padButton(false, SDL_CONTROLLER_BUTTON_B), InputDevice::Gamepad},
    };
    // Press and release are pushed in separate frames because backKeyDown is read right after the
    // frame of the press. The release also leaves the key up, so the next source starts with a
    // press of its own.
    for (const Case& c : cases) {
        push(c.down);
        step();
        EXPECT_TRUE(context().input->backKeyDown());
        EXPECT_EQ(context().input->lastDevice(), c.device);
        push(c.up);
        step();
        EXPECT_FALSE(context().input->keyHeld(engine::Key::Back));
    }
    // Escape is up at this point, so only the repeat count sets this event apart from the first
    // case's press, which did count.
    push(sdl::key(true, SDLK_ESCAPE, 1));
    step();
    EXPECT_FALSE(context().input->backKeyDown()) << "key repeats are not presses";
}

TEST_F(SdlBackend, MouseAndTouchesBecomePointersFromTheBottomLeft) {
    load(json::array({scene::overlayCanvas()}));
    // The size event is polled without running a frame. It sets the scale for the positions below:
    // the mouse's y of 50 from the top becomes 500 - 50 = 450, and the finger's (0.5, 0.25)
    // becomes (0.5 * 1000, 0.75 * 500) = (500, 375).
    push(sdl::window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 500));
    poll();
    EXPECT_EQ(context().ui->screenSize(), Vec2(1000, 500));
    push(sdl::mouseButton(true, 100, 50));
    SDL_Event madeUp = sdl::mouseButton(true, 300, 300);
    madeUp.button.which = SDL_TOUCH_MOUSEID;  // made up by SDL from a touch: skipped
    // Handed over directly rather than queued, since the return value is what is checked. Had it
    // been taken, touchCount below would also have a pointer at (300, 300) to account for.
    EXPECT_FALSE(backend().handle(madeUp));
    // Filled in by hand because sdl::finger divides by 1280 x 720, and this window is 1000 x 500.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    push(f);
    step();
    engine::Input& in = *context().input;
    ASSERT_EQ(in.touchCount(), 2);
    // The mouse is pointer -1, while the finger SDL calls 77 gets the small id 0, so game code
    // does not see SDL's own finger ids.
    EXPECT_EQ(in.touch(0).id, -1);
    EXPECT_EQ(in.touch(0).position, Vec2(100, 450));
    EXPECT_EQ(in.touch(1).id, 0);
    EXPECT_EQ(in.touch(1).position, Vec2(500, 375));
    EXPECT_EQ(in.lastDevice(), InputDevice::Touch);
    // The same finger id goes up, which must end pointer 0. The mouse button was never released,
    // so one touch remains.
    f.type = SDL_FINGERUP;
    push(f);
    step();
    EXPECT_EQ(in.touchCount(), 1);
}

TEST_F(SdlBackend, TwoFingersWalkAndLookAtOnceAndTheActionZoneHoldsE) {
    load(playerScene());
    auto& fpc = get<engine::FirstPersonController>("Player");
    step();
    push(sdl::finger(SDL_FINGERDOWN, 11, 180, 180));  // the stick's centre
    push(sdl::finger(SDL_FINGERDOWN, 12, 800, 400));  // the look zone
    step();
    // The drag runs from y 180 to 300, which is 120 units and the stick's whole radius, so
    // move().y is 120 / 120 = 1.
    push(sdl::finger(SDL_FINGERMOTION, 11, 180, 300));  // a radius up: full ahead
    push(sdl::finger(SDL_FINGERMOTION, 12, 900, 400));  // 100 units right: 20 degrees
    step();
    EXPECT_NEAR(controls().move().y, 1, 1e-4f);
    EXPECT_NEAR(fpc.yaw, 20, 1e-3f);
    float z = find("Player").position().z;
    // Thirty frames pass with no new events. The stick has to keep its value from the last motion,
    // because a finger held still sends nothing.
    stepSeconds(0.5f);
    EXPECT_GT(find("Player").position().z - z, 1.0f) << "still walking while the other finger rests";
    push(sdl::finger(SDL_FINGERDOWN, 13, 1080, 410));  // a third finger on the action zone
    step();
    EXPECT_TRUE(controls().keyHeld(ControlKey::E));
    EXPECT_TRUE(controls().zonePressed(engine::TouchControls::kActionZone));
    // The fingers go up at (0, 0), far from where they were pressed, so a release has to be
    // matched by finger id and not by position.
    for (SDL_FingerID id : {11, 12, 13}) push(sdl::finger(SDL_FINGERUP, id, 0, 0));
    step();
    EXPECT_EQ(controls().move(), Vec2(0, 0));
    EXPECT_FALSE(controls().keyHeld(ControlKey::E));
}

TEST_F(SdlBackend, KeysGamepadAndCapturedMouseReachTheOverlay) {
    load(playerScene());
    step();
    ASSERT_TRUE(backend().mouseCaptured()) << "a live first-person controller with time running is play";
    push(sdl::key(true, SDLK_w));
    push(sdl::key(true, SDLK_LSHIFT));
    push(sdl::padButton(true, SDL_CONTROLLER_BUTTON_A));
    push(sdl::padAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1));  // pushed up
    // Pushed after the keys and the gamepad events, because the last event handled decides
    // lastDevice below. SDL's yrel counts downward, so 10 pixels down reads as a look of -10.
    push(sdl::mouseMotion(0, 0, 40, 10));
    step();
    EXPECT_EQ(controls().move(), Vec2(0, 1));
    EXPECT_TRUE(controls().keyHeld(ControlKey::Shift));
    EXPECT_TRUE(controls().keyHeld(ControlKey::E)) << "the gamepad's A acts";
    EXPECT_EQ(controls().lookRate(), Vec2(0, 1));
    EXPECT_EQ(controls().look(), Vec2(40, -10)) << "one canvas unit per pixel at 1280 x 720";
    EXPECT_EQ(context().input->lastDevice(), InputDevice::KeyboardMouse) << "the mouse moved last";
    // No events arrive for this frame. Mouse motion is a difference and must drop to zero, unlike
    // the held keys, which last until their release.
    step();
    EXPECT_EQ(controls().look(), Vec2(0, 0)) << "motion belongs to one frame";
    // Only W and the gamepad's A are released. Shift and the right stick stay as they were, so the
    // checks after this look at movement and E alone.
    push(sdl::key(false, SDLK_w));
    push(sdl::padButton(false, SDL_CONTROLLER_BUTTON_A));
    step();
    EXPECT_EQ(controls().move(), Vec2(0, 0));
    EXPECT_FALSE(controls().keyHeld(ControlKey::E));

    // F is the window's flashlight: the backend leaves it alone.
    EXPECT_FALSE(backend().handle(sdl::key(true, SDLK_f)));
    step();
    // The refused event must leave no trace in either place a key could show up: the overlay's
    // held keys or the frame's shortcuts.
    EXPECT_FALSE(controls().keyHeld(ControlKey::F));
    EXPECT_TRUE(context().input->shortcuts().empty());
}

TEST_F(SdlBackend, TheOverlayHidesWhileAGamepadOrTheKeyboardAndMouseAreInUseAndReturnsOnTheNextTouch) {
    load(playerScene());
    step();
    // The rows build on each other, so their order matters. The first expects the overlay visible
    // although the device is already KeyboardMouse: it hides on real use, not on the starting
    // value. The left stick stays at 0.8 after the second row, yet the next key takes over, since
    // a resting axis sends no event. The last row is a finger going up, which counts as touch too.
    struct Step {
        const char* what;
        SDL_Event event;
        InputDevice device;
        bool visible;
    } steps[] = {
        {"a stick inside the dead zone", sdl::padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f), InputDevice::KeyboardMouse, true},
        {"the left stick pushed", sdl::padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f), InputDevice::Gamepad, false},
        {"a key", sdl::key(true, SDLK_w), InputDevice::KeyboardMouse, false},
        {"a touch", sdl::finger(SDL_FINGERDOWN, 5, 800, 400), InputDevice::Touch, true},
        {"a gamepad button", sdl::padButton(true, SDL_CONTROLLER_BUTTON_A), InputDevice::Gamepad, false},
        {"the mouse moved", sdl::mouseMotion(300, 300, 4, 0), InputDevice::KeyboardMouse, false},
        {"a third touch", sdl::finger(SDL_FINGERDOWN, 6, 800, 400), InputDevice::Touch, true},
        {"a key after the touch", sdl::key(true, SDLK_d), InputDevice::KeyboardMouse, false},
        {"a touch again", sdl::finger(SDL_FINGERUP, 5, 800, 400), InputDevice::Touch, true},
    };
    for (const Step& s : steps) {
        push(s.event);
        step();
        EXPECT_EQ(context().input->lastDevice(), s.device) << s.what;
        EXPECT_EQ(controls().visible(), s.visible) << s.what;
    }
    EXPECT_FALSE(backend().mouseCaptured()) << "touch in use: the mouse is left free";
}

TEST_F(SdlBackend, KeysAndGamepadButtonsPressTheButtonsTheyName) {
    load(json::array({scene::overlayCanvas()}));
    // No releases are pushed between most rows, so Escape and the phone's back key are both down
    // when B is pressed and B still yields its own "Escape". A shortcut comes from the press
    // event, not from what is held.
    struct Case {
        SDL_Event event;
        const char* shortcut;  // nullptr: none
    } cases[] = {
        {sdl::key(true, SDLK_SPACE), "Space"},
        {sdl::key(true, SDLK_c), "C"},
        {sdl::key(true, SDLK_ESCAPE), "Escape"},
        {sdl::key(true, SDLK_AC_BACK), "Escape"},
        {sdl::key(false, SDLK_SPACE), nullptr},
        {sdl::key(true, SDLK_SPACE, 1), nullptr},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_X), "Space"},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "Space"},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_Y), "C"},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_START), "Escape"},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_B), "Escape"},
        {sdl::padButton(true, SDL_CONTROLLER_BUTTON_A), nullptr},
        {sdl::padButton(false, SDL_CONTROLLER_BUTTON_START), nullptr},
    };
    for (const Case& c : cases) {
        push(c.event);
        step();
        // Read after the frame has run. A size of exactly one also shows that the list starts
        // afresh each frame, as names kept from earlier rows would add up.
        const std::vector<std::string>& got = context().input->shortcuts();
        if (c.shortcut) {
            ASSERT_EQ(got.size(), 1u) << c.shortcut;
            EXPECT_EQ(got[0], c.shortcut);
        } else {
            // got.front() is evaluated only when the check fails, that is, when the list has an
            // element, so it never runs on an empty vector.
            EXPECT_TRUE(got.empty()) << got.front();
        }
    }
}

TEST_F(SdlBackend, AShortcutThatNamesNoKeyIsAnErrorWhenItsSceneLoads) {
    // Each button is named after its shortcut, which is why the message below contains the path
    // Canvas/Spcae. "escape" in lower case must be accepted, so upper and lower case do not
    // matter; "Spcae" is misspelt on purpose.
    json buttons = json::array();
    for (const char* key : {"Space", "escape", "Spcae"})
        buttons.push_back(scene::object(key, scene::vec(0, 0, 0), json::array({json{{"type", "Button"}, {"shortcut", key}}})));
    load(json::array({scene::object("Canvas", scene::vec(0, 0, 0), json::array({json{{"type", "Canvas"}}}), buttons)}));
    std::vector<std::string> errors;
    // Only lines at error level count, so messages of other levels during the load do not upset
    // the expected total of one.
    for (const auto& l : context().log.lines())
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Button 'Canvas/Spcae': shortcut 'Spcae' is no key's name");
}
