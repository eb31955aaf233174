/*
 * Lays out a tree of nodes in two passes over a flat array of boxes. Measure goes down with the
 * available width and comes back with natural and minimum heights; placing then starts from a
 * given position and height and shares out the spare room. Boxes refer to their children by index,
 * as one run in a shared list. Clear starts a new frame and drops the boxes, children and lines of
 * the last; only broken text is carried over. Children are placed along with their parent or when
 * first asked for.
 */
#include "platform/desktop/SceneLayout.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "platform/desktop/FontSet.h"
#include "platform/desktop/Theme.h"
#include "platform/engine/Node.h"

namespace {

struct Spacing {
    float padX, padTop, padBottom, gap;
    float padY() const { return padTop + padBottom; }
};

// Measuring and placing both take their spacing from here, so the room reserved matches the room
// used. A button with a padding of 0 or less gets the theme's padding, so it cannot be made flush
// with its label through the style.
Spacing SpacingOf(const LayoutBox& b) {
    const Style& s = b.node->style;
    if (b.widget && b.kind == WidgetKind::VerticalLayout) {
        auto& v = static_cast<const VerticalLayout&>(*b.widget);
        return {0, 0, v.paddingBottom, v.spacing};
    }
    if (b.widget && b.kind == WidgetKind::Button && s.look == ButtonLook::Nav)
        // The icon sits in the top padding, over the label.
        return {2, 6 + Theme::kNavIconSize + Theme::kNavIconGap, 6, s.spacing};
    if (b.widget && b.kind == WidgetKind::Button && s.padding <= 0)
        return {Theme::kButtonPaddingX, Theme::kButtonPaddingY, Theme::kButtonPaddingY, s.spacing};
    return {s.padding, s.padding, s.padding, s.spacing};
}

// The width a node keeps whatever its parent offers (0: it takes what it is given).
float FixedWidth(const Node& node) {
    if (node.style.width > 0) return node.style.width;
    if (auto* p = node.As<Picture>()) return std::max(p->width, 0.0f);
    return 0;
}

// A leaf's own height is also its minimum in Measure, and its style's `row` is ignored.
bool IsLeaf(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Label:
        case WidgetKind::Picture:
        case WidgetKind::InputField:
        case WidgetKind::Dropdown:
        case WidgetKind::Toggle: return true;
        default: return false;
    }
}

float AlignOffset(Align align, float room) {
    // A child wider than its parent starts at the left edge instead of at a negative offset.
    room = std::max(room, 0.0f);
    switch (align) {
        case Align::Start: return 0;
        case Align::Center: return std::floor(room / 2);
        case Align::End: return room;
    }
    return 0;
}

}  // namespace

void SceneLayout::Clear() {
    ++frame_;
    // An entry survives if the frame just ended used it: on entering frame 7, text last used in 6
    // stays and text last used in 5 goes.
    std::erase_if(textCache_, [&](const auto& kv) { return kv.second.frame + 1 < frame_; });
    boxes_.clear();
    children_.clear();
    stack_.clear();
    lines_.clear();
    placed_ = 0;
}

float SceneLayout::ToggleTextWidth(float width) {
    return std::max(width - Theme::kToggleWidth - Theme::kToggleGap, 1.0f);
}

