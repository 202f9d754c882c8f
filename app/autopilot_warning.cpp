// The warning a day gives before Vormel's first laugh. See autopilot_warning.h.
#include "app/autopilot_warning.h"

#include <algorithm>
#include <cstdio>

#include "app/autopilot_story.h"
#include "engine/audio_source.h"
#include "engine/context.h"
#include "engine/world.h"
#include "runtime/audio/audio_output.h"
#include "runtime/audio/mixer.h"

namespace app {

namespace {

// The loudness of a source at the listener: its volume times the louder side's gain.
float heard(const engine::AudioSource& source, const runtime::Listener& listener) {
    runtime::StereoGains g =
        runtime::spatialGains(source.sceneObject().position(), listener, source.minDistance, source.maxDistance);
    return source.volume * std::max(g.left, g.right);
}

std::string metres(float d) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f m", static_cast<double>(d));
    return b;
}

}  // namespace

void WarningWatch::newDay() {
    heardAt_ = -1;
    heardWhat_.clear();
    laughed_ = false;
}

void WarningWatch::afterFrame(engine::World& world, double gameTime, Story& story) {
    engine::AudioDevice* device = world.context().audioDevice;
    auto* output = device ? dynamic_cast<runtime::AudioOutput*>(device) : nullptr;
    if (!output) return;
    const std::vector<std::string>& played = output->played();
    if (seen_ > played.size()) seen_ = 0;
    runtime::Listener listener = output->listener();
    engine::SceneObject* enemies = world.find("AllVormels");
    auto noteHeard = [&](const std::string& what, const engine::SceneObject& at) {
        if (heardAt_ >= 0 || laughed_ || !listener.present) return;
        heardAt_ = gameTime;
        heardWhat_ = what + " at " + metres(glm::length(at.position() - listener.position));
    };
    for (; seen_ < played.size(); ++seen_) {
        const std::string& entry = played[seen_];  // "path: clip"
        // Vormel's own sounds, and the doors it opens (only Vormel plays on a door's source).
        if (entry.rfind("AllVormels/", 0) != 0 && entry.rfind("Doors/", 0) != 0) continue;
        size_t colon = entry.find(": ");
        if (colon == std::string::npos) continue;
        std::string path = entry.substr(0, colon), clip = entry.substr(colon + 2);
        engine::SceneObject* o = world.find(path);
        if (clip == "vormel_laugh" && !laughed_) {
            laughed_ = true;
            lastWarning_ = heardAt_ >= 0 ? gameTime - heardAt_ : 0;
            char line[160];
            std::snprintf(line, sizeof line, "first laugh; warning %.1f s (heard: %s)", lastWarning_,
                          heardAt_ >= 0 ? heardWhat_.c_str() : "nothing before");
            story.tell(gameTime, line);
            continue;
        }
        auto* source = o ? o->getComponent<engine::AudioSource>() : nullptr;
        if (source && (clip == "vormel_step" || clip == "vormel_step_run" || clip == "door_open") &&
            heard(*source, listener) >= kAudible)
            noteHeard(clip == "door_open" ? "a door it opened" : "steps", *o);
    }
    // The breath plays all the time Vormel is about: heard as soon as it is near enough.
    if (enemies && heardAt_ < 0 && !laughed_)
        for (engine::SceneObject* v : enemies->children()) {
            if (!v->activeInHierarchy()) continue;
            engine::SceneObject* breath = v->find("Breath");
            auto* source = breath ? breath->getComponent<engine::AudioSource>() : nullptr;
            if (source && source->isActiveAndEnabled() && heard(*source, listener) >= kAudible) noteHeard("breath", *breath);
        }
}

}  // namespace app
