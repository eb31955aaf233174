#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/desktop/FontSet.h"
#include "platform/desktop/IconPainter.h"
#include "platform/desktop/TextureCache.h"
#include "platform/desktop/Theme.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

namespace {

// Below this a subtree is neither drawn nor clickable.
constexpr float kInvisibleAlpha = 0.004f;

constexpr ImGuiWindowFlags kLayerFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                         ImGuiWindowFlags_NoScrollWithMouse;

float AlignOffset(Align align, float room) {
    room = std::max(room, 0.0f);
    return align == Align::Center ? std::floor(room / 2) : align == Align::End ? room : 0;
}

float GroupAlpha(const Node& node) {
    auto* g = node.As<OpacityGroup>();
    return g ? std::clamp(g->alpha, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

SceneRenderer::SceneRenderer(const FontSet& fonts, TextureCache& textures, UiActionQueue& actions)
    : fonts_(fonts), textures_(textures), layout_(fonts), controls_(fonts, actions) {}

void SceneRenderer::UsePalette(const Palette& palette) {
    if (palette_ == &palette) return;
    palette_ = &palette;
    Theme::Apply(ImGui::GetStyle(), palette);
    controls_.SetPalette(palette);
}

void SceneRenderer::Draw(Engine& engine) {
    UsePalette(Palette::ForTheme(engine.frameSettings().darkTheme));
    layout_.Clear();
    controls_.BeginFrame();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = std::max(display.x, 1.0f), height = std::max(display.y, 1.0f);
    contentWidth_ = std::min(width, Theme::kContentMaxWidth);
    contentX_ = std::floor((width - contentWidth_) / 2);

    // The menu is measured first: the page gets the height above it.
    std::vector<std::uint32_t> menus;
    float menuHeight = 0;
    // An ad SDK's banner sits under the menu, lifting it.
    for (Layer layer : {Layer::Menu, Layer::Ad}) {
        for (Node* root : engine.Roots(layer)) {
            if (!root->visible) continue;
            const std::uint32_t i = layout_.Measure(*root, contentWidth_);
            menuHeight += layout_.box(i).natural;
            menus.push_back(i);
        }
    }

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Theme::ToVec4(palette_->background));
    // The page layer stays behind the popups whatever is clicked.
    ImGui::Begin("##scene", nullptr, kLayerFlags | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();
    DrawPages(engine, width, std::max(height - menuHeight, 0.0f));
    DrawMenus(menus, width, height);
    ImGui::End();

    DrawPopups(engine, width, height);
    controls_.EndFrame(engine);
}

void SceneRenderer::DrawPages(Engine& engine, float width, float height) {
    std::vector<std::uint32_t> pages;
    ObjectId topPage = 0;
    float contentHeight = height;
    for (Node* root : engine.Roots(Layer::Page)) {
        if (!root->visible) continue;
        const std::uint32_t i = layout_.Measure(*root, contentWidth_);
        const LayoutBox& b = layout_.box(i);
        // At least the whole area, so the page's background covers it; more
        // when the content cannot be squeezed, and the page scrolls.
        const float h = std::max(height, b.fills ? b.minHeight : b.natural);
        layout_.PlaceBox(i, contentX_, 0, h);
        contentHeight = std::max(contentHeight, h);
        pages.push_back(i);
        topPage = root->id();
    }
    if (pages.empty() || height < 1) return;
    const auto frame = controls_.BeginScroll(topPage, nullptr, nullptr,
                                             ImRect(ImVec2(0, 0), ImVec2(width, height)), contentHeight);
    for (std::uint32_t i : pages) DrawBox(i, frame.origin, 1);
    controls_.EndScroll(frame);
    DrawPinned(pages.back());
}

// A pinned child of the page on top (the connection notice) is drawn once
// more at the top of the window, over the scrolled content, so it is seen
// however far the page is scrolled; unscrolled, both copies coincide.
void SceneRenderer::DrawPinned(std::uint32_t page) {
    const LayoutBox& root = layout_.box(page);
    float alpha = 1;
    if (root.widget && root.kind == WidgetKind::OpacityGroup)
        alpha = std::clamp(static_cast<const OpacityGroup*>(root.widget)->alpha, 0.0f, 1.0f);
    for (std::uint32_t c : layout_.Children(root)) {
        const LayoutBox& child = layout_.box(c);
        if (!child.node || !child.node->style.pinned || !child.placed) continue;
        layout_.PlaceBox(c, child.x, 0, child.h);
        DrawBox(c, ImVec2(0, 0), alpha);
    }
}

void SceneRenderer::DrawMenus(const std::vector<std::uint32_t>& menus, float width, float height) {
    float y = height;
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) y -= layout_.box(*it).natural;
    if (menus.empty()) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The bar's surface spans the window even when its items keep to the
    // column; a hairline on its top edge separates it from the page (the
    // page's scroll view would cover anything drawn above it).
    dl->AddRectFilled(ImVec2(0, y), ImVec2(width, height), Theme::ToU32(palette_->surface));
    const float top = y;
    for (std::uint32_t i : menus) {
        const float h = layout_.box(i).natural;
        layout_.PlaceBox(i, contentX_, y, h);
        DrawBox(i, ImVec2(0, 0), 1);
        y += h;
    }
    dl->AddLine(ImVec2(0, top + 0.5f), ImVec2(width, top + 0.5f), Theme::ToU32(palette_->border, 0.35f));
}

void SceneRenderer::DrawPopups(Engine& engine, float width, float height) {
    popupWindows_.clear();
    std::vector<Node*> popups;
    // One dimming layer, under the topmost popup: as dark as the most opaque
    // popup, so a popup fading out over another does not lighten the page.
    float dim = 0;
    for (Node* root : engine.PopupsInDrawOrder()) {
        if (!root->visible) continue;
        popups.push_back(root);
        dim = std::max(dim, GroupAlpha(*root));
    }
    int slot = 0;
    for (Node* root : popups) {
        const bool fullSize = root->style.fill;
        const float cardWidth =
            fullSize ? contentWidth_ : std::min(contentWidth_ - 2 * Theme::kPopupMargin, Theme::kPopupMaxWidth);
        const std::uint32_t i = layout_.Measure(*root, std::max(cardWidth, 1.0f));
        const LayoutBox& b = layout_.box(i);
        const float h = fullSize ? std::max(height, b.minHeight) : b.natural;
        const float x = std::floor((width - b.w) / 2);
        const float y = fullSize ? 0 : std::max(Theme::kPopupMargin, std::floor((height - h) / 2));
        layout_.PlaceBox(i, x, y, h);
        controls_.BeginLayer();

        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width, height));
        const bool top = root == popups.back();
        ImGui::PushStyleColor(ImGuiCol_WindowBg, top ? Theme::ToVec4(palette_->backdrop, dim) : ImVec4(0, 0, 0, 0));
        const std::string name = fmt::format("##popup{}", slot++);
        // Each popup is its own window: its backdrop takes the clicks meant
        // for what is under it, and a tall card scrolls with the wheel.
        ImGui::Begin(name.c_str(), nullptr, kLayerFlags & ~ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleColor();
        popupWindows_.push_back(ImGui::GetCurrentWindow());
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        DrawBox(i, origin, 1);
        ImGui::SetCursorScreenPos(origin);
        ImGui::Dummy(ImVec2(1, std::max(height, y + h + Theme::kPopupMargin)));
        ImGui::End();
    }
    // ImGui stacks windows by focus; put them back in the scene's order when
    // that differs (not every frame, which would bury an open drop-down list).
    for (std::size_t k = 1; k < popupWindows_.size(); ++k) {
        if (ImGui::FindWindowDisplayIndex(popupWindows_[k - 1]) > ImGui::FindWindowDisplayIndex(popupWindows_[k])) {
            for (ImGuiWindow* w : popupWindows_) ImGui::BringWindowToDisplayFront(w);
            break;
        }
    }
}

void SceneRenderer::DrawBox(std::uint32_t index, ImVec2 origin, float alpha) {
    const LayoutBox& b = layout_.box(index);
    if (b.widget && b.kind == WidgetKind::OpacityGroup)
        alpha *= std::clamp(static_cast<const OpacityGroup*>(b.widget)->alpha, 0.0f, 1.0f);
    if (alpha < kInvisibleAlpha || !b.drawn) return;
    const ImVec2 min(origin.x + b.x, origin.y + b.y);
    // Culled when off screen; content taller than its box may overflow it.
    if (!ImGui::IsRectVisible(min, ImVec2(min.x + b.w, min.y + std::max(b.h, b.natural)))) return;
    // A scaled node is drawn in its part of the box, and what lies under it
    // is cut there, clicks included.
    const ImRect rect(min, ImVec2(min.x + b.drawnW, min.y + b.drawnH));
    const bool scaled = b.drawnW != b.w || b.drawnH != b.h;
    if (scaled) ImGui::PushClipRect(rect.Min, rect.Max, true);
    DrawWidget(b, rect, origin, alpha);
    if (scaled) ImGui::PopClipRect();
}

void SceneRenderer::DrawWidget(const LayoutBox& b, const ImRect& rect, ImVec2 origin, float alpha) {
    Node& node = *b.node;
    const Widget* widget = b.widget;

    DrawBackground(node, rect, alpha);
    switch (widget ? b.kind : WidgetKind::OpacityGroup) {
        case WidgetKind::Label: {
            const auto& label = static_cast<const Label&>(*widget);
            if (&node != labelOverride_.node)
                DrawLines(b, rect.Min, b.w, palette_->Ink(label.color), alpha);
            else if (!labelOverride_.hidden)
                DrawLines(b, rect.Min, b.w, labelOverride_.color, labelOverride_.alpha);
            break;
        }
        case WidgetKind::Picture: DrawPicture(node, rect, alpha); break;
        case WidgetKind::Button: DrawButton(b, rect, origin, alpha); return;
        case WidgetKind::InputField:
            controls_.DrawInputField(node, static_cast<const InputField&>(*widget), rect, alpha);
            break;
        case WidgetKind::Dropdown:
            controls_.DrawDropdown(node, static_cast<const Dropdown&>(*widget), rect, alpha);
            break;
        case WidgetKind::Toggle: {
            controls_.DrawToggle(node, static_cast<const Toggle&>(*widget), rect, alpha);
            const float textHeight = static_cast<float>(b.lineCount) * b.lineHeight;
            DrawLines(b, ImVec2(rect.Min.x, std::floor(rect.GetCenter().y - textHeight / 2)),
                      SceneLayout::ToggleTextWidth(b.w), palette_->text, alpha);
            break;
        }
        case WidgetKind::Scrollbar: {
            const auto frame =
                controls_.BeginScroll(node.id(), &node, static_cast<const Scrollbar*>(widget), rect, b.contentHeight);
            DrawChildren(b, frame.origin, alpha);
            controls_.EndScroll(frame);
            return;
        }
        case WidgetKind::OpacityGroup:
        case WidgetKind::VerticalLayout: break;
    }
    DrawChildren(b, origin, alpha);
}

void SceneRenderer::DrawButton(const LayoutBox& b, const ImRect& rect, ImVec2 origin, float alpha) {
    Node& node = *b.node;
    const auto& button = static_cast<const Button&>(*b.widget);
    const bool unusable = controls_.DrawButton(node, button, rect, alpha);
    const bool nav = node.style.look == ButtonLook::Nav;
    const auto kids = layout_.Children(b);
    const LayoutBox* label =
        !kids.empty() && layout_.box(kids[0]).kind == WidgetKind::Label && layout_.box(kids[0]).widget
            ? &layout_.box(kids[0])
            : nullptr;
    // A bare button whose children are content (a card) fades them when unusable.
    const float childAlpha = unusable && button.tint.a <= 0.01f && !nav ? alpha * 0.45f : alpha;

    const LabelOverride saved = labelOverride_;
    labelOverride_ = {};
    if (label) {
        // Unusable labels take the palette's grey that passes on the disabled fill.
        if (unusable)
            labelOverride_ = {label->node, palette_->onDisabled, alpha, false};
        else if (nav)
            labelOverride_ = {label->node, palette_->Ink(button.tint), alpha, false};
    }
    if (nav) {
        // A label that does not fit on one line gives way to the icon alone.
        const auto lines = label ? layout_.Lines(*label) : std::span<const TextLine>{};
        const bool showLabel =
            label && b.w >= Theme::kNavLabelMinWidth && lines.size() == 1 && lines[0].width <= label->w + 0.5f;
        if (label && !showLabel) labelOverride_ = {label->node, {}, 0, true};
        const Color ink = unusable ? palette_->onDisabled : palette_->Ink(button.tint);
        const float cy = showLabel ? rect.Min.y + 6 + Theme::kNavIconSize / 2 : rect.GetCenter().y;
        IconPainter::Draw(*ImGui::GetWindowDrawList(), node.style.icon, ImVec2(rect.GetCenter().x, cy),
                          Theme::kNavIconSize, Theme::ToU32(ink, alpha));
    }
    DrawChildren(b, origin, childAlpha);
    labelOverride_ = saved;
}

void SceneRenderer::DrawChildren(const LayoutBox& box, ImVec2 origin, float alpha) {
    // Placed only now that the box is drawn: what is off screen never is.
    const auto kids = layout_.PlacedChildren(box);
    const bool ordered = std::all_of(kids.begin(), kids.end(),
                                     [&](std::uint32_t k) { return layout_.box(k).node->drawOrder == 0; });
    if (ordered) {
        for (std::uint32_t k : kids) DrawBox(k, origin, alpha);
        return;
    }
    // Higher drawOrder on top; ties keep the children's order.
    std::vector<std::uint32_t> sorted(kids.begin(), kids.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t c) {
        return layout_.box(a).node->drawOrder < layout_.box(c).node->drawOrder;
    });
    for (std::uint32_t k : sorted) DrawBox(k, origin, alpha);
}