// Gives a box its font and its run of lines, breaking the text only if its content, font, width or
// wrapping differ from the node's cached entry. Without a font the box has no lines.
void SceneLayout::MeasureText(std::uint32_t index, const std::string& text, float fontSize, bool bold, bool wrap,
                              float width) {
    LayoutBox& b = boxes_[index];
    b.font = fonts_.Pick(fontSize, bold);
    b.firstLine = static_cast<std::uint32_t>(lines_.size());
    b.lineCount = 0;
    if (!b.font) return;
    b.lineHeight = std::round(b.font->FontSize * Theme::kLineSpacing);

    CachedText& cached = textCache_[b.node->id()];
    if (cached.frame == 0 || cached.font != b.font || cached.width != width || cached.wrap != wrap ||
        cached.text != text) {
        scratch_.clear();
        TextLines::Break(*b.font, text, width, wrap, scratch_);
        cached.text = text;
        cached.font = b.font;
        cached.width = width;
        cached.wrap = wrap;
        cached.lines.clear();
        // Stored as offsets because the text's buffer may move between frames; pointers into the
        // current text are rebuilt below every time.
        for (const TextLine& l : scratch_)
            cached.lines.push_back({static_cast<std::uint32_t>(l.begin - text.data()),
                                    static_cast<std::uint32_t>(l.end - text.data()), l.width});
    }
    cached.frame = frame_;
    // The lines point into the label's own text, which lives through the frame.
    for (const LineSpan& l : cached.lines) lines_.push_back({text.data() + l.begin, text.data() + l.end, l.width});
    b.lineCount = static_cast<std::uint32_t>(cached.lines.size());
}

std::uint32_t SceneLayout::Measure(Node& node, float availableWidth) {
    const auto index = static_cast<std::uint32_t>(boxes_.size());
    LayoutBox& nb = boxes_.emplace_back();
    nb.node = &node;
    nb.widget = node.widget();
    if (nb.widget) {
        nb.kind = nb.widget->kind();
        nb.leaf = IsLeaf(nb.kind);
    }
    nb.row = node.style.row && !nb.leaf;
    const float fixed = FixedWidth(node);
    nb.w = std::max(fixed > 0 ? std::min(fixed, availableWidth) : availableWidth, 0.0f);
    // Copied out because measuring children appends to the box array, which can move it and leave
    // `nb` dangling; afterwards the box is looked up again by index.
    const float w = nb.w;
    const Spacing sp = SpacingOf(nb);
    const Widget* widget = nb.widget;
    const WidgetKind kind = nb.kind;

    // The widget's own height; containers have none.
    float own = 0;
    if (widget) {
        switch (kind) {
            case WidgetKind::Label: {
                auto& label = static_cast<const Label&>(*widget);
                MeasureText(index, label.text, label.fontSize, label.bold, label.wrap, w);
                own = static_cast<float>(boxes_[index].lineCount) * boxes_[index].lineHeight;
                break;
            }
            case WidgetKind::Toggle: {
                MeasureText(index, static_cast<const Toggle&>(*widget).text, 16, false, true, ToggleTextWidth(w));
                own = std::max(Theme::kToggleHeight + 6,
                               static_cast<float>(boxes_[index].lineCount) * boxes_[index].lineHeight);
                break;
            }
            case WidgetKind::Picture: {
                // The height comes from the style, then the widget, then the image's proportions:
                // a 200 by 100 image at width 300 is 150 high. Without a usable image the picture
                // is square, which also avoids dividing by zero.
                auto& pic = static_cast<const Picture&>(*widget);
                if (node.style.height > 0)
                    own = node.style.height;
                else if (pic.height > 0)
                    own = pic.height;
                else if (pic.image && pic.image->width > 0)
                    own = w * static_cast<float>(pic.image->height) / static_cast<float>(pic.image->width);
                else
                    own = w;
                break;
            }
            case WidgetKind::InputField:
            case WidgetKind::Dropdown: own = Theme::kControlHeight; break;
            default: break;
        }
    }

    if (!node.children().empty()) MeasureChildren(index, w - 2 * sp.padX);

    LayoutBox& b = boxes_[index];
    const bool hasKids = b.childCount > 0;
    const float content = hasKids ? b.natural + sp.padY() : 0;
    const float contentMin = hasKids ? b.minHeight + sp.padY() : 0;
    const bool kidsFill = b.fills;

    // A scroll view asks for its full content but accepts less: its minimum is capped, and it
    // fills spare height unless the style fixes one.
    if (widget && kind == WidgetKind::Scrollbar) {
        b.scrolls = true;
        b.contentHeight = content;
        b.natural = content;
        b.minHeight = std::min(content, Theme::kScrollMinHeight);
        b.fills = node.style.height <= 0;
    } else if (b.leaf) {
        b.natural = std::max(own, content);
        b.minHeight = b.natural;
        b.fills = false;
    } else {
        b.natural = content;
        b.minHeight = contentMin;
        b.fills = kidsFill;
        if (widget && kind == WidgetKind::Button && node.style.height <= 0) {
            b.natural = std::max(b.natural, Theme::kButtonMinHeight);
            b.minHeight = std::max(b.minHeight, Theme::kButtonMinHeight);
        }
    }
    // A fixed height replaces what the content asked for. `fill` is tested last, so with both set
    // the box may grow but keeps that height as its minimum.
    if (node.style.height > 0) {
        b.natural = b.minHeight = node.style.height;
        b.fills = false;
    }
    if (node.style.fill) b.fills = true;
    return index;
}

