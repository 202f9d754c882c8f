// The autopilot's hands: walking a route, aiming, pressing E at doors and targets, taps.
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
#include "game/player/HideMe.h"
#include "runtime/input/first_person_controller.h"
#include "runtime/input/input_queue.h"

namespace app {

using namespace pilot;

// Turns the view toward the point by posting look motion, at most maxRate degrees a second on each
// axis. At 600 and a frame of 1/60 s that is 10 degrees, so a large turn takes several calls.
void Pilot::aimAt(const Vec3& point, float dt, float maxRate) {
    if (!view_.body || !view_.controls) return;
    Vec3 eye = view_.eye();
    Vec3 d = point - eye;
    float yawTo = std::atan2(d.x, d.z) * 180 / kPi;
    float pitchTo = -std::atan2(d.y, std::hypot(d.x, d.z)) * 180 / kPi;  // positive looks down
    float dy = wrap180(yawTo - view_.body->yaw);
    float dp = pitchTo - view_.body->pitch;
    // A frame shorter than 1/60 s is counted as 1/60 s, so the turn does not shrink to nothing
    // when dt is tiny or zero.
    float cap = maxRate * std::max(dt, 1.0f / 60);
    dy = std::clamp(dy, -cap, cap);
    dp = std::clamp(dp, -cap, cap);
    // The motion is divided by the sensitivity, so a value of zero or less is replaced by 0.2. The
    // pitch changes sign below because it is positive downward.
    float s = view_.body->lookSensitivity > 0 ? view_.body->lookSensitivity : 0.2f;
    runtime::InputAccess::postLook(*view_.controls, Vec2(dy / s, -dp / s));
}

float Pilot::aimError(const Vec3& point) const {
    // Without a body the error is 180, which fails the callers' tests for being well aimed.
    if (!view_.body) return 180;
    Vec3 eye = view_.eye();
    Vec3 d = point - eye;
    float yawTo = std::atan2(d.x, d.z) * 180 / kPi;
    float pitchTo = -std::atan2(d.y, std::hypot(d.x, d.z)) * 180 / kPi;
    return std::hypot(wrap180(yawTo - view_.body->yaw), pitchTo - view_.body->pitch);
}

engine::SceneObject* Pilot::inView(float reach, float* distance) const {
    // The centre of the view, as the crosshair has it: from the eyes (which carry the main
    // camera) straight ahead, measured from the camera's near plane.
    engine::Physics* physics = world_.context().physics;
    if (!physics || !view_.eyes) return nullptr;
    engine::RayQuery q;
    q.direction = view_.eyes->forward();
    auto* camera = view_.eyes->getComponent<engine::Camera>();
    q.origin = view_.eyes->position() + q.direction * (camera ? camera->nearClipPlane : 0.0f);
    q.maxDistance = reach;
    engine::RaycastHit hit;
    // On a miss the distance is left as it was, so the caller has to set it beforehand.
    if (!physics->raycast(q, hit)) return nullptr;
    if (distance) *distance = hit.distance;
    return hit.object;
}

// Either works on the target from where the player stands or walks the next leg of path_, and
// leaves the result in move_, run_ and action_E_.
void Pilot::steer(float dt) {
    Vec3 pos = me();
    if (action_.goal == Goal::None) return;
    float toStand = flat(pos, action_.stand);
    // Acting starts near the stand point or on the last leg, and only with the target within reach
    // plus 1.2 m on the floor plan: a reach of 1 m gives 2.2 m.
    bool acting = action_.goal != Goal::Flee && action_.goal != Goal::Exit && action_.goal != Goal::Hunt &&
                  flat(pos, action_.look) < action_.reach + 1.2f && (toStand < 0.5f || path_.size() <= 2);
    // When the view has already been set this frame, the aim is left alone and only the walking
    // below goes on.
    if (acting && !lookSet_) {
        // At the place: aim, then act with E while the view meets the target.
        aimAt(action_.look, dt, 600);
        float dist = 0;
        engine::SceneObject* met = inView(4.0f, &dist);
        // The second test matters when there is no target: a ray that meets nothing also returns
        // nullptr and would count as a match.
        bool onTarget = met == action_.target && action_.target;
        if (onTarget && dist <= action_.reach) {
            action_E_ = true;
            return;
        }
        // Out of reach or hidden behind something: edge closer to it, slowly.
        if (aimError(action_.look) < 10) {
            Vec3 d = action_.look - pos;
            d.y = 0;
            float len = glm::length(d);
            if (len > 0.3f) {
                Vec3 w = d / len;
                // The stick is relative to the view, so the world direction is split into right
                // and forward parts. At yaw 90 forward is +x, and a target toward +x gives (0, 1),
                // straight ahead.
                float yaw = view_.body->yaw * kPi / 180;
                Vec3 fwd(std::sin(yaw), 0, std::cos(yaw)), right(std::cos(yaw), 0, -std::sin(yaw));
                move_ = Vec2(glm::dot(w, right), glm::dot(w, fwd)) * 0.4f;
                run_ = false;
            }
        }
        return;
    }
    if (path_.size() < 2) {
        if (toStand > 0.3f) {
            // No route found: walk straight.
            path_ = {pos, action_.stand};
            corner_ = 1;
        } else {
            return;
        }
    }
    while (corner_ + 1 < path_.size() && flat(pos, path_[corner_]) < 0.35f) ++corner_;
    Vec3 next = path_[std::min(corner_, path_.size() - 1)];
    Vec3 d = next - pos;
    d.y = 0;
    float len = glm::length(d);
    // Leaves before the division below, which has no usable result for a length near zero.
    if (len < 0.05f) return;
    Vec3 w = d / len;
    // Face the way ahead; walking goes by the stick whatever the facing.
    if (!lookSet_) aimAt(Vec3(next.x, view_.eye().y - 0.1f, next.z) + w * 2.0f, dt, 540);
    float yaw = view_.body ? view_.body->yaw * kPi / 180 : 0;
    Vec3 fwd(std::sin(yaw), 0, std::cos(yaw)), right(std::cos(yaw), 0, -std::sin(yaw));
    Vec2 m(glm::dot(w, right), glm::dot(w, fwd));
    // Slow down when the last corner is near, so as not to overshoot.
    bool last = corner_ + 1 >= path_.size();
    if (last && len < 0.8f) {
        // Speed falls with the distance left, 0.4 m giving half, but not below 0.3, so the player
        // still arrives.
        m *= std::max(0.3f, len / 0.8f);
        run_ = false;
    }
    // Stuck against something: step aside for a moment.
    if (flat(pos, progressAt_) > 0.4f) {
        progressAt_ = pos;
        progressTime_ = now_;
    } else if (now_ - progressTime_ > 1.5) {
        if (trace_) {
            engine::RayQuery q;
            q.origin = pos + Vec3(0, 0.5f, 0);
            q.direction = w;
            q.maxDistance = 2;
            engine::RaycastHit hit;
            bool h = world_.context().physics && world_.context().physics->raycast(q, hit);
            std::fprintf(stderr, "  stuck at (%.2f,%.2f) heading (%.2f,%.2f): %s at %.2f\n", pos.x, pos.z, w.x, w.z,
                         h && hit.object ? hit.object->path().c_str() : "nothing", h ? hit.distance : 0.f);
        }
        std::uniform_real_distribution<float> u(-1, 1);
        // The forward part lies between -1 and 0, so the sidestep goes sideways or back and not
        // further into the obstacle.
        sidestep_ = Vec2(u(random_), -0.5f + 0.5f * u(random_));
        sidestepUntil_ = now_ + 0.4;
        progressTime_ = now_;
        // The old route led into the obstacle, so it is dropped and marked as unplanned. Until a
        // new one is set, the code above falls back to a straight line to the stand point.
        path_.clear();
        plannedAt_ = -1;
    }
    if (now_ < sidestepUntil_) m = sidestep_;
    move_ = m;
}

// Needs door_ to be a valid index. It is called over several frames: back off, aim, press E, wait,
// until the leaf stands more than 70 degrees open or the player has moved away.
void Pilot::handleDoor(float dt) {
    const SeenDoor& d = view_.doors[static_cast<size_t>(door_)];
    Vec3 pos = me();
    if (SceneView::openAngle(d) > 70 || flat(pos, d.gap) > kDoorNear + 1.0f) {
        door_ = -1;
        plannedAt_ = -1;
        return;
    }
    Vec3 leaf = SceneView::leafCentre(d);
    leaf.y = 1.0f;
    // Keep clear of the leaf's sweep: back off to about 1.3 m from the opening.
    float gapDist = flat(pos, d.gap);
    // Under threat the player does not back off, as that could cost time or lead toward the
    // danger.
    if (gapDist < 1.2f && !threatened_) {
        Vec3 away = pos - d.gap;
        away.y = 0;
        // Standing exactly at the opening gives no direction, and normalizing a zero vector would
        // yield invalid numbers.
        if (glm::length(away) > 0.01f) {
            Vec3 w = glm::normalize(away);
            float yaw = view_.body->yaw * kPi / 180;
            Vec3 fwd(std::sin(yaw), 0, std::cos(yaw)), right(std::cos(yaw), 0, -std::sin(yaw));
            move_ = Vec2(glm::dot(w, right), glm::dot(w, fwd)) * 0.6f;
            run_ = false;
        }
    }
    aimAt(leaf, dt, 600);
    // Leaves the leaf 0.9 s to swing before another press, while the aim above is kept up in the
    // meantime.
    if (now_ - doorPressAt_ < 0.9) return;
    if (inView(3.5f) == d.object && aimError(leaf) < 12) {
        action_E_ = true;  // one frame: one swing
        doorPressAt_ = now_;
        // The fifth press is still sent, and then the door is given up.
        if (++doorPresses_ > 4) {
            door_ = -1;  // it will not open from here; let the route change
            plannedAt_ = -1;
        }
    }
}

// Does nothing when the element, the UI, the input or the element's screen rectangle is missing.
void Pilot::tap(engine::SceneObject* element) {
    engine::Context& c = world_.context();
    if (!element || !c.ui || !c.input) return;
    auto rect = c.ui->screenRect(*element);
    if (!rect) return;
    Vec2 at = rect->centre();
    if (trace_) {
        engine::SceneObject* hit = c.ui->hitTest(at);
        // Only reports that something else covers the element; the tap is sent all the same.
        if (hit != element && !(hit && hit->isDescendantOf(*element)))
            std::fprintf(stderr, "  tap on %s lands on %s\n", element->path().c_str(), hit ? hit->path().c_str() : "nothing");
    }
    // Both phases are queued at the same spot for the same pointer, Down before Up, so they form
    // one complete tap.
    runtime::InputQueue::of(*c.input).postPointer({0, engine::PointerPhase::Down, at});
    runtime::InputQueue::of(*c.input).postPointer({0, engine::PointerPhase::Up, at});
}

}  // namespace app
