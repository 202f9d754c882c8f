// The autopilot's decisions: distance fields, tasks, keeping away from Vormel, hiding.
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

namespace app {

using namespace pilot;

// Refreshes what the decisions read, in an order that matters: the obstacles of both grids, then
// Vormel's distances, then the player's, which are limited by Vormel's. Fields that are still good
// enough are kept, as think() calls this each time.
void Pilot::updateFields() {
    std::vector<NavGrid::Obstacle> coarse, fine;
    for (engine::SceneObject* st : view_.stools)
        if (st->activeInHierarchy()) {
            coarse.push_back({st->position(), 0.75f});
            fine.push_back({st->position(), 0.7f});
        }
    // A door leaf standing open reaches 1.3 m into a room or the hall. (A closed one sits in
    // its opening, which the route goes through after a press.)
    for (const SeenDoor& d : view_.doors) {
        if (SceneView::openAngle(d) < 20) continue;
        Vec3 a, b;
        SceneView::leaf(d, a, b);
        // Five circles along the leaf, at 0.1, 0.3, 0.5, 0.7 and 0.9 of its length. The bound of
        // 0.95 lies between the last wanted step and the next, so rounding cannot change the
        // count.
        for (float t = 0.1f; t < 0.95f; t += 0.2f) {
            Vec3 p = a + (b - a) * t;
            coarse.push_back({p, 0.3f});
            fine.push_back({p, 0.4f});
        }
    }
    // The main door stays shut until every lock is open: the porch is out of reach till then
    // (and the fields need not spread over it).
    if (view_.mainDoor && view_.mainDoorAngle() < 60) {
        Vec3 a = view_.mainDoor->transformPoint(Vec3(0, 0, 0)), b = view_.mainDoor->transformPoint(Vec3(1, 0, 0));
        for (float t = 0; t <= 1.01f; t += 0.25f) {
            Vec3 p = a + (b - a) * t;
            p.y = 0;
            coarse.push_back({p, 0.5f});
            fine.push_back({p, 0.4f});
        }
    }
    // Only the coarse grid's answer counts as a change, because the distance fields are spread on
    // that grid. The fine one serves to tighten paths and pick standing points.
    bool changed = grid_.setObstacles(coarse);
    fine_.setObstacles(fine);
    engine::SceneObject* v = view_.vormel();
    if (v) {
        Vec3 vp = v->position();
        int here = grid_.cellOf(me());
        float away = here >= 0 && !vormelField_.empty() ? vormelField_[static_cast<size_t>(here)] : 0;
        // The farther Vormel is by the way, the more it may move before its field is redone: 2 m
        // beyond 16 m, 1.5 m beyond 11 m, otherwise 1 m. At 12 m away, a move of 1.2 m keeps the
        // old field. Outside the grid `away` is 0, which gives the strictest limit.
        if (flat(vp, fieldVormelAt_) > (away > 16 ? 2.0f : away > 11 ? 1.5f : 1.0f) || vormelField_.empty()) {
            grid_.field(vp, vormelField_, nullptr);
            fieldVormelAt_ = vp;
            changed = true;
        }
    } else if (fieldVormelAt_.x < 1e8f || vormelField_.empty()) {
        // Without Vormel every cell counts as 1000 m from it, so no task is refused for its sake.
        // The far-off position marks the fill as done, and also makes the field be rebuilt as soon
        // as Vormel is back, since any real place is more than 2 m from it.
        vormelField_.assign(static_cast<size_t>(grid_.cells()), 1000.0f);
        fieldVormelAt_ = Vec3(1e9f, 0, 0);
        changed = true;
    }
    // The player's field only changes with its start cell, Vormel's field or the obstacles.
    int start = grid_.nearestWalkable(me(), 1.5f);
    if (!changed && start == safeStart_ && !safeField_.empty()) return;
    safeStart_ = start;
    // Reckless gets plain walking distances. The other policies hand in Vormel's field as a limit,
    // and cells ruled out by it stay infinite, which the code below reads as out of reach.
    if (policy_ == Policy::Reckless)
        grid_.field(me(), safeField_, &safeParent_);
    else
        grid_.field(me(), safeField_, &safeParent_, &vormelField_, kMargin, kShare);
}

float Pilot::boldness() const {
    // After a long wait without progress (Vormel keeps to the part of the house where the
    // next key lies), dare more: go on with less room to spare, run later.
    return std::clamp(static_cast<float>(now_ - lastProgress_ - 45.0) / 60.0f, 0.0f, 1.0f);
}

// Danger comes first: when assessThreat() returns true it has already chosen the flight and its
// path. Otherwise a task is sought, and with none possible the pilot moves to a good place to
// wait. The door check comes last because it reads the finished path.
void Pilot::think() {
    updateFields();
    if (policy_ == Policy::Reckless) {
        if (engine::SceneObject* v = view_.vormel()) {
            action_ = {Goal::Hunt, -1, v->position(), v->position() + Vec3(0, 1.2f, 0), v, 0};
            routeTo(grid_.nearestWalkable(v->position(), 1.5f));
        }
    } else if (!assessThreat()) {
        if (!chooseTask())
            chooseFlight();
        else
            routeTo(grid_.nearestWalkable(action_.stand, 2.0f));
    }
    // A closed door on the way is swung open first.
    size_t which;
    if (doorOnRoute(which)) {
        // The count and time of presses carry over from one decision to the next while the same
        // door is in the way. They start afresh only for another door.
        if (door_ != static_cast<int>(which)) {
            door_ = static_cast<int>(which);
            doorPresses_ = 0;
            doorPressAt_ = -10;
        }
    } else {
        door_ = -1;
    }
}

void Pilot::routeTo(int cell) {
    // A cell of -1 or one out of reach empties the path, so no old route is followed. The parents
    // used below belong to `safeField_`, so this test must use that field too.
    if (cell < 0 || !std::isfinite(safeField_[static_cast<size_t>(cell)])) {
        path_.clear();
        return;
    }
    path_ = pullTight(fine_, me(), grid_.route(safeParent_, cell));
    // A route ends at the centre of a cell. For tasks the exact standing point is added when it is
    // more than 5 cm off and the fine grid has a straight line to it.
    if (action_.goal != Goal::Flee && action_.goal != Goal::Hunt && !path_.empty() && flat(path_.back(), action_.stand) > 0.05f &&
        fine_.straight(path_.back(), action_.stand))
        path_.push_back(action_.stand);
    corner_ = path_.size() > 1 ? 1 : 0;
    plannedAt_ = now_;
}

// Casts a ray from the player's eye to a point 1.2 m above Vormel's position. Anything else hit
// first blocks the view, while a ray that hits nothing counts as a clear one.
bool Pilot::sees(const Vec3& v) const {
    Vec3 eye = view_.eye();
    Vec3 target = v + Vec3(0, 1.2f, 0);
    Vec3 d = target - eye;
    float len = glm::length(d);
    if (len > kSeeDistance) return false;
    engine::Physics* physics = world_.context().physics;
    if (!physics) return false;
    engine::RayQuery q;
    q.origin = eye;
    q.direction = d / len;
    q.maxDistance = len + 0.5f;
    engine::RaycastHit hit;
    if (!physics->raycast(q, hit)) return true;
    return hit.object && hit.object->compareTag("Vormel");
}

bool Pilot::assessThreat() {
    engine::SceneObject* v = view_.vormel();
    if (!v) {
        threatened_ = false;
        return false;
    }
    Vec3 vp = v->position();
    float d = flat(vp, me());
    bool seen = sees(vp);
    // Within kHearDistance Vormel is noticed even through a wall. The dart below still needs it to
    // be seen.
    bool noticed = seen || d < kHearDistance;
    if (noticed) {
        if (!vormelSeen_ || now_ - lastSeenTime_ > 5) say("sees Vormel " + engine::formatF1(d) + " m away");
        vormelSeen_ = true;
        lastSeenAt_ = vp;
        lastSeenTime_ = now_;
    }
    // The dart: aim at Vormel and tap the throw button.
    dartAim_ = view_.throwReady() && seen && d < kThrowDistance;
    // The aim rises 4 cm for each metre of distance: at 5 m it is 1.2 m above Vormel's position.
    if (dartAim_) dartAt_ = vp + Vec3(0, 1.0f + 0.04f * d, 0);
    int here = grid_.cellOf(me());
    float vormelWay = here >= 0 ? vormelField_[static_cast<size_t>(here)] : d;
    const float flee = kFleeDistance - 2.5f * boldness();
    // The straight distance counts only once Vormel is noticed, but the walking distance counts
    // always. Full boldness takes 2.5 m off the limit for both.
    bool close = (noticed && d < flee) || vormelWay < flee;
    if (close) {
        if (!threatened_) say("keeps away from Vormel, " + engine::formatF1(vormelWay) + " m off by the way");
        // Each close reading keeps the flight going for another second, so the pilot does not
        // switch between task and flight while Vormel hovers at the limit.
        fleeUntil_ = now_ + 1.0;
    }
    threatened_ = fleeUntil_ >= now_;
    if (!threatened_) return false;
    chooseFlight();
    return true;
}

// Scores every cell in reach and goes to the best, with hiding places favoured. If that leaves
// nowhere to go while threatened, it tries to slip past Vormel. Also used without a threat, to
// wait when no task can be done.
void Pilot::chooseFlight() {
    Vec3 pos = me();
    bool mainOpen = view_.mainDoorAngle() > 60;
    float best = -NavGrid::kInf;
    int bestCell = -1;
    int bestHide = -1;
    std::vector<int> hideCells;
    for (const SeenHide& h : view_.hides) hideCells.push_back(grid_.cellOf(h.at));
    int here = grid_.cellOf(pos);
    for (int c = 0; c < grid_.cells(); ++c) {
        float dm = safeField_[static_cast<size_t>(c)];
        if (!std::isfinite(dm)) continue;
        Vec3 p = grid_.centre(c);
        if (p.z > 9.8f && !mainOpen) continue;  // behind the main door
        // Room beyond 18 m earns nothing, so a nearer cell wins there. A cell 20 m from Vormel and
        // 10 m from the player scores 18 - 3 = 15, while a hiding place at 12 m and 5 m scores 12
        // - 1.5 + 8 = 18.5.
        float score = std::min(vormelField_[static_cast<size_t>(c)], 18.0f) - 0.3f * dm;
        int hide = -1;
        for (size_t h = 0; h < hideCells.size(); ++h)
            if (hideCells[h] == c) hide = static_cast<int>(h);
        if (hide >= 0) score += 8;
        if (score > best) best = score, bestCell = c, bestHide = hide;
    }
    // Cornered (no cell can be reached before Vormel but this one): slip past it, keeping
    // out of its reach, toward the cell farthest from it.
    engine::SceneObject* v = view_.vormel();
    if (threatened_ && v && (bestCell < 0 || bestCell == here) && bestHide < 0) {
        Vec3 vp = v->position();
        std::vector<float>& clear = dodgeClear_;
        clear.assign(static_cast<size_t>(grid_.cells()), 0);
        for (int c = 0; c < grid_.cells(); ++c) clear[static_cast<size_t>(c)] = flat(grid_.centre(c), vp);
        // Here the limit is each cell's straight distance from Vormel instead of its walking
        // distance, as the usual field has just left no way out.
        grid_.field(pos, dodgeField_, &dodgeParent_, &clear, 2.4f, 0.0f);
        float bestDodge = -NavGrid::kInf;
        int dodgeCell = -1;
        for (int c = 0; c < grid_.cells(); ++c) {
            float dm = dodgeField_[static_cast<size_t>(c)];
            // Cells less than 1 m away are passed over, or the dodge could choose to stay in the
            // corner.
            if (!std::isfinite(dm) || dm < 1.0f) continue;
            if (grid_.centre(c).z > 9.8f && !mainOpen) continue;
            float score = std::min(vormelField_[static_cast<size_t>(c)], 18.0f) - 0.2f * dm;
            if (score > bestDodge) bestDodge = score, dodgeCell = c;
        }
        if (dodgeCell >= 0) {
            if (!dodging_ && now_ - dodgeToldAt_ > 3) {
                say("is cornered: slips past Vormel");
                dodgeToldAt_ = now_;
            }
            dodging_ = true;
            fleeHide_ = -1;
            fleeTo_ = grid_.centre(dodgeCell);
            action_ = {Goal::Flee, -1, fleeTo_, fleeTo_, nullptr, 0};
            // The path is laid here and not by routeTo(), which follows `safeParent_` and would
            // refuse cells that the player's usual field leaves out.
            path_ = pullTight(fine_, pos, grid_.route(dodgeParent_, dodgeCell));
            corner_ = path_.size() > 1 ? 1 : 0;
            plannedAt_ = now_;
            return;
        }
    }
    dodging_ = false;
    fleeHide_ = bestHide;
    // No cell at all is in reach: walk 3 m straight away from Vormel without a route. With no
    // Vormel the direction is -x, and one shorter than 0.1 m is replaced because it cannot be
    // normalized reliably.
    if (bestCell < 0) {
        Vec3 away = pos - (view_.vormel() ? view_.vormel()->position() : pos + Vec3(1, 0, 0));
        away.y = 0;
        if (glm::length(away) < 0.1f) away = Vec3(1, 0, 0);
        fleeTo_ = pos + glm::normalize(away) * 3.0f;
        action_ = {Goal::Flee, -1, fleeTo_, fleeTo_, nullptr, 0};
        path_ = {Vec3(pos.x, 0, pos.z), fleeTo_};
        corner_ = 1;
    } else {
        fleeTo_ = bestHide >= 0 ? view_.hides[static_cast<size_t>(bestHide)].at : grid_.centre(bestCell);
        fleeTo_.y = 0;
        action_ = {Goal::Flee, -1, fleeTo_, fleeTo_, nullptr, 0};
        routeTo(bestCell);
        // routeTo() adds no standing point for a flight, so the exact hiding place is added here.
        // Hiding needs the player within 0.7 m of it.
        if (bestHide >= 0 && !path_.empty()) path_.push_back(fleeTo_);
    }
    // Hide when standing in the chosen hiding place with its button offered.
    bool closing = here >= 0 && vormelField_[static_cast<size_t>(here)] < 9.0f;
    if (fleeHide_ >= 0 && (threatened_ || closing)) {
        HideMe* h = view_.hides[static_cast<size_t>(fleeHide_)].place;
        if (h->hideBtn && h->hideBtn->activeInHierarchy() && flat(pos, view_.hides[static_cast<size_t>(fleeHide_)].at) < 0.7f) {
            tap(h->hideBtn);
            hidePending_ = fleeHide_;  // hidden at the place's next presence report
            hideTapAt_ = now_;
        }
    }
}

// Picks the cheapest task that is in reach and leaves enough room from Vormel. On false `action_`
// is left as it was, and think() falls back to a flight.
bool Pilot::chooseTask() {
    Vec3 pos = me();
    Action best;
    float bestCost = NavGrid::kInf;
    auto consider = [&](const Action& a, float extra) {
        int cell = grid_.nearestWalkable(a.stand, 2.0f);
        if (cell < 0) return;
        float dm = safeField_[static_cast<size_t>(cell)];
        if (!std::isfinite(dm)) return;
        // Enough room to spare to get there, act and get out again.
        float need = (inRoom(a.stand) ? 7.0f : 4.0f) - 3.0f * boldness();
        bool current = a.goal == action_.goal && a.index == action_.index;
        // The task in hand is allowed 2 m less room, so it is not dropped over a small move of
        // Vormel's. In a room at boldness 0, a new task needs 7 m and the current one 5 m; at full
        // boldness these are 4 m and 2 m.
        if (vormelField_[static_cast<size_t>(cell)] < need - (current ? 2.0f : 0.0f)) return;
        float cost = dm + extra;
        if (cost < bestCost) bestCost = cost, best = a;
    };
    bool anyKey = false;
    for (size_t i = 0; i < view_.keys.size(); ++i) {
        if (!view_.keyLying(static_cast<int>(i))) continue;
        anyKey = true;
        Vec3 k = view_.keys[i]->position();
        if (DrawerControl* drawer = view_.shutDrawerHolding(static_cast<int>(i))) {
            // In a shut drawer: open it first, from a step in front of it.
            engine::SceneObject& box = drawer->sceneObject();
            Vec3 front = box.transformPoint(Vec3(0, -0.05f, -0.08f));
            Vec3 stand = box.transformPoint(Vec3(0, 0, 0.9f));
            stand.y = 0;
            // The index is the key's, not the drawer's.
            consider({Goal::Drawer, static_cast<int>(i), stand, front, &box, 1.5f}, 0);
            continue;
        }
        int fc = fine_.nearestWalkable(k, 1.5f);
        Vec3 stand = fc >= 0 ? fine_.centre(fc) : k;
        consider({Goal::Key, static_cast<int>(i), stand, k, view_.keys[i], 1.0f}, 0);
    }
    if (!view_.gunHeld() && view_.gun && view_.gun->activeInHierarchy()) {
        Vec3 g = view_.gun->position();
        int fc = fine_.nearestWalkable(g, 2.0f);
        // The extra cost makes the gun a detour: lying 4 m away while keys remain, it costs 10 and
        // loses to a key 9 m away.
        if (fc >= 0) consider({Goal::Gun, -1, fine_.centre(fc), g, view_.gun, 3.5f}, anyKey ? 6.0f : 3.0f);
    }
    // Locks wait until no key is lying about, even when the keys left are out of reach just now.
    if (!anyKey) {
        for (size_t i = 0; i < view_.locks.size(); ++i) {
            if (view_.lockOpen(static_cast<int>(i)) || !view_.locks[i]) continue;
            Vec3 l = view_.locks[i]->position();
            Vec3 stand(std::clamp(l.x, -1.0f, 1.0f), 0, l.z - 1.6f);
            consider({Goal::Lock, static_cast<int>(i), stand, l, view_.locks[i], 2.8f}, 0);
        }
        if (view_.allLocksOpen() && view_.mainDoor) {
            if (view_.mainDoorAngle() < 60) {
                Vec3 centre = view_.mainDoor->transformPoint(Vec3(0.5f, 0, 0));
                consider({Goal::MainDoor, -1, Vec3(centre.x, 0, centre.z - 0.75f), Vec3(centre.x, 1.0f, centre.z), view_.mainDoor,
                          1.0f},
                         0);
            } else if (view_.exit) {
                Vec3 e = view_.exit->position();
                // Set without consider(), so neither the distance nor the room from Vormel is
                // tested, and the exit replaces a gun chosen above.
                best = {Goal::Exit, -1, Vec3(e.x, 0, e.z + 0.5f), e, view_.exit, 0};
                bestCost = 0;
            }
        }
    }
    (void)pos;
    if (best.goal == Goal::None) return false;
    // The time starts again only when the goal or its index changes; the same task chosen anew
    // keeps its start.
    if (best.goal != action_.goal || best.index != action_.index) actionSince_ = now_;
    action_ = best;
    return true;
}

bool Pilot::doorOnRoute(size_t& which) const {
    if (path_.size() < 2) return false;
    Vec3 pos = me();
    float budget = 3.0f;
    Vec3 a = pos;
    // The budget is tested before each leg, so a leg that begins within 3 m is checked along its
    // whole length. With legs of 2 m and 5 m both are looked at, and a third is not.
    for (size_t k = corner_; k < path_.size() && budget > 0; ++k) {
        Vec3 b = path_[k];
        for (size_t i = 0; i < view_.doors.size(); ++i) {
            const SeenDoor& d = view_.doors[i];
            if (SceneView::openAngle(d) > 60) continue;
            // The door must lie on the leg and also be near the player, so one farther along the
            // route is left for a later decision.
            if (segmentDistance(d.gap, a, b) < 0.7f && flat(d.gap, pos) < kDoorNear) {
                which = i;
                return true;
            }
        }
        budget -= flat(a, b);
        a = b;
    }
    return false;
}

}  // namespace app
