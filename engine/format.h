// Numbers as text, the way the game shows and reads them: no grouping, no culture.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Plain decimal with a leading minus sign for negatives.
std::string toText(int value);
// Fixed point with one decimal ("F1"): the float is first rounded to 7 significant
// digits, then to one decimal, halves away from zero. Never "-0.0"; always a point.
std::string formatF1(float value);
// Splits at every comma, keeping empty fields: "a,,b," gives four fields.
std::vector<std::string> splitCommas(const std::string& text);
// Reads a 32-bit integer: surrounding white space and one sign allowed, nothing else.
std::optional<int> parseInt(const std::string& text);

}  // namespace engine
