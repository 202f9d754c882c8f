// The developer log's capture and echo.
#include "engine/log.h"

namespace engine {

void Log::write(LogLevel level, const std::string& text) {
    if (capture_) lines_.push_back({level, text});
    if (echo_) echo_(LogLine{level, text});
}

}  // namespace engine
