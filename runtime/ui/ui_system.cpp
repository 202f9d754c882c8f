// Pointer routing: who owns a press, drags past the threshold, the release over the
// pressed button, and the keys that click buttons.
#include "runtime/ui/ui_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/reflect.h"

namespace runtime {

using engine::Vec2;

namespace {

bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void UiSystem::setSafeInsets(float left, float right, float bottom, float top) {
    float v[4] = {left, right, bottom, top};
    for (int i = 0; i < 4; ++i) insets_[i] = std::isfinite(v[i]) ? std::max(0.0f, v[i]) : 0.0f;
}

engine::ScreenRect UiSystem::safeArea() const {
    engine::ScreenRect r{Vec2(insets_[0], insets_[2]), screen_ - Vec2(insets_[1], insets_[3])};
    // Margins that leave too little are no margins.
    if (r.size().x < 0.5f * screen_.x || r.size().y < 0.5f * screen_.y) return engine::ScreenRect{Vec2(0), screen_};
    return r;
}

void UiSystem::build(UiLayout& layout) {
    layout.build(world_, screen_, safeArea());
    ++layouts_;
}

const UiLayout& UiSystem::layout() {
    build(live_);
    return live_;
}

std::optional<engine::ScreenRect> UiSystem::screenRect(const engine::SceneObject& element) {
    int i = layout().indexOf(element);
    if (i < 0) return std::nullopt;
    return live_.elements()[i].screen;
}

std::optional<engine::ScreenRect> UiSystem::frameRect(const engine::SceneObject& element) {
    if (!frameBuilt_) return screenRect(element);
    int i = frame_.indexOf(element);
    if (i < 0) return std::nullopt;
    return frame_.elements()[i].screen;
}

engine::SceneObject* UiSystem::hitTest(Vec2 screenPoint) {
    int i = layout().hit(screenPoint);
    return i < 0 ? nullptr : live_.elements()[i].object;
}

void UiSystem::placeAt(engine::SceneObject& element, Vec2 screenPoint) {
    int i = layout().indexOf(element);
    if (i < 0) return;
    const UiElement& e = live_.elements()[i];
    if (!e.rect || e.parent < 0) return;
    const engine::ScreenRect& parent = live_.elements()[e.parent].local;
    Vec2 span = parent.size();
    Vec2 aMin = parent.min + e.rect->anchorMin * span;
    Vec2 aMax = parent.min + e.rect->anchorMax * span;
    Vec2 anchorPoint = aMin + (aMax - aMin) * e.rect->pivot;
    e.rect->position = screenPoint / e.scale - anchorPoint;
}

void UiSystem::handlersAt(const UiLayout& layout, int index, engine::Button*& button, engine::DragEvents*& drag) const {
    button = nullptr;
    drag = nullptr;
    const auto& all = layout.elements();
    for (int i = index; i >= 0 && (!button || !drag); i = all[i].parent) {
        if (!button) button = all[i].button;
        if (!drag) drag = all[i].drag;
    }
}

bool UiSystem::inOverlay(int index) const {
    if (!overlayType_) return false;
    const auto& all = frame_.elements();
    for (int i = index; i >= 0; i = all[i].parent)
        for (const auto& c : all[i].object->components())
            if (c->typeInfo() == overlayType_ && c->enabled()) return true;
    return false;
}

bool UiSystem::holds(const Press& p) {
    if (!p.element || p.element->destroyed() || !p.element->activeInHierarchy()) return false;
    // Once a drag, the press belongs to its drag events: a button disabled by the drag's
    // handlers (so that the drag clicks nothing) does not end it.
    return (p.dragging || !p.button || p.button->isActiveAndEnabled()) && (!p.drag || p.drag->isActiveAndEnabled());
}

void UiSystem::dropLost() {
    std::erase_if(presses_, [this](const Press& p) {
        return frame_.indexOf(p.element) < 0 || (p.button && !p.dragging && !frame_.shows(p.button)) ||
               (p.drag && !frame_.shows(p.drag));
    });
}

bool UiSystem::farFromStart(const Press& p, Vec2 at) const { return glm::length(at - p.start) > kDragThreshold; }

UiSystem::Press* UiSystem::pressOf(int id) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
    return it == presses_.end() ? nullptr : &*it;
}

bool UiSystem::claimed(int id) const { return std::find(claimed_.begin(), claimed_.end(), id) != claimed_.end(); }

void UiSystem::sceneUnloading() {
    presses_.clear();
    routes_.clear();
    claimed_.clear();
    shortcutOwners_.clear();
    focus_ = nullptr;
    submitted_ = nullptr;
    frame_ = UiLayout{};
    frameBuilt_ = false;
}

void UiSystem::beginFrame() {
    input_.beginFrame();
    turn_.update(world_, screen_);
    if (!overlayType_) overlayType_ = engine::Registry::instance().find("TouchControls");
    // A frame without pointer events, keys for buttons or presses in progress routes nothing.
    frameBuilt_ = !input_.pointerEvents().empty() || !input_.shortcuts().empty() || !presses_.empty() ||
                  !input_.navigation().empty() || focus_;
    if (!frameBuilt_) {
        routes_.clear();
        return;
    }
    build(frame_);
    // Scripts between the frames may have hidden or destroyed what a press holds: such a
    // press ends now, so that showing the element again before the release brings nothing back.
    dropLost();
    route();
    findShortcutOwners();
    navigate();
}

// Who owns each press, on the frame's layout; the overlay reads what is left.
void UiSystem::route() {
    const std::vector<engine::PointerEvent>& events = input_.pointerEvents();
    routes_.assign(events.size(), Route{});
    for (size_t i = 0; i < events.size(); ++i) {
        const engine::PointerEvent& e = events[i];
        Route& r = routes_[i];
        if (e.phase == engine::PointerPhase::Down) {
            std::erase(claimed_, e.id);  // a lost release
            int hit = frame_.hit(e.position);
            if (hit >= 0) {
                r.element = frame_.elements()[hit].object;
                handlersAt(frame_, hit, r.button, r.drag);
                // A button or drag events take it; any other element that stops the
                // pointer is a panel and keeps it from the overlay, unless it is the overlay's.
                if (r.button || r.drag || !inOverlay(hit)) claimed_.push_back(e.id);
            }
        } else if (e.phase == engine::PointerPhase::Up) {
            int hit = frame_.hit(e.position);
            engine::DragEvents* unused = nullptr;
            if (hit >= 0) handlersAt(frame_, hit, r.button, unused);
        }
        if (claimed(e.id)) input_.markTakenByUi(i);
        if (e.phase == engine::PointerPhase::Up) std::erase(claimed_, e.id);
    }
}

void UiSystem::frameStep() {
    const std::vector<engine::PointerEvent>& events = input_.pointerEvents();
    for (size_t i = 0; i < events.size() && i < routes_.size(); ++i) {
        const engine::PointerEvent& e = events[i];
        switch (e.phase) {
            case engine::PointerPhase::Down: down(e, routes_[i]); break;
            case engine::PointerPhase::Move: move(e); break;
            case engine::PointerPhase::Up: up(e, routes_[i]); break;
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
    pressShortcuts();
    if (engine::Button* b = submitted_) {
        submitted_ = nullptr;
        if (frame_.shows(b) && b->interactable && b->isActiveAndEnabled() && !b->sceneObject().destroyed()) b->click();
    }
    routes_.clear();
}

void UiSystem::down(const engine::PointerEvent& e, const Route& r) {
    if (Press* old = pressOf(e.id)) {  // a lost release: the old press ends without a click
        Press lost = *old;
        presses_.erase(presses_.begin() + (old - presses_.data()));
        if (lost.dragging && holds(lost)) lost.drag->endDrag();
    }
    if (!r.element || (!r.button && !r.drag)) return;
    Press p;
    p.id = e.id;
    p.start = e.position;
    p.element = r.element;
    p.button = r.button;
    p.drag = r.drag;
    presses_.push_back(p);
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

void UiSystem::up(const engine::PointerEvent& e, const Route& r) {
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
    if (r.button == p.button) p.button->click();
}

// Each key press belongs to the top-most button of the frame's layout that carries it and
// is shown, interactable and not covered by a panel that stops the pointer: a key is
// consumed by its first owner, so the back key that closes an ad is no back key for the
// menu under it.
void UiSystem::findShortcutOwners() {
    shortcutOwners_.clear();
    for (const std::string& key : input_.shortcuts()) {
        engine::Button* owner = nullptr;
        const auto& all = frame_.elements();
        for (size_t i = all.size(); i-- > 0 && !owner;) {
            engine::Button* b = all[i].button;
            if (!b || b->shortcut.empty() || !sameKey(b->shortcut, key)) continue;
            if (!b->interactable || !b->isActiveAndEnabled() || all[i].object->destroyed()) continue;
            if (!reachable(static_cast<int>(i))) continue;
            owner = b;
        }
        shortcutOwners_.push_back(owner);
        if (owner) input_.takeKeyOfShortcut(key);
    }
}

bool UiSystem::reachable(int index) const {
    const auto& all = frame_.elements();
    int hit = frame_.hit(all[index].screen.centre());
    if (hit < 0 || inOverlay(hit)) return true;
    for (int i = hit; i >= 0; i = all[i].parent)
        if (i == index) return true;
    return false;
}

std::vector<int> UiSystem::focusable() const {
    std::vector<int> out;
    const auto& all = frame_.elements();
    for (size_t i = 0; i < all.size(); ++i) {
        const UiElement& e = all[i];
        if (!e.button || !e.button->interactable || !e.button->isActiveAndEnabled() || e.object->destroyed()) continue;
        engine::Vec2 c = e.screen.centre();
        if (e.screen.size().x <= 0 || e.screen.size().y <= 0 || c.x < 0 || c.y < 0 || c.x > screen_.x || c.y > screen_.y)
            continue;
        if (inOverlay(static_cast<int>(i)) || !reachable(static_cast<int>(i))) continue;
        out.push_back(static_cast<int>(i));
    }
    return out;
}

void UiSystem::navigate() {
    submitted_ = nullptr;
    const std::vector<engine::Vec2>& moves = input_.navigation();
    if (moves.empty() && !focus_) return;
    std::vector<int> can = focusable();
    const auto& all = frame_.elements();
    int at = -1;
    for (int i : can)
        if (all[i].object == focus_) at = i;
    if (at < 0) focus_ = nullptr;  // hidden, covered or gone
    for (engine::Vec2 d : moves) {
        if (at < 0) {
            // The top-left button: the highest row, then the leftmost in it.
            for (int i : can) {
                engine::Vec2 c = all[i].screen.centre(), best = at < 0 ? c : all[at].screen.centre();
                float row = 0.5f * all[i].screen.size().y;
                if (at < 0 || c.y > best.y + row || (std::fabs(c.y - best.y) <= row && c.x < best.x)) at = i;
            }
            if (at >= 0) focus_ = all[at].object;
            continue;
        }
        if (d.x == 0 && d.y == 0) {
            submitted_ = all[at].button;
            continue;
        }
        engine::Vec2 dir = glm::normalize(d), from = all[at].screen.centre();
        int best = -1;
        float bestScore = 0;
        for (int i : can) {
            if (i == at) continue;
            engine::Vec2 v = all[i].screen.centre() - from;
            float along = glm::dot(v, dir);
            if (along <= 1) continue;
            float across = std::fabs(v.x * dir.y - v.y * dir.x);
            float score = along + 2 * across;
            if (best < 0 || score < bestScore) best = i, bestScore = score;
        }
        if (best >= 0) at = best, focus_ = all[best].object;
    }
}

std::optional<engine::ScreenRect> UiSystem::focusRect() const {
    if (!focus_ || input_.lastDevice() != engine::InputDevice::Gamepad) return std::nullopt;
    int i = frame_.indexOf(focus_);
    if (i < 0) return std::nullopt;
    return frame_.elements()[i].screen;
}

// The owners found at the frame's start click, when still shown and interactable.
void UiSystem::pressShortcuts() {
    for (engine::Button* b : shortcutOwners_)
        if (b && frame_.shows(b) && b->interactable && b->isActiveAndEnabled() && !b->sceneObject().destroyed()) b->click();
    shortcutOwners_.clear();
}

}  // namespace runtime
