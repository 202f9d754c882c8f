// A running game for the UI tests: a real host (store in a fresh temporary folder, the
// UI and input services) with an inline scene, and a finger to press with.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"
#include "runtime/host/game_host.h"
#include "runtime/input/input_queue.h"
#include "runtime/ui/ui_backend.h"
#include "tests/support/host_fixture.h"

class UiTest : public HostFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Loads a scene whose only root is a canvas with these children (JSON text).
    bool loadCanvas(const std::string& children, const std::string& extraRoots = "") {
        std::string json = R"({"objects": [)" + extraRoots + (extraRoots.empty() ? "" : ",") +
                           R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}";
        return world().loadSceneTextNow("Test", json);
    }

    runtime::UiBackend& ui() { return host_->ui(); }
    runtime::InputQueue& input() { return host_->input(); }
    engine::Log& gameLog() { return host_->context().log; }
    engine::SceneObject& object(const std::string& path) {
        engine::SceneObject* o = world().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    engine::Vec2 centre(const std::string& path) { return ui().screenRect(object(path)).value().centre(); }
    void frame() { world().frame(kFrame); }
    void pointer(engine::PointerPhase phase, engine::Vec2 at, int id = 0) { input().postPointer({id, phase, at}); }
    // A press at one point, a move to another in `steps` frames, and the release there.
    void swipe(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        pointer(engine::PointerPhase::Down, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            pointer(engine::PointerPhase::Move, from + (to - from) * (float(i) / float(steps)));
            frame();
        }
        pointer(engine::PointerPhase::Up, to);
        frame();
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto& l : host_->context().log.lines()) out.push_back(l.text);
        return out;
    }
};
