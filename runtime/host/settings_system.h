// The player's settings that live on scene objects: the field of view of every Camera on
// an object tagged "MainCamera" (the player's view, and the aim ray cast through it),
// set on every scene load and whenever the setting changes. Hidden cameras get it too,
// so a player's camera shown after the intro already has it.
// It does not load or save settings (runtime/store/settings_store.cpp) and leaves every
// other camera (the intro's, the hiding places') as its scene made it. Depends on the
// engine's world, cameras and context only.
#pragma once

#include "runtime/core/world_core.h"

namespace runtime {

class SettingsSystem : public FrameSystem {
public:
    explicit SettingsSystem(engine::World& world) : world_(world) {}

    void sceneLoaded() override { apply(); }
    void beginFrame() override;

private:
    // Sets the field of view of every main camera now, shown or hidden.
    void apply();

    engine::World& world_;
    float applied_ = -1;  // the field of view last set, in degrees
};

}  // namespace runtime
