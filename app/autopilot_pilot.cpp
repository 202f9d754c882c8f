// The autopilot's frame: reading the scene, telling the events, posting the inputs.
#include "app/autopilot_pilot.h"
#include "app/autopilot_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/camera.h"
#include "engine/context.h"
#include "engine/format.h"
#include "engine/input.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/touch_controls.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/player/Detection.h"
#include "game/player/DrawerControl.h"
#include "game/player/HideMe.h"
#include "runtime/input/first_person_controller.h"
#include "runtime/input/input_queue.h"

namespace app {

using namespace pilot;

Pilot::Pilot(engine::World& world, Story& story, Policy policy, uint32_t seed)
    : world_(world), story_(story), policy_(policy), random_(seed * 2654435761u + 17u) {
    const char* t = std::getenv("VORMEL_AUTOPILOT_TRACE");
    // Tracing is off when the variable is unset, empty or begins with 0.
    trace_ = t && *t && *t != '0';
}

void Pilot::say(const std::string& text) { story_.tell(now_, text); }

Vec3 Pilot::me() const { return view_.player ? view_.player->position() : Vec3(0, 0, 0); }

// Forgets the day that ended. The view points into the scene that was replaced, so it is emptied,
// and `ready_` makes beforeFrame() read the new one. The grids and the count of picked keys are
// kept.
void Pilot::newDay() {
    ready_ = false;
    view_ = SceneView{};
    path_.clear();
    action_ = {};
    door_ = -1;
    vormelSeen_ = false;
    lastSeenTime_ = -100;
    fleeUntil_ = -1;
    fleeHide_ = -1;
    hiddenIn_ = -1;
    hiddenSince_ = -1;
    hidePending_ = -1;
    dartAim_ = false;
    controlTold_ = false;
    skipTold_ = false;
    // `now_` is still the time of the previous frame here, as beforeFrame() has not set it yet.
    // Starting the wait again brings boldness back to 0 for the new day.
    lastProgress_ = now_;
    enemyWasShown_ = false;
    knockedOut_ = false;
    drawerWasOpen_.clear();
    playerWasActive_ = false;
    deathTold_ = false;
    gunWasHeld_ = false;
    throwWasReady_ = false;
    mainDoorWasOpen_ = false;
    plannedAt_ = -1;
}

// Turns one frame of the scene into one frame of input, and must run before the game's own frame.
// Events are read first; then come waiting, hiding or skipping the intro while the player is
// inactive, or deciding and moving while it is active.
void Pilot::beforeFrame(double gameTime, float dt) {
    now_ = gameTime;
    if (!ready_) {
        // Until the scene can be read and both grids are built, `ready_` stays false: nothing is
        // posted and the set-up is tried again next frame.
        if (!view_.read(world_)) return;
        engine::Navigation* nav = world_.context().navigation;
        // Every day loads the same house: the grids are laid once.
        if (!grid_.ready() || !fine_.ready()) {
            if (!nav || !grid_.build(*nav, 0.5f, -12.5f, 12.5f, -10.5f, 16.5f) ||
                !fine_.build(*nav, 0.25f, -12.5f, 12.5f, -10.5f, 16.5f))
                return;
        }
        vormelField_.clear();
        safeField_.clear();
        // No cell has this number, so together with the emptied fields it makes updateFields()
        // work everything out anew.
        safeStart_ = -2;
        keyWasLying_.assign(view_.keys.size(), false);
        lockWasOpen_.assign(view_.locks.size(), false);
        ready_ = true;
    }
    view_.observe();
    watchEvents();
    move_ = Vec2(0, 0);
    action_E_ = false;
    lookSet_ = false;
    run_ = true;

    if (!view_.playerActive()) {
        if (view_.controls) {
            // Lets go of the sticks and the E key, so that nothing held when the player went
            // inactive is still held when it comes back.
            runtime::InputAccess::postGamepadSticks(*view_.controls, Vec2(0, 0), Vec2(0, 0));
            runtime::InputAccess::postKey(*view_.controls, engine::ControlKey::E, false);
        }
        if (hiddenIn_ < 0)
            for (size_t h = 0; h < view_.hides.size(); ++h) {
                // Hidden without a plan (a hide button pressed earlier arms its place until the
                // next visit): the leave button shows where.
                HideMe* place = view_.hides[h].place;
                if (place->showBtn && place->showBtn->activeInHierarchy()) {
                    hiddenIn_ = static_cast<int>(h);
                    hiddenSince_ = now_;
                    safeSince_ = -1;
                    say("finds itself hidden in " + place->sceneObject().name());
                }
            }
        if (hiddenIn_ >= 0) {
            // Hidden: come out once Vormel has gone away for a while.
            engine::SceneObject* v = view_.vormel();
            const Vec3 at = view_.hides[static_cast<size_t>(hiddenIn_)].at;
            float away = 1000;
            if (v) {
                // think() does not run while hidden, so Vormel's field is kept up here, at most
                // twice a second and after a move of more than 1 m.
                if ((flat(v->position(), fieldVormelAt_) > 1.0f && now_ >= nextHiddenField_) || vormelField_.empty()) {
                    nextHiddenField_ = now_ + 0.5;
                    safeStart_ = -2;  // the player's field is out of date too
                    grid_.field(v->position(), vormelField_, nullptr);
                    fieldVormelAt_ = v->position();
                }
                int c = grid_.cellOf(at);
                away = c >= 0 ? vormelField_[static_cast<size_t>(c)] : flat(v->position(), at);
            }
            bool safe = away > 11.0f;
            // Any approach within 11 m starts the quiet time over. With no Vormel `away` stays
            // 1000, which counts as quiet.
            if (!safe)
                safeSince_ = -1;
            else if (safeSince_ < 0)
                safeSince_ = now_;
            // Both waits must pass. Hidden at 100 s with Vormel far off from the start, the pilot
            // leaves just after 103 s; if Vormel goes away only at 110 s, just after 111.5 s.
            if (now_ - hiddenSince_ > 3 && safeSince_ >= 0 && now_ - safeSince_ > 1.5) {
                HideMe* h = view_.hides[static_cast<size_t>(hiddenIn_)].place;
                if (h->showBtn && h->showBtn->activeInHierarchy()) {
                    tap(h->showBtn);
                    say("steps out of hiding");
                    hiddenIn_ = -1;
                    fleeUntil_ = -1;
                    fleeHide_ = -1;
                    path_.clear();
                }
            }
        } else if (view_.introRunning() && view_.skipButton && now_ >= nextSkipTap_) {
            tap(view_.skipButton);
            if (!skipTold_) say("skips the intro");
            skipTold_ = true;
            // One tap may not be taken, so it is repeated each half second while the intro runs,
            // but told once.
            nextSkipTap_ = now_ + 0.5;
        }
        return;
    }
    if (!view_.controls || !view_.controls->sceneObject().activeInHierarchy()) return;  // attacked: no controls

    // Decisions are made at intervals, while the steering below follows the last one on every
    // frame.
    if (now_ >= nextThink_) {
        think();
        if (trace_) {
            engine::SceneObject* v = view_.vormel();
            Vec3 p = me(), vp = v ? v->position() : Vec3(0);
            std::fprintf(stderr,
                         "  t=%.1f me=(%.1f,%.1f) y=%.2f eye=%.2f yaw=%.0f pitch=%.0f goal=%d/%d stand=(%.1f,%.1f) door=%d "
                         "path=%zu v=(%.1f,%.1f) d=%.1f flee=%d\n",
                         now_, p.x, p.z, p.y, view_.eye().y, view_.body ? view_.body->yaw : 0.f,
                         view_.body ? view_.body->pitch : 0.f, static_cast<int>(action_.goal), action_.index, action_.stand.x,
                         action_.stand.z, door_, path_.size(), vp.x, vp.z, flat(p, vp), fleeUntil_ >= now_);
        }
        // Decisions come at a steady pace, less often while Vormel is far away.
        int here = grid_.cellOf(me());
        // The pace is halved only when Vormel is more than 16 m off by the way, with no flight
        // going on and no door to open.
        bool far =
            here >= 0 && !vormelField_.empty() && vormelField_[static_cast<size_t>(here)] > 16 && !threatened_ && door_ < 0;
        nextThink_ = now_ + (far ? 2 * kThinkEvery : kThinkEvery);
    }
    if (dartAim_ && view_.vormel()) {
        // The dart: aim at Vormel's chest while getting away, and tap the throw button.
        aimAt(dartAt_, dt, 900);
        lookSet_ = true;
        // Taps once the aim is within 3 of the target, and waits more than 0.3 s before tapping
        // again.
        if (aimError(dartAt_) < 3 && now_ - throwTapAt_ > 0.3 && view_.throwReady()) {
            tap(view_.throwButton);
            throwTapAt_ = now_;
        }
    }
    // Aiming a dart puts the door off: the pilot keeps moving and does not turn away to press it.
    if (door_ >= 0 && !dartAim_)
        handleDoor(dt);
    else
        steer(dt);

    engine::TouchControls& c = *view_.controls;
    // Posted on every frame, also when nothing is wanted, because the values were reset above and
    // this is what releases a key pressed the frame before.
    runtime::InputAccess::postGamepadSticks(c, move_, Vec2(0, 0));
    runtime::InputAccess::postKey(c, engine::ControlKey::Shift, run_);
    runtime::InputAccess::postKey(c, engine::ControlKey::E, action_E_);
}

// Tells the story by comparing the view with what was noted last frame, so observe() must have run
// first. It also sets `lastProgress_`, which boldness depends on, and confirms a hiding.
void Pilot::watchEvents() {
    for (size_t i = 0; i < view_.keys.size(); ++i) {
        bool lying = view_.keyLying(static_cast<int>(i));
        // A key that is gone but not held was not picked up, so it is neither told nor counted as
        // progress.
        if (keyWasLying_[i] && !lying && view_.keyHeld(static_cast<int>(i))) {
            ++keysPicked_;
            lastProgress_ = now_;
            say(std::string("picks up ") + keyName(static_cast<int>(i)));
        }
        keyWasLying_[i] = lying;
    }
    for (size_t i = 0; i < view_.locks.size() && i < lockWasOpen_.size(); ++i) {
        bool open = view_.lockOpen(static_cast<int>(i));
        if (open && !lockWasOpen_[i]) {
            say(i == 2 ? "opens the digital lock" : "opens padlock " + std::to_string(i));
            lastProgress_ = now_;
        }
        lockWasOpen_[i] = open;
    }
    // newDay() empties this list, so it gets its size here, with each drawer taken as shut.
    drawerWasOpen_.resize(view_.drawers.size(), false);
    for (size_t i = 0; i < view_.drawers.size(); ++i) {
        bool open = view_.drawers[i]->isOpen();
        if (open && !drawerWasOpen_[i]) say("opens " + view_.drawers[i]->sceneObject().parent()->name());
        drawerWasOpen_[i] = open;
    }
    bool held = view_.gunHeld();
    if (held && !gunWasHeld_) say("picks up the dart gun");
    gunWasHeld_ = held;
    bool ready = view_.throwReady();
    // Losing the gun also ends readiness, so a throw is told only while the gun is still held.
    if (throwWasReady_ && !ready && held) say("throws the dart");
    throwWasReady_ = ready;
    bool mainOpen = view_.mainDoorAngle() > 60;
    if (mainOpen && !mainDoorWasOpen_) say("swings the main door open");
    mainDoorWasOpen_ = mainOpen;
    bool enemyShown = view_.vormel() != nullptr;
    if (enemyWasShown_ && !enemyShown && view_.playerActive()) say("knocks Vormel out with the dart");
    // Must come before `knockedOut_` is cleared below, or Vormel's return would never be told.
    if (!enemyWasShown_ && enemyShown && knockedOut_) say("Vormel stands up again");
    if (enemyWasShown_ && !enemyShown) knockedOut_ = true;
    if (enemyShown) knockedOut_ = false;
    enemyWasShown_ = enemyShown;
    bool active = view_.playerActive();
    if (hidePending_ >= 0) {
        bool dead = view_.bloodScreen && view_.bloodScreen->activeInHierarchy();
        // The tap worked if the player goes inactive without the blood screen, since a death makes
        // it inactive as well. If that has not happened after a second, the plan is dropped.
        if (!active && !dead) {
            hiddenIn_ = hidePending_;
            hiddenSince_ = now_;
            safeSince_ = -1;
            hidePending_ = -1;
            say("hides in " + view_.hides[static_cast<size_t>(hiddenIn_)].place->sceneObject().name());
        } else if (now_ - hideTapAt_ > 1.0) {
            hidePending_ = -1;  // the button was not taken
        }
    }
    // The player also turns active again after hiding, so this is told once a day.
    if (active && !playerWasActive_ && !controlTold_) {
        say("takes control");
        controlTold_ = true;
    }
    playerWasActive_ = active;
    if (!deathTold_ && view_.bloodScreen && view_.bloodScreen->activeInHierarchy()) {
        deathTold_ = true;
        say("is killed by Vormel");
    }
}

}  // namespace app
