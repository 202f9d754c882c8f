// Label: the text of an element, and how scenes name its alignment.
#include <array>
#include <utility>

#include "engine/ui.h"

namespace engine {

namespace {
// Gives the nine text alignments their scene names and registers the label's fields. One table
// serves both directions, searched by name when reading and by value when writing, so each name
// written can be read back.
constexpr std::array<std::pair<const char*, TextAlignment>, 9> kAlignments{{
    {"upperLeft", TextAlignment::UpperLeft},
    {"upperCenter", TextAlignment::UpperCenter},
    {"upperRight", TextAlignment::UpperRight},
    {"middleLeft", TextAlignment::MiddleLeft},
    {"middleCenter", TextAlignment::MiddleCenter},
    {"middleRight", TextAlignment::MiddleRight},
    {"lowerLeft", TextAlignment::LowerLeft},
    {"lowerCenter", TextAlignment::LowerCenter},
    {"lowerRight", TextAlignment::LowerRight},
}};
}  // namespace

std::string Codec<TextAlignment>::read(TextAlignment& out, const Value& v, Resolver&) {
    // The match is exact, case included: "UpperLeft" is refused. A value that is not text ends in
    // the same error as an unknown name, and the output stays untouched.
    if (v.isText())
        for (auto& [name, a] : kAlignments)
            if (v.asText() == name) {
                out = a;
                return "";
            }
    return "expected " + kind() + ", got " + v.describe();
}

Value Codec<TextAlignment>::write(const TextAlignment& a) {
    for (auto& [name, x] : kAlignments)
        if (x == a) return Value(name);
    // Reached only by a value the table does not list; the name written is still one that reading
    // accepts.
    return Value("middleCenter");
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::Label, Label) {
    type.field("text", &engine::Label::text);
    type.field("fontSize", &engine::Label::fontSize);
    type.field("color", &engine::Label::color);
    type.field("alignment", &engine::Label::alignment);
    type.field("bold", &engine::Label::bold);
    type.field("raycastTarget", &engine::Label::raycastTarget);
}
