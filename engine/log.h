// The developer log: every line the game writes, in order.
//
// Headless runs print each line to standard output; tests and scenarios read the
// captured lines. Lines keep the exact text the caller gave.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);

    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Where lines go besides the capture (standard output in headless runs).
    void setEcho(std::function<void(const LogLine&)> echo) { echo_ = std::move(echo); }
    // Lines are kept for tests; a long run may turn the capture off.
    void setCapture(bool capture) { capture_ = capture; }

private:
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> echo_;
    bool capture_ = true;
};

}  // namespace engine
