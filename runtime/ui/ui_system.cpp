// Pointer routing: press, drag past the threshold, release over the pressed button.
#include "runtime/ui/ui_system.h"

#include <algorithm>
#include <cstddef>

namespace runtime {

using engine::Vec2;

const UiLayout& UiSystem::layout() {
    layout_.build(world_, screen_);
    return layout_;
}

std::optional<engine::ScreenRect> UiSystem::screenRect(const engine::SceneObject& element) {
    int i = layout().indexOf(element);
    if (i < 0) return std::nullopt;
    return layout_.elements()[i].screen;
}

engine::SceneObject* UiSystem::hitTest(Vec2 screenPoint) {
    int i = layout().hit(screenPoint);
    return i < 0 ? nullptr : layout_.elements()[i].object;
}

void UiSystem::placeAt(engine::SceneObject& element, Vec2 screenPoint) {
    int i = layout().indexOf(element);
    if (i < 0) return;
    const UiElement& e = layout_.elements()[i];
    if (!e.rect || e.parent < 0) return;
    const engine::ScreenRect& parent = layout_.elements()[e.parent].local;
    Vec2 span = parent.size();
    Vec2 aMin = parent.min + e.rect->anchorMin * span;
    Vec2 aMax = parent.min + e.rect->anchorMax * span;
    Vec2 anchorPoint = aMin + (aMax - aMin) * e.rect->pivot;
    e.rect->position = screenPoint / e.scale - anchorPoint;
}

void UiSystem::handlersAt(int index, engine::Button*& button, engine::DragEvents*& drag) const {
    button = nullptr;
    drag = nullptr;
    const auto& all = layout_.elements();
    for (int i = index; i >= 0 && (!button || !drag); i = all[i].parent) {
        if (!button) button = all[i].button;
        if (!drag) drag = all[i].drag;
    }
}

bool UiSystem::shownNow(const Press& p) const {
    return layout_.indexOf(p.element) >= 0 && (!p.button || layout_.shows(p.button)) &&
           (!p.drag || layout_.shows(p.drag));
}

bool UiSystem::holds(const Press& p) {
    layout();
    return shownNow(p);
}

void UiSystem::dropLost() {
    if (presses_.empty()) return;
    layout();
    std::erase_if(presses_, [this](const Press& p) { return !shownNow(p); });
}

bool UiSystem::farFromStart(const Press& p, Vec2 at) const { return glm::length(at - p.start) > kDragThreshold; }

UiSystem::Press* UiSystem::pressOf(int id) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
    return it == presses_.end() ? nullptr : &*it;
}

void UiSystem::frameStep() {
    // The frame's scripts may have hidden or destroyed what a press holds: such a press
    // ends now, so that showing the element again before the release brings nothing back.
    dropLost();
    const std::vector<engine::PointerEvent>& events = input_.pointerEvents();
    for (const engine::PointerEvent& e : events) {
        switch (e.phase) {
            case engine::PointerPhase::Down: down(e); break;
            case engine::PointerPhase::Move: move(e); break;
            case engine::PointerPhase::Up: up(e); break;
        }
    }
    for (size_t i = 0; i < presses_.size();) {
        Press& p = presses_[i];
        if (!p.dragging || !p.moved) {
            ++i;
        } else if (!holds(p)) {  // the handlers of this frame may have hidden it
            presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            p.moved = false;
            p.drag->drag();
            ++i;
        }
    }
}

void UiSystem::down(const engine::PointerEvent& e) {
    if (Press* old = pressOf(e.id)) {  // a lost release: the old press ends without a click
        Press lost = *old;
        presses_.erase(presses_.begin() + (old - presses_.data()));
        if (lost.dragging && holds(lost)) lost.drag->endDrag();
    }
    Press p;
    p.id = e.id;
    p.start = e.position;
    int hit = layout().hit(e.position);
    if (hit < 0) return;
    p.element = layout_.elements()[hit].object;
    handlersAt(hit, p.button, p.drag);
    if (p.button || p.drag) presses_.push_back(p);
}

void UiSystem::move(const engine::PointerEvent& e) {
    Press* p = pressOf(e.id);
    if (!p) return;
    if (!holds(*p)) {
        presses_.erase(presses_.begin() + (p - presses_.data()));
        return;
    }
    if (!p->dragging && p->drag && farFromStart(*p, e.position)) {
        p->dragging = p->dragged = true;
        p->drag->beginDrag();
        p = pressOf(e.id);  // the handlers may have pressed or released
        if (!p) return;
    }
    if (p->dragging) p->moved = true;
}

void UiSystem::up(const engine::PointerEvent& e) {
    Press* found = pressOf(e.id);
    if (!found) return;
    Press p = *found;
    presses_.erase(presses_.begin() + (found - presses_.data()));
    if (!holds(p)) return;
    if (!p.dragging && p.drag && farFromStart(p, e.position)) {
        // Released far from the press with no move between: a drag all the same.
        p.dragging = p.dragged = p.moved = true;
        p.drag->beginDrag();
    }
    if (p.dragging) {
        if (p.moved && holds(p)) p.drag->drag();
        if (holds(p)) p.drag->endDrag();
    }
    if (p.dragged || !p.button) return;
    engine::Button* over = nullptr;
    engine::DragEvents* unused = nullptr;
    int hit = layout().hit(e.position);
    if (hit >= 0) handlersAt(hit, over, unused);
    if (over == p.button) p.button->click();
}

}  // namespace runtime
