// Vormel's patrol: sends Vormel to a random waypoint, lets it stand idle for 5 s on
// arrival, then draws the next one; and drives the walking and idle animations from the
// navigation agent's state, whoever set its destination.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/navigation.h"

class VormelControl : public engine::Component {
public:
    std::vector<engine::SceneObject*> wayPoints;  // only their positions are used
    engine::NavMeshAgent* agent = nullptr;        // taken from Vormel's object at start
    engine::Animator* anim = nullptr;             // taken from Vormel's object at start
    int randomIndex = 0;                          // the waypoint drawn last
    float stayTime = 0;                           // seconds idle within the stopping distance

    void start() override;
    void update() override;

    void Shuffle_My_Location();
    void VormelAlert(engine::Vec3 point);
    void Restart();

private:
    bool warnedEmpty_ = false;
};
