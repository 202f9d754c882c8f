// The caption lines and their words. See captions.h.
#include "runtime/audio/captions.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace runtime {

// Keeps the short list of caption lines and words them for the player. clipStarted() adds a line,
// advance() counts it down and follow() rewrites its direction. All of them work on lines_, which
// stays in starting order because new lines go to the back, so the front is the oldest.
std::string captionWords(const std::string& clip) {
    static const std::map<std::string, std::string> words = {
        {"vormel_laugh", "Vormel laughs"},
        {"vormel_hard_laugh", "Vormel cackles"},
        {"door_open", "a door creaks"},
        {"stool_drop", "a stool falls"},
        {"padlock", "a padlock drops"},
        {"lock_beep", "the digital lock beeps"},
        {"dart_shot", "the dart gun fires"},
    };
    auto it = words.find(clip);
    return it == words.end() ? std::string() : it->second;
}

std::string captionDirection(const engine::Vec3& listener, const engine::Vec3& forward, const engine::Vec3& source) {
    constexpr float kAtTheListener = 0.5f;  // metres on the ground plane
    engine::Vec3 to(source.x - listener.x, 0, source.z - listener.z);
    engine::Vec3 ahead(forward.x, 0, forward.z);
    // A forward that points straight up or down has no length once flattened, and normalizing it
    // would divide by zero.
    if (glm::length(to) < kAtTheListener || glm::length(ahead) < 1e-4f) return "";
    to = glm::normalize(to);
    ahead = glm::normalize(ahead);
    engine::Vec3 right(ahead.z, 0, -ahead.x);  // +x right of +z forward, +y up (left-handed)
    float cosine = glm::dot(to, ahead);
    // The cosine of 45 degrees, about 0.707. A source 4 m ahead and 3 m to the right has cosine
    // 0.8, "ahead"; 3 m ahead and 4 m right has 0.6, so the side decides: "right".
    const float kCos45 = std::sqrt(0.5f);
    if (cosine >= kCos45) return "ahead";
    if (cosine <= -kCos45) return "behind you";
    return glm::dot(to, right) > 0 ? "right" : "left";
}

std::vector<Caption> Captions::visible() const {
    std::vector<Caption> out;
    out.reserve(lines_.size());
    for (const Line& l : lines_) out.push_back(l.caption);
    return out;
}

void Captions::clipStarted(const std::string& clip, float clipSeconds, bool positional, const engine::Vec3& source,
                           bool hasListener, const engine::Vec3& listener, const engine::Vec3& forward) {
    std::string words = captionWords(clip);
    if (words.empty()) return;
    std::string direction = positional && hasListener ? captionDirection(listener, forward, source) : "";
    // Drop the older line with the same words before counting, or a repeated sound could push out
    // an unrelated line.
    std::erase_if(lines_, [&](const Line& l) { return l.words == words; });
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
    // A 1 second clip shows for 2.5 seconds, a 6 second clip for 6.
    lines_.push_back(Line{words, Caption{text(words, direction), std::max(clipSeconds, kMinSeconds)}, positional, source});
}

void Captions::advance(float seconds) {
    for (Line& l : lines_) l.caption.secondsLeft -= seconds;
    std::erase_if(lines_, [](const Line& l) { return l.caption.secondsLeft <= 0; });
}

// Directions are measured to the place where the sound started, even if its source has moved
// since. The text is rebuilt from the bare words, so directions don't pile up.
void Captions::follow(bool hasListener, const engine::Vec3& listener, const engine::Vec3& forward) {
    if (!hasListener) return;
    for (Line& l : lines_)
        if (l.positional) l.caption.text = text(l.words, captionDirection(listener, forward, l.source));
}

std::string Captions::text(const std::string& words, const std::string& direction) {
    return "[" + words + (direction.empty() ? "" : ", " + direction) + "]";
}

}  // namespace runtime
