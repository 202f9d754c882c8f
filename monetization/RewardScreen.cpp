#include "monetization/RewardScreen.h"

std::vector<RewardScreen*> RewardScreen::live(engine::World& world) {
    std::vector<RewardScreen*> out;
    // The list is also the work queue: children are appended while the loop runs, so it walks by
    // index, as push_back may invalidate iterators. Skipping an inactive object skips its subtree.
    std::vector<engine::SceneObject*> open = world.roots();
    for (size_t i = 0; i < open.size(); ++i) {
        engine::SceneObject* o = open[i];
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (auto* screen = dynamic_cast<RewardScreen*>(c.get()); screen && c->enabled()) out.push_back(screen);
        for (engine::SceneObject* child : o->children()) open.push_back(child);
    }
    return out;
}
