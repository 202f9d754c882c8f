#include "game/house/Door.h"

#include <cmath>

#include "engine/object.h"
#include "engine/time.h"
#include "engine/world.h"

namespace {
engine::Quat yaw(float degrees) { return engine::euler(0, degrees, 0); }
}  // namespace

void Door::start() {
    engine::SceneObject& door = sceneObject();
    if (!door.compareTag("MainDoor")) door.setTag("Door");
    RotationOffset = door.rotation();
    if (HingeType == TypeOfHinge::CorrectlyPositioned) return;

    hinge = world().createObject("hinge");
    float theta = door.eulerAngles().y;
    float a = std::cos(theta * 3.1415927f / 180), b = std::sin(theta * 3.1415927f / 180);
    engine::Vec3 p = door.position();
    engine::Vec3 s = door.localScale();
    float hx = s.x * 0.5f, hz = s.z * 0.5f;
    float x, z;
    bool alongX = s.x > s.z;
    if (HingePosition == PositionOfHinge::Left) {
        x = alongX ? p.x - a * hx : p.x + b * hz;
        z = alongX ? p.z + b * hx : p.z + a * hz;
    } else {
        x = alongX ? p.x + a * hx : p.x - b * hz;
        z = alongX ? p.z - b * hx : p.z - a * hz;
    }
    engine::Vec3 pivot(x, p.y, z);
    hinge->setPosition(pivot);
    door.setParent(hinge, true);
    engine::Vec3 local = door.localEulerAngles();
    hinge->setLocalEulerAngles(engine::Vec3(local.x, -InitialAngle, local.z));

    if (VisualizeHinge) {
        // The marker at the pivot, a quarter metre on each side. The engine has no renderer
        // and no primitives yet, so the marker is an empty object named "Cube" with the
        // cube's place and scale and no collider: nothing draws it and no ray meets it.
        // HingeColor stays a scene field for the developer window's marker colour.
        engine::SceneObject* cube = world().createObject("Cube");
        cube->setPosition(pivot);
        cube->setLocalScale(engine::Vec3(0.25f));
    }
}

engine::Sequence Door::Move() {
    RotationPending = true;
    float TimeProgression = 0;
    engine::SceneObject* t = &sceneObject();
    InitialRot = yaw(-InitialAngle);
    FinalRot = RotationSide == SideOfRotation::Left ? yaw(-InitialAngle - RotationAngle) : yaw(RotationAngle - InitialAngle);
    if (HingeType == TypeOfHinge::Centered && hinge) {
        t = hinge;
        RotationOffset = engine::identityRotation();
    }
    if (TimesMoveable != 0 && TimesRotated >= TimesMoveable) {
        RotationPending = false;
        co_return;
    }
    engine::Quat toOpen = FinalRot * RotationOffset;      // RotationOffset, then FinalRot
    engine::Quat toClosed = InitialRot * RotationOffset;  // RotationOffset, then InitialRot
    if (engine::sameRotation(t->rotation(), State == 0 ? toOpen : toClosed)) State = State == 0 ? 1 : 0;
    engine::Quat FinalRotation = State == 1 ? toClosed : toOpen;

    if (Speed <= 0) {
        // No time to swing in: the door lands at once and the movement ends a frame later.
        t->setRotation(FinalRotation);
        co_await engine::nextFrame();
    } else {
        float duration = 1 / Speed;
        while (TimeProgression <= duration) {
            TimeProgression += time().deltaTime();
            float RotationProgression = engine::clamp01(TimeProgression / duration);
            float RotationCurveValue = curveValue(RotationProgression);
            t->setRotation(engine::lerp(t->rotation(), FinalRotation, RotationCurveValue));
            co_await engine::nextFrame();
        }
    }
    if (TimesMoveable != 0)
        TimesRotated += 1;
    else
        TimesRotated = 0;
    RotationPending = false;
}

VORMEL_REGISTER(Door) {
    type.field("InitialAngle", &Door::InitialAngle);
    type.field("RotationAngle", &Door::RotationAngle);
    type.field("RotationSide", &Door::RotationSide);
    type.field("Speed", &Door::Speed);
    type.field("TimesMoveable", &Door::TimesMoveable);
    type.field("HingeType", &Door::HingeType);
    type.field("HingePosition", &Door::HingePosition);
    type.field("VisualizeHinge", &Door::VisualizeHinge);
    type.field("HingeColor", &Door::HingeColor);
    type.state("TimesRotated", &Door::TimesRotated);
    type.state("RotationPending", &Door::RotationPending);
    type.state("State", &Door::State);
    type.state("hinge", &Door::hinge);
    type.method("Move", &Door::Move);
}
