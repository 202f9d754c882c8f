// What a player would see wrong in a laid-out screen: two visible buttons, labels or
// icons overlapping, something outside the window's safe area, a button's text too wide
// for it. Text is measured as the canvas painter sets it (words wrapped at the label's
// width, one line a font size high) with the typeface's usual glyph widths, so that the
// check runs without a window.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/object.h"
#include "runtime/ui/ui_layout.h"

namespace layout_check {

// The typeface's advance of a glyph, in font sizes (capitals and bold are wider).
inline float advance(char c, bool bold) {
    float w = c == ' '                                      ? 0.32f
              : std::isupper(static_cast<unsigned char>(c)) ? 0.70f
              : std::isdigit(static_cast<unsigned char>(c)) ? 0.64f
                                                            : 0.58f;
    return bold ? w * 1.08f : w;
}

// The rectangle the label's text covers, in screen pixels.
inline engine::ScreenRect textBox(const runtime::UiElement& e) {
    const engine::Label& l = *e.label;
    float px = static_cast<float>(l.fontSize) * e.scale, width = e.screen.size().x;
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    while (start <= l.text.size()) {
        size_t end = l.text.find('\n', start);
        if (end == std::string::npos) end = l.text.size();
        float line = 0, word = 0;
        int count = 1;
        for (size_t i = start; i <= end; ++i) {
            char c = i < end ? l.text[i] : ' ';
            if (c == ' ') {
                if (line > 0 && line + word > width) {
                    widest = std::max(widest, line);
                    line = 0;
                    ++count;
                }
                line += word + (i < end ? advance(' ', l.bold) * px : 0);
                word = 0;
            } else {
                word += advance(c, l.bold) * px;
            }
        }
        widest = std::max(widest, line);
        lines += count;
        start = end + 1;
    }
    float height = px * static_cast<float>(lines);
    int column = 1, row = 1;
    switch (l.alignment) {
        case engine::TextAlignment::UpperLeft: column = 0, row = 0; break;
        case engine::TextAlignment::UpperCenter: row = 0; break;
        case engine::TextAlignment::UpperRight: column = 2, row = 0; break;
        case engine::TextAlignment::MiddleLeft: column = 0; break;
        case engine::TextAlignment::MiddleCenter: break;
        case engine::TextAlignment::MiddleRight: column = 2; break;
        case engine::TextAlignment::LowerLeft: column = 0, row = 2; break;
        case engine::TextAlignment::LowerCenter: row = 2; break;
        case engine::TextAlignment::LowerRight: column = 2, row = 2; break;
    }
    const engine::ScreenRect& r = e.screen;
    float x = column == 0 ? r.min.x : column == 1 ? (r.min.x + r.max.x - widest) / 2 : r.max.x - widest;
    float y = row == 0 ? r.max.y - height : row == 1 ? (r.min.y + r.max.y - height) / 2 : r.min.y;
    return engine::ScreenRect{{x, y}, {x + widest, y + height}};
}

inline bool under(const std::vector<runtime::UiElement>& all, int i, int ancestor) {
    for (int p = i; p >= 0; p = all[p].parent)
        if (p == ancestor) return true;
    return false;
}

inline int buttonAbove(const std::vector<runtime::UiElement>& all, int i) {
    for (int p = i; p >= 0; p = all[p].parent)
        if (all[p].button) return p;
    return -1;
}

inline bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 1 &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 1;
}

inline bool inside(const engine::ScreenRect& a, const engine::ScreenRect& b, float slack = 1) {
    return a.min.x >= b.min.x - slack && a.min.y >= b.min.y - slack && a.max.x <= b.max.x + slack && a.max.y <= b.max.y + slack;
}

// Every fault of the layout, one line each. `banner`: the name of the banner's root
// object (its strip is a visible item that covers nothing out of sight).
inline std::vector<std::string> faults(const runtime::UiLayout& layout, const engine::ScreenRect& safe,
                                       const std::string& banner = "TestBanner") {
    const auto& all = layout.elements();
    struct Item {
        int index;
        engine::ScreenRect rect;
        bool banner;
    };
    auto root = [&](int i) {
        while (all[i].parent >= 0) i = all[i].parent;
        return i;
    };
    auto inBanner = [&](int i) { return all[root(i)].object->name() == banner; };
    std::vector<Item> items;
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        const runtime::UiElement& e = all[i];
        if (e.parent < 0) continue;
        int button = buttonAbove(all, i);
        if (e.button) {
            items.push_back({i, e.screen, inBanner(i)});
        } else if (e.label && e.label->enabled() && !e.label->text.empty() && e.label->color.w > 0) {
            engine::ScreenRect box = textBox(e);
            if (button >= 0) {
                if (!inside(box, all[button].screen, 2)) out.push_back(e.object->path() + ": the text does not fit its button");
            } else {
                items.push_back({i, box, inBanner(i)});
            }
        } else if (e.image && e.image->enabled() && button < 0 && !e.image->shownPicture().empty() && e.image->color.w > 0) {
            items.push_back({i, e.screen, inBanner(i)});  // an icon
        } else if (e.image && e.image->enabled() && inBanner(i) && e.object->name() == "Strip") {
            items.push_back({i, e.screen, true});
        }
    }
    // Out of sight: under an opaque picture drawn later that covers it whole (a panel over
    // the one below), unless that is the banner.
    auto hidden = [&](const Item& it) {
        for (int j = it.index + 1; j < static_cast<int>(all.size()); ++j) {
            const runtime::UiElement& c = all[j];
            if (!c.image || !c.image->enabled() || c.image->color.w < 0.9f || inBanner(j)) continue;
            if (under(all, it.index, j) || under(all, j, it.index)) continue;
            if (inside(it.rect, c.screen, 0)) return true;
        }
        return false;
    };
    std::vector<Item> seen;
    for (const Item& it : items)
        if (it.banner || !hidden(it)) seen.push_back(it);
    for (const Item& it : seen)
        if (!inside(it.rect, safe)) out.push_back(all[it.index].object->path() + ": off screen");
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b) {
            int i = seen[a].index, j = seen[b].index;
            if (seen[a].banner && seen[b].banner) continue;
            if (under(all, i, j) || under(all, j, i) || !overlap(seen[a].rect, seen[b].rect)) continue;
            // A label drawn whole on a button (its state on a toggle) is the button's caption.
            auto caption = [&](int label, int button) {
                return all[label].label && all[button].button && label > button &&
                       inside(seen[label == i ? a : b].rect, all[button].screen, 0);
            };
            if (caption(i, j) || caption(j, i)) continue;
            out.push_back(all[i].object->path() + " and " + all[j].object->path() + " overlap");
        }
    return out;
}

}  // namespace layout_check
