// Pointer routing: press, drag past the threshold, release over the pressed button.
#include "runtime/ui/ui_system.h"

#include <algorithm>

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

void UiSystem::refresh(Press& p) {
    layout();
    if (!layout_.shows(p.button)) p.button = nullptr;
    if (!layout_.shows(p.drag)) {
        p.drag = nullptr;
        p.dragging = false;
    }
}

UiSystem::Press* UiSystem::pressOf(int id) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
    return it == presses_.end() ? nullptr : &*it;
}

void UiSystem::frameStep() {
    const std::vector<engine::PointerEvent>& events = input_.pointerEvents();
    for (const engine::PointerEvent& e : events) {
        switch (e.phase) {
            case engine::PointerPhase::Down: down(e); break;
            case engine::PointerPhase::Move: move(e); break;
            case engine::PointerPhase::Up: up(e); break;
        }
    }
    for (size_t i = 0; i < presses_.size(); ++i) {
        Press& p = presses_[i];
        if (!p.dragging || !p.moved) continue;
        refresh(p);
        p.moved = false;
        if (p.dragging) p.drag->drag();
    }
}

void UiSystem::down(const engine::PointerEvent& e) {
    if (Press* old = pressOf(e.id)) {  // a lost release: the old press ends without a click
        Press lost = *old;
        presses_.erase(presses_.begin() + (old - presses_.data()));
        refresh(lost);
        if (lost.dragging) lost.drag->endDrag();
    }
    Press p;
    p.id = e.id;
    p.start = e.position;
    int hit = layout().hit(e.position);
    if (hit < 0) return;
    handlersAt(hit, p.button, p.drag);
    if (p.button || p.drag) presses_.push_back(p);
}

void UiSystem::move(const engine::PointerEvent& e) {
    Press* p = pressOf(e.id);
    if (!p) return;
    if (!p->dragging && p->drag && glm::length(e.position - p->start) > kDragThreshold) {
        refresh(*p);
        if (!p->drag) return;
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
    refresh(p);
    if (p.dragging) {
        if (p.moved) p.drag->drag();
        p.drag->endDrag();
    }
    if (p.dragged || !p.button) return;
    engine::Button* over = nullptr;
    engine::DragEvents* unused = nullptr;
    int hit = layout().hit(e.position);
    if (hit >= 0) handlersAt(hit, over, unused);
    if (over == p.button) p.button->click();
}

}  // namespace runtime
