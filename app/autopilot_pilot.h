// The autopilot's player: looks at the scene as a player would (app/autopilot_scene.h),
// plans routes on the navigation mesh (app/autopilot_plan.h) and plays through the
// player's inputs only: the gamepad's left stick (walking), look motion (turning), the
// run key, the action key E, taps on the Skip, hide, leave and throw buttons.
//
// Each day it skips the intro, gathers the keys and the code item (the dart gun when it
// lies near), opens the four locks of the main door, swings the main door and walks out.
// Doors on its way it swings open with one press of E. Vormel it keeps away from: its
// routes cost more near Vormel, it leaves when Vormel comes close, hides when a hiding
// place is at hand, and throws the dart when Vormel is close and the gun is loaded.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/autopilot_plan.h"
#include "app/autopilot_scene.h"
#include "app/autopilot_story.h"

namespace engine {
class World;
}

namespace app {

enum class Policy {
    Escape,    // play to escape
    Reckless,  // walk at Vormel: a test policy that ends in deaths
};

class Pilot {
public:
    Pilot(engine::World& world, Story& story, Policy policy, uint32_t seed);

    // The gameplay scene was loaded (a day begins): forget the old scene.
    void newDay();
    // Before a frame: look, decide and post this frame's inputs.
    void beforeFrame(double gameTime, float dt);

    int keysPicked() const { return keysPicked_; }

private:
    enum class Goal { None, Key, Drawer, Gun, Lock, MainDoor, Exit, Flee, Hunt };
    struct Action {
        Goal goal = Goal::None;
        int index = -1;
        engine::Vec3 stand{0, 0, 0};  // where to walk
        engine::Vec3 look{0, 0, 0};   // what to aim at when there
        engine::SceneObject* target = nullptr;
        float reach = 1.0f;  // metres from the eye to act
    };

    void think();
    // 0 .. 1: how much more the autopilot dares after a long time without progress.
    float boldness() const;
    void updateFields();
    bool chooseTask();
    bool assessThreat();
    void chooseFlight();
    void routeTo(int cell);
    void steer(float dt);
    void watchEvents();
    bool doorOnRoute(size_t& which) const;
    void handleDoor(float dt);
    void tap(engine::SceneObject* element);
    void aimAt(const engine::Vec3& point, float dt, float maxRate);
    // The angle in degrees between the view and the direction to `point`.
    float aimError(const engine::Vec3& point) const;
    // What the centre of the view meets within `reach` metres.
    engine::SceneObject* inView(float reach, float* distance = nullptr) const;
    bool sees(const engine::Vec3& vormel) const;
    engine::Vec3 me() const;
    void say(const std::string& text);

    engine::World& world_;
    Story& story_;
    Policy policy_;
    std::mt19937 random_;
    SceneView view_;
    NavGrid grid_;                    // coarse: distance fields
    NavGrid fine_;                    // fine: straight legs
    std::vector<float> vormelField_;  // Vormel's walking distance to each cell
    std::vector<float> safeField_;    // the player's, on cells it reaches well before Vormel
    std::vector<int> safeParent_;
    int safeStart_ = -2;          // the start cell of safeField_
    double nextHiddenField_ = 0;  // while hidden, Vormel's field is laid at most twice a second
    engine::Vec3 fieldVormelAt_{1e9f, 0, 0};
    // Slipping past a cornering Vormel: a field over cells out of its reach.
    std::vector<float> dodgeClear_, dodgeField_;
    std::vector<int> dodgeParent_;
    bool dodging_ = false;
    double dodgeToldAt_ = -10;
    bool threatened_ = false;
    bool ready_ = false;
    double now_ = 0;
    double nextThink_ = 0;
    double nextSkipTap_ = 0;

    Action action_;
    std::vector<engine::Vec3> path_;
    size_t corner_ = 0;
    double plannedAt_ = -1;

    // Doors.
    int door_ = -1;  // the door being opened, index in view_.doors
    double doorPressAt_ = -10;
    int doorPresses_ = 0;

    // Vormel.
    bool vormelSeen_ = false;
    engine::Vec3 lastSeenAt_{0, 0, 0};
    double lastSeenTime_ = -100;
    double fleeUntil_ = -1;
    engine::Vec3 fleeTo_{0, 0, 0};
    int fleeHide_ = -1;
    double hiddenSince_ = -1;
    int hiddenIn_ = -1;
    int hidePending_ = -1;  // the hide button was tapped; hidden once the body is switched off
    double hideTapAt_ = -10;
    double safeSince_ = -1;
    double throwTapAt_ = -10;
    bool dartAim_ = false;
    engine::Vec3 dartAt_{0, 0, 0};

    // Inputs of this frame.
    engine::Vec2 move_{0, 0};
    bool run_ = true;
    bool action_E_ = false;
    bool lookSet_ = false;

    // Progress, for the story.
    std::vector<bool> keyWasLying_;
    std::vector<bool> lockWasOpen_;
    bool gunWasHeld_ = false;
    std::vector<bool> drawerWasOpen_;  // by drawer, as last seen
    bool throwWasReady_ = false;
    bool mainDoorWasOpen_ = false;
    bool playerWasActive_ = false;
    bool deathTold_ = false;
    bool controlTold_ = false;
    bool skipTold_ = false;
    bool enemyWasShown_ = false;
    bool knockedOut_ = false;
    int keysPicked_ = 0;
    double lastProgress_ = 0;  // the last pickup or opened lock (or the day's start)

    // Getting unstuck.
    engine::Vec3 progressAt_{0, 0, 0};
    double progressTime_ = 0;
    double sidestepUntil_ = -1;
    engine::Vec2 sidestep_{0, 0};
    double actionSince_ = 0;
    bool trace_ = false;  // VORMEL_AUTOPILOT_TRACE=1: a line per decision on stderr
};

}  // namespace app
