// One entry of the main door's lock list: a key (or, for entry 2, the code item), the
// places where it may lie and whether it is held and its lock open. A plain record set up
// in the scene as { "keyPoints": ["@A", "@B"], "key": "@Keys/0" }.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/reflect.h"

struct keyController {
    std::vector<engine::SceneObject*> keyPoints;  // only their world positions are used
    engine::SceneObject* key = nullptr;           // tagged "Key", named by the entry index
    int randomIndex = 0;                          // the point chosen by the placement
    bool keyPick = false;                         // the player holds this key
    bool lockUnlock = false;                      // this entry's lock is open
};

template <>
struct engine::Codec<keyController> {
    static std::string kind() { return "lock entry {\"keyPoints\", \"key\"}"; }
    static std::string read(keyController& out, const Value& v, Resolver& r);
    static Value write(const keyController& k);
};
