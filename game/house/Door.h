// A hinged door that swings about the world's vertical axis between its closed and open
// rotations, eased in and out, in 1/Speed seconds per movement. A door whose pivot lies at
// its centre hangs on a created "hinge" object at one of its edges. Doors never move by
// themselves: the player's interaction and Vormel's door ray start `Move` on a component
// of their own. Every door but the main door is tagged "Door".
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/reflect.h"
#include "engine/sequence.h"

enum class SideOfRotation : int { Left = 0, Right = 1 };
enum class TypeOfHinge : int { Centered = 0, CorrectlyPositioned = 1 };
enum class PositionOfHinge : int { Left = 0, Right = 1 };

namespace door_detail {
// The enumerations read from a scene as their number or their member's name.
template <class E>
struct EnumCodec {
    static std::string read(E& out, const engine::Value& v, const char* first, const char* second) {
        if (v.isInt() && (v.asInt() == 0 || v.asInt() == 1)) {
            out = static_cast<E>(v.asInt());
            return "";
        }
        if (v.isText() && (v.asText() == first || v.asText() == second)) {
            out = static_cast<E>(v.asText() == first ? 0 : 1);
            return "";
        }
        return std::string("expected ") + first + " (0) or " + second + " (1), got " + v.describe();
    }
};
}  // namespace door_detail

template <>
struct engine::Codec<SideOfRotation> {
    static std::string kind() { return "side of rotation"; }
    static std::string read(SideOfRotation& o, const Value& v, Resolver&) {
        return door_detail::EnumCodec<SideOfRotation>::read(o, v, "Left", "Right");
    }
    static Value write(const SideOfRotation& s) { return Value(static_cast<int>(s)); }
};
template <>
struct engine::Codec<TypeOfHinge> {
    static std::string kind() { return "type of hinge"; }
    static std::string read(TypeOfHinge& o, const Value& v, Resolver&) {
        return door_detail::EnumCodec<TypeOfHinge>::read(o, v, "Centered", "CorrectlyPositioned");
    }
    static Value write(const TypeOfHinge& s) { return Value(static_cast<int>(s)); }
};
template <>
struct engine::Codec<PositionOfHinge> {
    static std::string kind() { return "position of hinge"; }
    static std::string read(PositionOfHinge& o, const Value& v, Resolver&) {
        return door_detail::EnumCodec<PositionOfHinge>::read(o, v, "Left", "Right");
    }
    static Value write(const PositionOfHinge& s) { return Value(static_cast<int>(s)); }
};

class Door : public engine::Component {
public:
    float InitialAngle = 0;    // degrees: the closed door stands at yaw minus this
    float RotationAngle = 90;  // degrees from closed to open
    SideOfRotation RotationSide = SideOfRotation::Left;
    float Speed = 3;        // movements per second; 0 or less swings in one frame
    int TimesMoveable = 0;  // movements in all; 0 means no limit
    TypeOfHinge HingeType = TypeOfHinge::Centered;
    PositionOfHinge HingePosition = PositionOfHinge::Left;
    bool VisualizeHinge = false;
    engine::Color HingeColor{1, 0.92156863f, 0.015686275f, 1};

    int TimesRotated = 0;
    bool RotationPending = false;
    engine::Quat InitialRot{1, 0, 0, 0};
    engine::Quat FinalRot{1, 0, 0, 0};
    int State = 0;  // 0: the next movement heads for FinalRot; 1: for InitialRot
    engine::SceneObject* hinge = nullptr;
    engine::Quat RotationOffset{1, 0, 0, 0};

    void start() override;
    // One movement to the other end rotation; started by the caller on its own component.
    engine::Sequence Move();

    // The eased fraction of a movement: 3p^2 - 2p^3.
    static float curveValue(float p) { return p * p * (3 - 2 * p); }
};
