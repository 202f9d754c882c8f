// The one way the game reads JSON text (scenes, animation controllers, the build's scene
// list, scenario files, the deployment settings): nlohmann-json's parser behind a depth
// limit. Text nested deeper than kJsonMaxDepth arrays and objects is refused before the
// parser sees it, by a scan that counts brackets outside strings, so no reader of the
// parsed value (all of them recurse) can run out of stack on hostile input.
// Depends on nlohmann_json.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// "line 3, column 14" for a byte offset into `text` (also declared in json_value.h).
std::string positionInText(const std::string& text, size_t byteOffset);

// Arrays and objects inside one another, the outermost counting 1.
constexpr int kJsonMaxDepth = 64;

// The byte offset of the first bracket that opens level maxDepth + 1, if any.
std::optional<size_t> jsonTooDeepAt(std::string_view text, int maxDepth = kJsonMaxDepth);

// The depth check's refusal ("nested more than 64 levels deep at line 1, column 65"), or
// "" when the text is within the limit.
std::string jsonDepthProblem(const std::string& text, int maxDepth = kJsonMaxDepth);

// Parses `text` into `out` (with the parser callback, when given); false with `why` set
// ("syntax error at line 3, column 14", or the depth refusal) and `out` untouched. The
// caller names the file.
bool parseJson(const std::string& text, nlohmann::json& out, std::string& why,
               const nlohmann::json::parser_callback_t& callback = nullptr);

}  // namespace runtime