void SceneLayout::MeasureChildren(std::uint32_t index, float innerWidth) {
    Node& node = *boxes_[index].node;
    const Spacing sp = SpacingOf(boxes_[index]);
    const bool row = boxes_[index].row;
    innerWidth = std::max(innerWidth, 0.0f);

    // Row shares: what the fixed-width children leave, split equally.
    float share = innerWidth;
    if (row) {
        int visible = 0, flexible = 0;
        float fixedSum = 0;
        for (auto& c : node.children()) {
            if (!c->visible) continue;
            ++visible;
            if (float f = FixedWidth(*c); f > 0)
                fixedSum += f;
            else
                ++flexible;
        }
        // With 300 inside, gaps of 10, one child fixed at 80 and two flexible ones, 300 - 80 - 20
        // leaves 200, so each flexible child gets 100.
        const float free = innerWidth - fixedSum - sp.gap * static_cast<float>(std::max(visible - 1, 0));
        share = flexible > 0 ? std::max(free / static_cast<float>(flexible), 0.0f) : 0;
    }

    // Measuring a child appends that child's own children to `children_`, so this level's indices
    // wait on the stack and are copied in one go; otherwise siblings would not be contiguous.
    // `base` protects the entries of the levels above.
    const std::size_t base = stack_.size();
    for (auto& c : node.children()) {
        if (!c->visible) continue;
        const std::uint32_t ci = Measure(*c, row && FixedWidth(*c) <= 0 ? share : innerWidth);
        stack_.push_back(ci);
    }
    const std::size_t count = stack_.size() - base;

    LayoutBox& b = boxes_[index];
    b.firstChild = static_cast<std::uint32_t>(children_.size());
    b.childCount = static_cast<std::uint32_t>(count);
    children_.insert(children_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(base), stack_.end());
    stack_.resize(base);

    // A row is as tall as its tallest child, a column as tall as the sum plus gaps. In the minimum
    // a filling child counts at its smallest, the others at their natural height. One filling
    // child makes the parent fill too.
    float natural = 0, minimum = 0;
    bool fills = false;
    for (std::uint32_t ci : Children(b)) {
        const LayoutBox& k = boxes_[ci];
        fills = fills || k.fills;
        if (row) {
            natural = std::max(natural, k.natural);
            minimum = std::max(minimum, k.fills ? k.minHeight : k.natural);
        } else {
            natural += k.natural;
            minimum += k.fills ? k.minHeight : k.natural;
        }
    }
    if (!row && count > 1) {
        natural += sp.gap * static_cast<float>(count - 1);
        minimum += sp.gap * static_cast<float>(count - 1);
    }
    b.natural = natural;
    b.minHeight = minimum;
    b.fills = fills;
}

void SceneLayout::Place(std::uint32_t index, float x, float y, float height) { PlaceAt(index, x, y, height, true); }

// Positions the box alone and leaves its children to PlacedChildren, so subtrees nobody asks for
// cost no placing.
void SceneLayout::PlaceBox(std::uint32_t index, float x, float y, float height) {
    PlaceAt(index, x, y, height, false);
}

// `b` has to be an element of the box array, since its index is worked out from its address. Later
// calls reuse the positions until the box is placed again.
std::span<const std::uint32_t> SceneLayout::PlacedChildren(const LayoutBox& b) {
    const auto index = static_cast<std::uint32_t>(&b - boxes_.data());
    if (b.placed && !b.childrenPlaced) PlaceChildren(index, false);
    return Children(b);
}

