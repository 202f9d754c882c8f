// Animation controllers as data, read from JSON:
//
//   { "parameters": { "idle": false, "isWalking": false },
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "length": 1.0, "loop": true,
//                   "tracks": [ { "target": "Body", "keys": [ { "time": 0, "position": [0,0,0],
//                                                               "rotation": [0,0,0] } ] } ],
//                   "events": [ { "time": 0.5, "method": "startGame", "args": [] } ] } ],
//     "transitions": [ { "from": "Idle", "to": "Walk", "exitTime": 0,
//                        "conditions": [ { "parameter": "isWalking", "is": true } ] } ] }
//
// "from": "any" leaves any state. A track's "target" is a path below the animated object
// ("" for the object itself); keys are interpolated linearly (rotations as Euler degrees,
// blended on the shorter arc). Times are seconds.
// Depends on the engine's math and values; nlohmann-json reads the files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/value.h"

namespace engine {

struct AnimKey {
    float time = 0;
    bool hasPosition = false, hasRotation = false;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

struct AnimTrack {
    std::string target;
    std::vector<AnimKey> keys;  // by time
};

struct AnimEvent {
    float time = 0;
    std::string method;
    std::vector<Value> args;
};

struct AnimState {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

struct AnimCondition {
    std::string parameter;
    bool is = true;
};

struct AnimTransition {
    std::string from;  // "any" for every state
    std::string to;
    float exitTime = 0;  // seconds in the state before the transition may fire
    std::vector<AnimCondition> conditions;
};

struct AnimatorControllerData {
    std::string name;
    std::map<std::string, bool> parameters;
    std::string defaultState;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    const AnimState* state(const std::string& n) const {
        for (const auto& s : states)
            if (s.name == n) return &s;
        return nullptr;
    }
};

}  // namespace engine

namespace runtime {
// Parses a controller; false with `error` naming what is wrong.
bool parseController(const std::string& name, const std::string& json, engine::AnimatorControllerData& out, std::string& error);
}  // namespace runtime
