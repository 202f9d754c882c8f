// Number formatting and parsing with the game's fixed, culture-free rules.
#include "engine/format.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string toText(int value) { return std::to_string(value); }

std::string formatF1(float value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Step 1: the float's shortest faithful form at 7 significant digits, as decimal text.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    // Parse mantissa digits and exponent from d.dddddde[+-]XX.
    bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
    int exponent = std::atoi(p + 1);
    // value = 0.digits * 10^(exponent + 1); keep an exact decimal (integer part, fraction digits).
    // Step 2: round to one decimal, halves away from zero, on the decimal digits themselves.
    int pointPos = exponent + 1;  // digits before the decimal point
    std::string intPart, fracPart;
    if (pointPos <= 0) {
        intPart = "0";
        fracPart = std::string(-pointPos, '0') + digits;
    } else if (pointPos >= static_cast<int>(digits.size())) {
        intPart = digits + std::string(pointPos - digits.size(), '0');
        fracPart = "";
    } else {
        intPart = digits.substr(0, pointPos);
        fracPart = digits.substr(pointPos);
    }
    fracPart += "00";
    int tenths = fracPart[0] - '0';
    bool roundUp = fracPart[1] >= '5';
    // Add one tenth with carry when rounding up.
    std::string number = intPart + static_cast<char>('0' + tenths);
    if (roundUp) {
        int i = static_cast<int>(number.size()) - 1;
        while (i >= 0) {
            if (number[i] == '9') {
                number[i] = '0';
                --i;
            } else {
                ++number[i];
                break;
            }
        }
        if (i < 0) number.insert(number.begin(), '1');
    }
    std::string whole = number.substr(0, number.size() - 1);
    size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
    std::string out = whole + "." + number.back();
    if (negative && out != "0.0") out = "-" + out;
    return out;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> fields;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            fields.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.push_back(current);
    return fields;
}

std::optional<int> parseInt(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e) return std::nullopt;
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i == e) return std::nullopt;
    for (size_t k = i; k < e; ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
    errno = 0;
    std::string core = text.substr(b, e - b);
    long long v = std::strtoll(core.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// The fewest significant digits that read back to the same float (printf and strtof round
// correctly; 9 digits always do), then written plainly or with an exponent, whichever is
// shorter, plainly on a tie: "90", "0.001", "1e+10", "1.5e-07". No culture (the game never
// sets a locale).
std::string shortestText(float value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buf[48];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    // buf is [-]d[.ddd]e(+|-)XX
    std::string text = buf;
    bool negative = text[0] == '-';
    size_t e = text.find('e');
    std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    std::string sign = negative ? "-" : "";
    std::string scientific = sign;
    scientific.push_back(digits[0]);
    if (digits.size() > 1) scientific.append(".").append(digits, 1, std::string::npos);
    scientific.append(text, e, std::string::npos);
    std::string plain;
    int n = static_cast<int>(digits.size());
    if (exponent >= n - 1) {
        plain = digits + std::string(static_cast<size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        plain = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
    } else {
        plain.assign("0.");
        plain.append(static_cast<size_t>(-exponent - 1), '0');
        plain.append(digits);
    }
    plain.insert(0, sign);
    return plain.size() <= scientific.size() ? plain : scientific;
}

std::string fixedText(double value, int decimals) {
    char buf[400];  // a double's integer part has at most 309 digits
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 60), value);
    return buf;
}

std::optional<double> parseDecimal(std::string_view text) {
    size_t i = 0, n = text.size();
    auto digitsFrom = [&](size_t from) {
        size_t k = from;
        while (k < n && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
        return k;
    };
    if (i < n && text[i] == '-') ++i;
    size_t intEnd = digitsFrom(i);
    size_t mantissaDigits = intEnd - i;
    i = intEnd;
    if (i < n && text[i] == '.') {
        size_t fracEnd = digitsFrom(i + 1);
        mantissaDigits += fracEnd - (i + 1);
        i = fracEnd;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        size_t expEnd = digitsFrom(k);
        if (expEnd == k) return std::nullopt;
        i = expEnd;
    }
    if (i != n) return std::nullopt;
    std::string copy(text);
    errno = 0;
    double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;  // beyond a double
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace engine
