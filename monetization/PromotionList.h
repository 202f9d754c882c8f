// The key and value lists the publisher serves (the promotion list, the rating list), in
// property-list markup, read in the game's own plain way (no markup library): the text is
// split at every "<key>", "<string>" and "<integer>"; a piece holding "</key>" gives a key,
// a piece holding "</string>" or "</integer>" gives a value (for the piece that also holds
// "</dict>", only the text before its first "</", and nothing when "</" opens the piece);
// keys pair with values by position. A repeated key or fewer values than keys fail the
// parse: nothing comes back. Values beyond the keys are ignored; integer values stay text.
// Pure standard C++: no engine, no state (the fuzz target builds it alone).
#pragma once

#include <map>
#include <optional>
#include <string>

class PromotionList {
public:
    using Dictionary = std::map<std::string, std::string>;
    static std::optional<Dictionary> parse(const std::string& xmlFile);
};
