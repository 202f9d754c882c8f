// Conversion between JSON (scene files, scenarios) and engine values.
//
// Text that starts with "@" is a reference: "@Path/To/Object" or "@Path#Type"; "@@"
// escapes a text that really starts with "@".
// Depends on nlohmann-json and the engine's values.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/value.h"

namespace runtime {

// JSON objects become records. Returns false with `error` set for what is not a value.
bool valueFromJson(const nlohmann::json& j, engine::Value& out, std::string& error);
nlohmann::json valueToJson(const engine::Value& v);
// "line 3, column 14" for a byte offset into `text`.
std::string positionInText(const std::string& text, size_t byteOffset);

}  // namespace runtime
