// What the reward step knows of the screens that take rewards: a screen that offers a
// rewarded video implements RewardScreen, and the step (Data::RewardedAdWatched) offers
// each finished video's reward to the live screens of the open scenes, knowing none of
// them by name. The screens ask for videos through the ad facade (ShowAds); the facade
// pays through the step; the step reaches the screens only through this interface.
//
// Also the one way a result callback finds its screen: the screen that asked may be gone
// when the engine ad service reports, so the callback pays the live screen of its type,
// else falls back (payLiveScreen).
#pragma once

#include <functional>
#include <vector>

#include "engine/ads.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/world.h"

class RewardScreen {
public:
    // Screens that asked for a video of their own (the level selection, the coin packs)
    // are offered a reward before the one that stands by for any video (the video store,
    // which pays the slot recorded last).
    enum class Turn { Waiting, StandingBy };
    virtual Turn rewardTurn() const = 0;
    // Takes the reward of a finished video when it is this screen's; true when it did.
    virtual bool takeReward() = 0;

    // The live screens of the open scenes, in scene order (each root, then its children).
    static std::vector<RewardScreen*> live(engine::World& world);

protected:
    ~RewardScreen() = default;
};

// The first live (active and enabled) component of type T in the open scenes, in scene
// order, or nullptr.
template <class T>
T* findLive(engine::World& world) {
    std::vector<engine::SceneObject*> open = world.roots();
    for (size_t i = 0; i < open.size(); ++i) {
        engine::SceneObject* o = open[i];
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (T* c = o->getComponent<T>(); c && c->enabled()) return c;
        for (engine::SceneObject* child : o->children()) open.push_back(child);
    }
    return nullptr;
}

// A result callback for the engine ad service: it hands the result to the live screen of
// type Screen in `context`'s world (`pay`), else to `fallback` (when given).
template <class Screen>
std::function<void(engine::ShowResult)> payLiveScreen(engine::Context& context,
                                                      std::function<void(Screen&, engine::ShowResult)> pay,
                                                      std::function<void(engine::ShowResult)> fallback = {}) {
    return [&context, pay = std::move(pay), fallback = std::move(fallback)](engine::ShowResult result) {
        if (Screen* screen = context.world ? findLive<Screen>(*context.world) : nullptr)
            pay(*screen, result);
        else if (fallback)
            fallback(result);
    };
}
