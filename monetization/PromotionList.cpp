/*
 * Turns key and value markup into a map in three passes: split cuts the text at opening tags,
 * parse sorts the pieces into keys and values by the closing tags they hold, and the two lists are
 * then joined by index. The pieces are views into the input text, and strings are copied out only
 * when a key or value is trimmed.
 */
#include "monetization/PromotionList.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string trim(std::string_view s) {
    size_t first = s.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(kWhiteSpace);
    return std::string(s.substr(first, last - first + 1));
}

// `what` must not be empty, or the search would find it at the same place for ever.
std::string removeAll(std::string_view s, std::string_view what) {
    std::string out;
    out.reserve(s.size());
    size_t from = 0;
    for (size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, from)) {
        out.append(s.substr(from, at - from));
        from = at + what.size();
    }
    out.append(s.substr(from));
    return out;
}

// Splits at every separator, keeping empty pieces; at a position where several could
// start, the first of the list wins (none of the three is a prefix of another).
std::vector<std::string_view> split(std::string_view text) {
    static constexpr std::string_view separators[] = {"<key>", "<string>", "<integer>"};
    std::vector<std::string_view> pieces;
    size_t start = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = text.find('<', at);
        if (next == std::string_view::npos) break;
        bool matched = false;
        for (std::string_view sep : separators)
            if (text.compare(next, sep.size(), sep) == 0) {
                // "<key>A</key><string>b</string>" gives "", "A</key>" and "b</string>"; the text
                // before the first separator is a piece too.
                pieces.push_back(text.substr(start, next - start));
                start = at = next + sep.size();
                matched = true;
                break;
            }
        // This "<" opens no separator, for instance a closing tag. It stays in the piece and the
        // search goes on one character later.
        if (!matched) at = next + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The value a piece carries for the closing tag `close`, if any.
std::optional<std::string> valueOf(std::string_view piece, std::string_view close) {
    // The last piece has the list's closing markup behind its value, so it is cut instead of
    // having one tag removed: "5</integer></dict>" gives "5". A bare "</string></dict>" gives no
    // value, while a bare "</string>" elsewhere gives an empty one, which still takes its place in
    // the pairing.
    if (piece.find("</dict>") != std::string_view::npos) {
        size_t end = piece.find("</");
        if (end == 0) return std::nullopt;
        return trim(piece.substr(0, end));
    }
    return trim(removeAll(piece, close));
}

}  // namespace

std::optional<PromotionList::Dictionary> PromotionList::parse(const std::string& xmlFile) {
    std::vector<std::string> keys;
    std::vector<std::string> values;
    for (std::string_view piece : split(xmlFile)) {
        if (piece.find("</key>") != std::string_view::npos) keys.push_back(trim(removeAll(piece, "</key>")));
        std::optional<std::string> value;
        if (piece.find("</string>") != std::string_view::npos)
            value = valueOf(piece, "</string>");
        else if (piece.find("</integer>") != std::string_view::npos)
            value = valueOf(piece, "</integer>");
        if (value) values.push_back(std::move(*value));
    }
    // This check also keeps values[i] in range in the loop below.
    if (values.size() < keys.size()) return std::nullopt;
    Dictionary dictionary;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!dictionary.emplace(keys[i], values[i]).second) return std::nullopt;
    return dictionary;
}
