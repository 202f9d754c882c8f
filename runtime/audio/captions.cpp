// The caption lines and their words. See captions.h.
#include "runtime/audio/captions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "runtime/core/content_path.h"
#include "runtime/core/json_read.h"
#include "runtime/core/read_file.h"

namespace runtime {

// Loads the table from clip names to words once, then turns started clips into short-lived lines
// of text. A clip without words adds no line; otherwise its line is appended, so `lines_` stays
// ordered oldest first. After that, advance counts the lines down and follow rewrites their text
// from the stored words and source position as the listener moves.
std::vector<std::string> Captions::loadTable(const std::string& soundFolder) {
    words_.clear();
    const std::string path = soundFolder + "/" + kTableFile;
    std::vector<std::string> problems;
    std::error_code ec;
    // The error_code form does not throw; a folder without the table returns no problems, and the
    // words of an earlier load are already cleared.
    if (!std::filesystem::exists(path, ec)) return problems;
    std::string text;
    FileError why;
    if (!readFile(path, text, fileKinds::kSettings, &why)) return {why.message()};
    nlohmann::json table;
    std::string error;
    if (!parseJson(text, table, error)) return {path + ": " + error};
    if (!table.is_object() || !table.contains("captions") || !table["captions"].is_array())
        return {path + ": not a caption table (an object with a \"captions\" list)"};
    const nlohmann::json& entries = table["captions"];
    for (size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& e = entries[i];
        const std::string at = path + ": caption " + std::to_string(i + 1);
        if (!e.is_object() || !e.contains("clip") || !e["clip"].is_string() || !e.contains("words") || !e["words"].is_string()) {
            problems.push_back(at + ": needs a \"clip\" and its \"words\", both text");
            continue;
        }
        const std::string clip = e["clip"].get<std::string>(), said = e["words"].get<std::string>();
        std::string file, bad;
        if (!contentPath(soundFolder, clip, {".ogg", ".wav"}, file, bad)) {
            problems.push_back(at + ": clip '" + clip + "': " + bad);
        } else if (!std::filesystem::is_regular_file(file, ec)) {
            problems.push_back(at + ": clip '" + clip + "' does not exist (no " + file + ")");
        } else if (said.empty()) {
            problems.push_back(at + ": clip '" + clip + "' has no words");
        } else if (!words_.emplace(clip, said).second) {
            // emplace leaves an existing entry alone, which is how the first words win over a
            // repeat.
            problems.push_back(at + ": clip '" + clip + "' is captioned twice; the first words stay");
        }
    }
    return problems;
}

std::string Captions::words(const std::string& clip) const {
    auto it = words_.find(clip);
    return it == words_.end() ? std::string() : it->second;
}

std::string captionDirection(const engine::Vec3& listener, const engine::Vec3& forward, const engine::Vec3& source) {
    constexpr float kAtTheListener = 0.5f;  // metres on the ground plane
    engine::Vec3 to(source.x - listener.x, 0, source.z - listener.z);
    engine::Vec3 ahead(forward.x, 0, forward.z);
    // Both vectors are normalized next, and one of no length would give NaN. A listener facing
    // straight up or down has no direction ahead on the ground either.
    if (glm::length(to) < kAtTheListener || glm::length(ahead) < 1e-4f) return "";
    to = glm::normalize(to);
    ahead = glm::normalize(ahead);
    // Forward (0, 0, 1) gives right (1, 0, 0).
    engine::Vec3 right(ahead.z, 0, -ahead.x);  // +x right of +z forward, +y up (left-handed)
    float cosine = glm::dot(to, ahead);
    const float kCos45 = std::sqrt(0.5f);
    // A source 3 m to the right and 4 m ahead has a cosine of 0.8, above 0.707, and is "ahead"; at
    // 4 m right and 3 m ahead it is 0.6 and falls through to "right".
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
    std::string words = this->words(clip);
    if (words.empty()) return;
    std::string direction = positional && hasListener ? captionDirection(listener, forward, source) : "";
    // Done before the count is checked, so a repeated sound frees its own place instead of pushing
    // out another line. The match is on words, so two clips with the same words share one line.
    std::erase_if(lines_, [&](const Line& l) { return l.words == words; });
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
    // A clip of 0.3 seconds still shows for 2.5; one of 6 seconds shows for 6.
    lines_.push_back(Line{words, Caption{text(words, direction), std::max(clipSeconds, kMinSeconds)}, positional, source});
}

void Captions::advance(float seconds) {
    for (Line& l : lines_) l.caption.secondsLeft -= seconds;
    std::erase_if(lines_, [](const Line& l) { return l.caption.secondsLeft <= 0; });
}

void Captions::follow(bool hasListener, const engine::Vec3& listener, const engine::Vec3& forward) {
    // Returning early keeps the last direction instead of blanking it.
    if (!hasListener) return;
    for (Line& l : lines_)
        if (l.positional) l.caption.text = text(l.words, captionDirection(listener, forward, l.source));
}

std::string Captions::text(const std::string& words, const std::string& direction) {
    return "[" + words + (direction.empty() ? "" : ", " + direction) + "]";
}

}  // namespace runtime