void SceneRenderer::DrawBackground(const Node& node, const ImRect& rect, float alpha) {
    const Color bg = palette_->Fill(node.style.background);
    if (bg.a <= 0.001f) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = node.style.rounding;
    if (rounding > 0 && bg.a >= 0.99f) {
        // Cards float a little: two soft layers of shade under them.
        dl->AddRectFilled(ImVec2(rect.Min.x - 1, rect.Min.y + 1), ImVec2(rect.Max.x + 1, rect.Max.y + 4),
                          Theme::ToU32(palette_->shadow, alpha * 0.035f), rounding + 2);
        dl->AddRectFilled(ImVec2(rect.Min.x, rect.Min.y + 1), ImVec2(rect.Max.x, rect.Max.y + 1.5f),
                          Theme::ToU32(palette_->shadow, alpha * 0.06f), rounding);
    }
    dl->AddRectFilled(rect.Min, rect.Max, Theme::ToU32(bg, alpha), rounding);
}

void SceneRenderer::DrawLines(const LayoutBox& box, ImVec2 topLeft, float width, Color color, float alpha) {
    if (!box.font || color.a * alpha <= 0.001f) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 col = Theme::ToU32(color, alpha);
    const Align align = box.node->style.align;
    const float inset = std::floor((box.lineHeight - box.font->FontSize) / 2);
    float y = topLeft.y + inset;
    for (const TextLine& line : layout_.Lines(box)) {
        if (line.begin != line.end) {
            const float x = topLeft.x + AlignOffset(align, width - line.width);
            dl->AddText(box.font, box.font->FontSize, ImVec2(std::floor(x), std::floor(y)), col, line.begin, line.end);
        }
        y += box.lineHeight;
    }
}

void SceneRenderer::DrawPicture(const Node& node, const ImRect& rect, float alpha) {
    const auto& pic = *node.As<Picture>();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 size = rect.GetSize();
    const float round = std::min(size.x, size.y) / 2;
    const ImU32 tint = Theme::ToU32(pic.tint, alpha);
    if (pic.tint.a * alpha <= 0.001f) return;
    if (const unsigned texture = textures_.Get(pic.image)) {
        const float rounding = pic.round ? round : node.style.rounding;
        dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), rect.Min, rect.Max,
                            ImVec2(0, 0), ImVec2(1, 1), tint, rounding);
        return;
    }
    if (pic.round && std::abs(size.x - size.y) < 0.5f) {
        dl->AddCircleFilled(rect.GetCenter(), round, tint);
        return;
    }
    const float rounding = pic.round ? round : node.style.rounding > 0 ? node.style.rounding : Theme::kPictureRounding;
    dl->AddRectFilled(rect.Min, rect.Max, tint, std::min(rounding, round));
}

std::optional<ImRect> SceneRenderer::DrawnRectForTesting(ObjectId id) const {
    for (const auto& r : controls_.drawnRects())
        if (r.id == id) return r.rect;
    return std::nullopt;
}
