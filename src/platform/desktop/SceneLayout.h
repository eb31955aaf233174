#pragma once
// Lays the retained scene out for one frame: a measuring pass (bottom-up:
// the height each visible node needs at the width it gets) and a placing
// pass (top-down: where each box goes). Boxes live in one array reused every
// frame; positions are relative to the nearest scroll view (or the layer),
// whose content the renderer draws at its own scrolled origin.
//
// The Style fields are hints read like this:
//   width/height  fixed size when non-zero (a Picture's own size otherwise)
//   row           children side by side; fixed-width children keep their
//                 width and the others share what is left equally
//   fill          take the height left over in the parent column; a column
//                 holding a filling child (or a scroll view) fills too
//   bottom        pushed to the bottom of the parent column
//   padding/spacing/align as named; align places a narrower box in its parent
//                 and a label's lines within its box
// A node's scale does not change the layout: Place sets the part of its box
// it is drawn in.
//
// Placing can wait for drawing: PlaceBox() places one box, and its children
// are placed when the renderer first asks for them (PlacedChildren), which it
// does only for a box it draws. So a subtree that lies off screen is measured
// (the scrolled extent needs its height) but never placed or walked again.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Widget.h"
#include "platform/desktop/TextLines.h"

class FontSet;
class Node;
struct ImFont;

struct LayoutBox {
    Node* node = nullptr;
    const Widget* widget = nullptr;  // the node's, read once
    WidgetKind kind = WidgetKind::OpacityGroup;  // meaningful with a widget
    bool leaf = false;  // a widget drawn by itself; its children are laid over it
    bool row = false;
    float x = 0, y = 0, w = 0, h = 0;
    // The part of the box the node is drawn in (its scale, from the top-left
    // corner); the subtree keeps its full layout and is cut at its edges.
    float drawnW = 0, drawnH = 0;
    bool drawn = true;    // false for a scale of zero, below it or not finite
    bool placed = false;  // x, y and h are set
    bool childrenPlaced = false;
    float natural = 0;    // the height its content needs
    float minHeight = 0;  // what it can be squeezed to (scroll views shrink)
    float contentHeight = 0;  // scroll views: height of the scrolled content
    bool fills = false;
    bool scrolls = false;  // a Scrollbar node: children are in its own space
    ImFont* font = nullptr;  // labels and toggles
    float lineHeight = 0;
    std::uint32_t firstChild = 0, childCount = 0;
    std::uint32_t firstLine = 0, lineCount = 0;
};

class SceneLayout {
public:
    explicit SceneLayout(const FontSet& fonts) : fonts_(fonts) {}

    // Starts a frame's layout. Text breaks of labels not measured in the
    // previous frame are forgotten.
    void Clear();
    // Measures a visible node (and its subtree) for `availableWidth`; returns its box.
    std::uint32_t Measure(Node& node, float availableWidth);
    // Places a measured box and its whole subtree: its top-left corner and
    // the height it gets.
    void Place(std::uint32_t box, float x, float y, float height);
    // Places the box alone; its children wait for PlacedChildren().
    void PlaceBox(std::uint32_t box, float x, float y, float height);
    // The children of a placed box, placed (each alone) on first asking.
    std::span<const std::uint32_t> PlacedChildren(const LayoutBox& b);
    std::size_t placedCount() const { return placed_; }

    const LayoutBox& box(std::uint32_t i) const { return boxes_[i]; }
    std::span<const std::uint32_t> Children(const LayoutBox& b) const {
        return {children_.data() + b.firstChild, b.childCount};
    }
    std::span<const TextLine> Lines(const LayoutBox& b) const { return {lines_.data() + b.firstLine, b.lineCount}; }
    std::size_t boxCount() const { return boxes_.size(); }

    // Width of the text column of a toggle of this width (the switch sits at its right).
    static float ToggleTextWidth(float width);

private:
    void MeasureText(std::uint32_t index, const std::string& text, float fontSize, bool bold, bool wrap, float width);
    void MeasureChildren(std::uint32_t index, float innerWidth);
    void PlaceAt(std::uint32_t index, float x, float y, float height, bool subtree);
    void PlaceChildren(std::uint32_t index, bool subtree);

    const FontSet& fonts_;
    std::vector<LayoutBox> boxes_;
    std::vector<std::uint32_t> children_;
    std::vector<std::uint32_t> stack_;  // child indices of the nodes being measured
    std::vector<TextLine> lines_;
    std::size_t placed_ = 0;

    // Breaking text into lines is most of the layout's cost, and texts rarely
    // change: the breaks are kept per node and reused while the text, font
    // and width stay the same.
    struct LineSpan {
        std::uint32_t begin, end;
        float width;
    };
    struct CachedText {
        std::string text;
        const ImFont* font = nullptr;
        float width = 0;
        bool wrap = false;
        std::uint64_t frame = 0;
        std::vector<LineSpan> lines;
    };
    std::unordered_map<ObjectId, CachedText> textCache_;
    std::vector<TextLine> scratch_;
    std::uint64_t frame_ = 0;
};