void SceneLayout::PlaceAt(std::uint32_t index, float x, float y, float height, bool subtree) {
    LayoutBox& b = boxes_[index];
    if (!b.placed) ++placed_;
    b.placed = true;
    b.childrenPlaced = false;
    b.x = x;
    b.y = y;
    b.h = height;
    const Node::Scale scale = b.node->scale;
    // A scale that is zero, negative or not finite means nothing is drawn. Scaling changes only
    // the drawn size: neighbours are still placed by the unscaled width and height.
    b.drawn = std::isfinite(scale.x) && std::isfinite(scale.y) && scale.x > 0 && scale.y > 0;
    b.drawnW = b.drawn ? b.w * scale.x : 0;
    b.drawnH = b.drawn ? height * scale.y : 0;
    // Content shorter than the view is stretched to it: 300 in a view of 700 becomes 700, so
    // filling or bottom children can use the whole view.
    if (b.scrolls) b.contentHeight = std::max(b.contentHeight, height);
    if (subtree) PlaceChildren(index, true);
}

void SceneLayout::PlaceChildren(std::uint32_t index, bool subtree) {
    LayoutBox& b = boxes_[index];
    b.childrenPlaced = true;
    // Returning here also keeps the unsigned `kids.size() - 1` below from wrapping round.
    if (b.childCount == 0) return;
    // A scroll view's children are in its own space.
    const float x = b.scrolls ? 0 : b.x, y = b.scrolls ? 0 : b.y;
    const float height = b.scrolls ? b.contentHeight : b.h;
    const Spacing sp = SpacingOf(b);
    const float innerX = x + sp.padX, innerY = y + sp.padTop;
    const float innerW = b.w - 2 * sp.padX, innerH = height - sp.padY();
    const auto kids = Children(b);

    if (b.row) {
        float cx = innerX;
        for (std::uint32_t ci : kids) {
            const LayoutBox& k = boxes_[ci];
            // Buttons and filling children take the row's height; the rest are centred in it.
            const bool stretch = k.fills || (k.widget && k.kind == WidgetKind::Button);
            const float ch = stretch ? std::max(innerH, k.minHeight) : k.natural;
            PlaceAt(ci, cx, innerY + (stretch ? 0 : std::max(std::floor((innerH - ch) / 2), 0.0f)), ch, subtree);
            cx += k.w + sp.gap;
        }
        return;
    }

    float fixedSum = 0;
    int filling = 0;
    for (std::uint32_t ci : kids) {
        if (boxes_[ci].fills)
            ++filling;
        else
            fixedSum += boxes_[ci].natural;
    }
    const float gaps = sp.gap * static_cast<float>(kids.size() - 1);
    // With 600 inside, three children, gaps of 10 and fixed heights of 100 and 50, 600 - 20 - 150
    // leaves 430 for the one that fills. The result is negative if the content is too tall;
    // filling children then fall back to their minimum.
    const float free = innerH - gaps - fixedSum;
    const float fillShare = filling > 0 ? free / static_cast<float>(filling) : 0;

    float cy = innerY;
    bool pushedDown = false;
    // A button centres its label.
    if (filling == 0 && free > 0 && b.widget && b.kind == WidgetKind::Button) cy += std::floor(free / 2);
    for (std::uint32_t ci : kids) {
        const LayoutBox& k = boxes_[ci];
        // The first bottom child takes all the spare height in front of it and later ones follow
        // directly after; a filling child leaves nothing to push with.
        if (filling == 0 && free > 0 && k.node->style.bottom && !pushedDown) {
            cy += free;
            pushedDown = true;
        }
        const float ch = k.fills ? std::max(std::floor(fillShare), k.minHeight) : k.natural;
        PlaceAt(ci, innerX + AlignOffset(k.node->style.align, innerW - k.w), cy, ch, subtree);
        cy += ch + sp.gap;
    }
}
