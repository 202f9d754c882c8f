// Numbers as text, the way the game shows and reads them: no grouping, no culture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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
// The shortest decimal text that reads back to exactly the same float ("0.1", "2.5e-07").
std::string shortestText(float value);
// Fixed point with `decimals` digits after the point, correctly rounded ("1.25", "60.00").
std::string fixedText(double value, int decimals);
// Reads a finite decimal number and nothing else: an optional minus sign, digits with an
// optional point, an optional exponent. No white space, no plus sign, no hexadecimal, no
// infinities or NaN, nothing out of a double's range.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace engine
