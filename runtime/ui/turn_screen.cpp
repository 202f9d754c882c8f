// The turn-your-phone screen. See turn_screen.h.
#include "runtime/ui/turn_screen.h"

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace runtime {

namespace {

// Puts up a notice over the game while the window is taller than wide, and holds time and sound
// until it turns back. update drives it: it has show build the tree of canvas, images and labels,
// remembers the game's time scale and audio state, and on turning back destroys the tree and
// restores both. The helpers here place each element by anchors, in the canvas's reference units.
engine::RectTransform* place(engine::SceneObject& o, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 size,
                             engine::Vec2 position) {
    auto* r = o.addComponent<engine::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->size = size;
    r->position = position;
    return r;
}

void label(engine::World& world, engine::SceneObject& parent, const char* name, const char* text, int size, float y, bool bold) {
    engine::SceneObject* o = world.createObject(name, &parent);
    // The height leaves room for two lines of 1.6 times the font size: size 28 gives 89.6 units.
    place(*o, {0.5f, 0.5f}, {0.5f, 0.5f}, {680, 1.6f * static_cast<float>(size) * 2}, {0, y});
    auto* l = o->addComponent<engine::Label>();
    l->text = text;
    l->fontSize = size;
    l->bold = bold;
}

}  // namespace

void TurnScreen::show(engine::World& world) {
    engine::SceneObject* root = world.createObject(kName);
    world.dontDestroyOnLoad(root);
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->referenceResolution = {720, 1280};  // laid out for the tall window it shows on
    canvas->fit = true;
    canvas->sortOrder = kSortOrder;
    engine::SceneObject* back = world.createObject("Background", root);
    place(*back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->addComponent<engine::Image>()->color = {0.03f, 0.03f, 0.04f, 1};  // stops every pointer
    // A phone on its side: the body, its screen and the camera's dot.
    engine::SceneObject* phone = world.createObject("Phone", root);
    place(*phone, {0.5f, 0.5f}, {0.5f, 0.5f}, {320, 170}, {0, 170});
    phone->addComponent<engine::Image>()->color = {0.35f, 0.35f, 0.38f, 1};
    engine::SceneObject* glass = world.createObject("Screen", phone);
    // The anchors span the whole phone, so the negative size is a margin: 320 - 56 by 170 - 24
    // leaves 264 by 146.
    place(*glass, {0, 0}, {1, 1}, {-56, -24}, {0, 0});
    glass->addComponent<engine::Image>()->color = {0.55f, 0.08f, 0.08f, 1};
    engine::SceneObject* dot = world.createObject("Camera", phone);
    place(*dot, {0, 0.5f}, {0, 0.5f}, {12, 12}, {14, 0});
    dot->addComponent<engine::Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    label(world, *root, "Title", "Turn your phone", 56, -60, true);
    label(world, *root, "Text", "Vormel is played with the phone on its side.\nThe game waits for you.", 28, -190, false);
}

void TurnScreen::update(engine::World& world, engine::Vec2 screen) {
    // A square window does not count as tall, so it removes the screen.
    bool tall = screen.y > screen.x;
    engine::Context& context = world.context();
    // The world is asked by name instead of trusting shown_, so the screen is built again if its
    // root was destroyed while the window is still tall.
    if (tall && !world.find(kName)) {
        show(world);
        // Only the first showing saves these. On a rebuild time already stands at 0 and sound is
        // paused, and saving that would leave the game stopped after the turn.
        if (!shown_) {
            timeScale_ = context.time.timeScale();
            audioPaused_ = context.audio->paused();
        }
        shown_ = true;
    }
    if (!tall && shown_) {
        if (engine::SceneObject* root = world.find(kName)) world.destroy(root);
        shown_ = false;
        context.time.setTimeScale(timeScale_);
        context.audio->setPaused(audioPaused_);
        return;
    }
    if (shown_) {  // what the game does meanwhile (an ad's end, a scene's start) waits too
        context.time.setTimeScale(0);
        context.audio->setPaused(true);
    }
}

}  // namespace runtime
