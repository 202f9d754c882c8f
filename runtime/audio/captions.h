// Captions for the sounds that matter: when a captioned clip starts, a line such as
// "[a floorboard creaks, behind you]" shows for a while, with the direction from the listener
// (the main camera) of the place the sound came from; the direction follows the listener
// as it turns and walks for as long as the line shows. The audio devices (the SDL mixer and
// the null device) feed it, so it works headless too; the UI draws `visible()` when the
// player's captions setting is on. Which clips are captioned, and with what words, is
// content: the sounds folder's captions.json, read when the audio output starts. It does
// not draw anything and does not know about the settings.
// Depends on: the engine math, the file reader and the JSON reader of runtime/core.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

namespace runtime {

struct Caption {
    std::string text;   // "[a door creaks, left]"
    float secondsLeft;  // until it goes; counts down while audio is not paused
};

// Where a sound at `source` is heard from a listener at `listener` facing `forward` (the
// listener's +z), on the ground plane: "ahead" within 45 degrees of the forward, "behind
// you" within 45 degrees of the back, "left" or "right" between. "" when the source is
// (nearly) at the listener, straight above or below it.
std::string captionDirection(const engine::Vec3& listener, const engine::Vec3& forward, const engine::Vec3& source);

class Captions {
public:
    static constexpr const char* kTableFile = "captions.json";  // in the sounds folder

    // Reads the caption table of a sounds folder, `soundFolder`/captions.json:
    //   {"captions": [{"clip": "creak", "words": "a floorboard creaks"}, ...]}
    // Each clip names a sound of the folder (creak.ogg or creak.wav). Returns the problems, one
    // line each naming the file (a clip that does not exist, an entry without words, a
    // clip twice, a file that is not such a table); the good entries are kept. A folder
    // without the file has no captions.
    std::vector<std::string> loadTable(const std::string& soundFolder);
    // The words a clip is captioned with ("creak" -> "a floorboard creaks"), or "" for a
    // clip without a caption.
    std::string words(const std::string& clip) const;

    // Lines on screen now, oldest first.
    std::vector<Caption> visible() const;

    // A clip started at a world position (`positional` false: a sound without a place, such
    // as a UI click; `hasListener` false: no main camera). A clip without caption words is
    // ignored; the same words again replace their older line (new direction, full time).
    // A line stays for the clip's length, at least kMinSeconds.
    void clipStarted(const std::string& clip, float clipSeconds, bool positional, const engine::Vec3& source, bool hasListener,
                     const engine::Vec3& listener, const engine::Vec3& forward);
    // Counts the lines down by `seconds` and drops those that ran out.
    void advance(float seconds);
    // Gives each line of a sound with a place its direction from the listener as it stands
    // now; with no listener (`hasListener` false) the lines keep the direction they had.
    void follow(bool hasListener, const engine::Vec3& listener, const engine::Vec3& forward);
    void clear() { lines_.clear(); }

    static constexpr float kMinSeconds = 2.5f;  // seconds
    static constexpr size_t kMaxLines = 4;      // the oldest line goes first

private:
    struct Line {
        std::string words;  // the key for replacing
        Caption caption;
        bool positional;  // the sound has a place: `source`
        engine::Vec3 source;
    };
    // "[words, direction]", or "[words]" without a direction.
    static std::string text(const std::string& words, const std::string& direction);
    std::vector<Line> lines_;
    std::map<std::string, std::string> words_;  // clip -> words
};

}  // namespace runtime
