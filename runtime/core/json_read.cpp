// JSON text through nlohmann-json behind the depth scan (see the header).
#include "runtime/core/json_read.h"

namespace runtime {

// Reads JSON text in two steps: a linear scan of the brackets may refuse the text, and after that
// the library parses it. Refusals and parse exceptions both end as a message in `why`, with byte
// offsets turned into a line and column by a walk from the start. Columns count bytes, so a
// two-byte UTF-8 character moves the column by two.
std::string positionInText(const std::string& text, size_t byteOffset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byteOffset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<size_t> jsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // In "a\"[" the escaped quote does not end the string, so the bracket after it is
            // still text and adds no depth.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer leaves the depth at 0; a negative depth would let later nesting pass
            // the limit.
            --depth;
        }
    }
    return std::nullopt;
}

std::string jsonDepthProblem(const std::string& text, int maxDepth) {
    std::optional<size_t> at = jsonTooDeepAt(text, maxDepth);
    if (!at) return "";
    return "nested more than " + std::to_string(maxDepth) + " levels deep at " + positionInText(text, *at);
}

bool parseJson(const std::string& text, nlohmann::json& out, std::string& why,
               const nlohmann::json::parser_callback_t& callback) {
    if (std::string deep = jsonDepthProblem(text); !deep.empty()) {
        why = std::move(deep);
        return false;
    }
    try {
        out = nlohmann::json::parse(text, callback);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1 and positionInText from 0: byte 5 becomes offset 4,
        // column 5 on the first line.
        why = "syntax error at " + positionInText(text, e.byte > 0 ? e.byte - 1 : 0);
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A callback's own refusal (such as a key given twice) comes through here.
        why = e.what();
        return false;
    }
    return true;
}

}  // namespace runtime
