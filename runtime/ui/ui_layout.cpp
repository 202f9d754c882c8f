// Layout of the canvases: each element's rectangle from its anchors, pivot, size and
// position inside its parent's, the way a designer places them.
#include "runtime/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect.h"

namespace runtime {

using engine::ScreenRect;
using engine::Vec2;

namespace {

// Flattens the world's canvases into one list of rectangles, in canvas units and in pixels. build
// collects the outermost canvases and sorts them, then addChildren walks each tree depth first,
// placing a child inside its parent's rectangle. Parents therefore come before their children and
// later entries lie on top, an order that hit depends on. Elements point at scene objects without
// owning them, and an index is good only until the next build.
struct KnownTypes {
    const engine::TypeInfo* canvas = engine::Registry::instance().find(typeid(engine::Canvas));
    const engine::TypeInfo* rect = engine::Registry::instance().find(typeid(engine::RectTransform));
    const engine::TypeInfo* image = engine::Registry::instance().find(typeid(engine::Image));
    const engine::TypeInfo* label = engine::Registry::instance().find(typeid(engine::Label));
    const engine::TypeInfo* button = engine::Registry::instance().find(typeid(engine::Button));
    const engine::TypeInfo* drag = engine::Registry::instance().find(typeid(engine::DragEvents));
};

// The registry is searched once, at the first call, and the answers are kept for the whole run, so
// the UI types must be registered by then.
const KnownTypes& known() {
    static const KnownTypes types;
    return types;
}

engine::Canvas* canvasOf(const engine::SceneObject& o) {
    for (auto& c : o.components())
        if (c->typeInfo() == known().canvas && c->enabled()) return static_cast<engine::Canvas*>(c.get());
    return nullptr;
}

void findCanvases(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    // The search stops at the first enabled canvas on a branch. A canvas nested below it is laid
    // out as a plain element of the outer one, and its own scale and sort order are not used.
    if (canvasOf(o)) {
        out.push_back(&o);
        return;
    }
    for (engine::SceneObject* child : o.children()) findCanvases(*child, out);
}

}  // namespace

float UiLayout::canvasScale(const engine::Canvas& canvas, Vec2 screen) {
    Vec2 ref = canvas.referenceResolution;
    // Sizes of zero or less have no usable ratio or logarithm; a scale of 1 also keeps the
    // divisions in build finite.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    if (canvas.fit) return std::min(screen.x / ref.x, screen.y / ref.y);
    float m = std::clamp(canvas.match, 0.0f, 1.0f);
    float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    // Blending logarithms makes doubling one side and halving the other cancel out: a 1000 x 1000
    // reference on a 2000 x 500 screen with match 0.5 gives logs 1 and -1, so the scale is 1,
    // where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

ScreenRect UiLayout::place(const engine::RectTransform* rect, const ScreenRect& parent) {
    if (!rect) return parent;
    Vec2 span = parent.size();
    Vec2 aMin = parent.min + rect->anchorMin * span;
    Vec2 aMax = parent.min + rect->anchorMax * span;
    // The size is added to the span between the anchors. In a parent 100 wide, anchors 0 and 1
    // with size -20 give 80; with pivot 0.5 and position 0 the element runs from 10 to 90.
    Vec2 size = (aMax - aMin) + rect->size;
    Vec2 pivotAt = aMin + (aMax - aMin) * rect->pivot + rect->position;
    ScreenRect r;
    r.min = pivotAt - size * rect->pivot;
    r.max = r.min + size;
    return r;
}

void UiLayout::build(engine::World& world, Vec2 screen, ScreenRect safe) {
    if (safe.size().x <= 0 || safe.size().y <= 0) safe = ScreenRect{Vec2(0, 0), screen};
    elements_.clear();
    std::vector<engine::SceneObject*> roots;
    for (engine::SceneObject* r : world.roots()) findCanvases(*r, roots);
    canvases_.clear();
    for (size_t i = 0; i < roots.size(); ++i) canvases_.push_back(CanvasRoot{roots[i], canvasOf(*roots[i]), i});
    // The sort must be stable: canvases with equal sortOrder keep their tree order, so the later
    // one is drawn on top.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const CanvasRoot& a, const CanvasRoot& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
    for (const CanvasRoot& c : canvases_) {
        ScreenRect area = c.canvas->fit ? safe : ScreenRect{Vec2(0, 0), screen};
        float scale = canvasScale(*c.canvas, area.size());
        UiElement root;
        root.object = c.object;
        // The canvas units keep the area's offset, so scaling alone leads back to pixels for every
        // descendant. With a safe area starting at 100 and scale 2, the root starts at 50, and a
        // child at 60 lands on pixel 120.
        root.local = ScreenRect{area.min / scale, area.max / scale};
        root.screen = area;
        root.scale = scale;
        elements_.push_back(root);
        // The parent goes along as an index because the list grows during the walk, and a pointer
        // into it could be left dangling.
        addChildren(*c.object, static_cast<int>(elements_.size()) - 1, scale);
    }
}

void UiLayout::addChildren(engine::SceneObject& object, int parentIndex, float scale) {
    const KnownTypes& k = known();
    for (engine::SceneObject* child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        UiElement e;
        e.object = child;
        e.parent = parentIndex;
        e.scale = scale;
        for (auto& c : child->components()) {
            const engine::TypeInfo* t = c->typeInfo();
            engine::Component* p = c.get();
            if (t == k.rect)
                e.rect = static_cast<engine::RectTransform*>(p);
            else if (t == k.image)
                e.image = static_cast<engine::Image*>(p);
            else if (t == k.label)
                e.label = static_cast<engine::Label*>(p);
            else if (t == k.button && p->enabled())
                e.button = static_cast<engine::Button*>(p);
            else if (t == k.drag && p->enabled())
                e.drag = static_cast<engine::DragEvents*>(p);
        }
        e.takesPointer = (e.image && e.image->enabled() && e.image->raycastTarget) ||
                         (e.label && e.label->enabled() && e.label->raycastTarget) || e.button || e.drag;
        e.local = place(e.rect, elements_[parentIndex].local);
        e.screen = ScreenRect{e.local.min * scale, e.local.max * scale};
        elements_.push_back(e);
        addChildren(*child, static_cast<int>(elements_.size()) - 1, scale);
    }
}

int UiLayout::indexOf(const engine::SceneObject* object) const {
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].object == object) return static_cast<int>(i);
    return -1;
}

bool UiLayout::shows(const engine::Component* component) const {
    if (!component) return false;
    for (const UiElement& e : elements_)
        if (e.button == component || e.drag == component) return true;
    return false;
}

int UiLayout::hit(Vec2 p) const {
    // Going backwards finds the top-most element first, a child before its parent. Parents do not
    // clip: a child reaching outside its parent is still hit there.
    for (size_t i = elements_.size(); i-- > 0;)
        if (elements_[i].takesPointer && elements_[i].screen.contains(p)) return static_cast<int>(i);
    return -1;
}

}  // namespace runtime
