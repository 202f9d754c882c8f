// The outline-highlighting effect's data: the constant highlight, its colour and its fade.
#include "engine/highlight.h"

#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

// Setting strength as well skips the fade that update() would otherwise run.
void Outline::constantOnImmediate(const Color& c) {
    constant = true;
    color = c;
    strength = 1;
}

// Strength is left alone, so update() fades in from wherever it stands, even halfway through a
// fade out.
void Outline::constantOn(const Color& c) {
    constant = true;
    color = c;
}

void Outline::constantOff() { constant = false; }

void Outline::constantOffImmediate() {
    constant = false;
    strength = 0;
}

void Outline::update() {
    // With fadeTime 0.5 and a 0.1 s frame the step is 0.2; without a positive fadeTime, 1 covers
    // the whole range at once.
    float step = fadeTime > 0 ? time().unscaledDeltaTime() / fadeTime : 1;
    strength = moveTowards(strength, constant ? 1.0f : 0.0f, step);
}

}  // namespace engine

VORMEL_REGISTER_AS(engine::Outline, Outline) {
    type.field("constant", &engine::Outline::constant);
    type.field("color", &engine::Outline::color);
    type.field("strength", &engine::Outline::strength);
    type.field("fadeTime", &engine::Outline::fadeTime);
}
