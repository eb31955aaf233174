/*
 * Turns a textual path into a node in two stages. Parse checks the syntax and stores a root and
 * segments without touching the engine; Resolve walks those segments through the live tree each
 * time it is called. A parsed path can therefore be kept over many frames and resolved again,
 * while the Node pointer it returns is good only as long as that node lives. Both stages report
 * failure as a message for the script's reader.
 */
#include "platform/headless/ScenePath.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/engine/Engine.h"

namespace {

// A whole decimal number, nothing before or after it.
bool ParseIndex(std::string_view text, std::size_t& out) {
    // from_chars takes no minus sign for an unsigned type and reports overflow, so "-1", "2x" and
    // an oversized number all fail.
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Walks up to the root because a node may be unmarked itself while an ancestor is already being
// destroyed.
bool Gone(const Engine& engine, const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (engine.IsDestroyPending(*n)) return true;
    return false;
}

}  // namespace

Node* ScenePath::NewestRoot(const Engine& engine, Layer layer) {
    auto roots = engine.Roots(layer);
    // Goes backwards from the newest root, so an older live one is returned when the newest is
    // pending.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (!engine.IsDestroyPending(**it)) return *it;
    return nullptr;
}

std::vector<Node*> ScenePath::OpenPopups(const Engine& engine) {
    std::vector<Node*> open;
    for (Node* p : engine.PopupsInDrawOrder())
        if (!engine.IsDestroyPending(*p)) open.push_back(p);
    return open;
}

Result<ScenePath> ScenePath::Parse(std::string_view text) {
    ScenePath path;
    path.text_ = std::string(text);
    if (text.empty()) return Fail("empty path");

    std::vector<std::string_view> parts;
    // Splits at each slash and keeps empty pieces: "page/a//b" gives "page", "a", "", "b", and a
    // trailing slash gives a last empty piece. The check below then refuses them.
    for (std::size_t start = 0;;) {
        std::size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    for (auto part : parts)
        if (part.empty()) return Fail(fmt::format("bad path \"{}\": empty segment", text));

    std::string_view root = parts.front();
    if (root == "page") {
        path.root_ = Root::Page;
    } else if (root == "menu") {
        path.root_ = Root::Menu;
    } else if (root == "popup") {
        path.root_ = Root::Popup;
    } else if (root.starts_with("popup#")) {
        path.root_ = Root::Popup;
        // Six characters are "popup#". Zero is refused because Resolve subtracts the depth from
        // the number of open popups, and 0 would index one past the end.
        if (!ParseIndex(root.substr(6), path.popupDepth_) || path.popupDepth_ == 0)
            return Fail(fmt::format("bad path \"{}\": popup#N counts from 1 at the top", text));
    } else {
        return Fail(fmt::format("unknown path root \"{}\" (page, popup, popup#N, menu)", root));
    }

    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        Segment segment;
        segment.written = std::string(part);
        // For "name[3]" the bracket is at 4 and the size is 7, so one character from position 5 is
        // read: "3". An empty index, a missing "[" or an empty name before it is an error.
        if (part.back() == ']') {
            std::size_t open = part.rfind('[');
            if (open == std::string_view::npos || open == 0 ||
                !ParseIndex(part.substr(open + 1, part.size() - open - 2), segment.index))
                return Fail(fmt::format("bad path \"{}\": bad index in \"{}\"", text, part));
            part = part.substr(0, open);
        }
        segment.name = std::string(part);
        path.segments_.push_back(std::move(segment));
    }
    return path;
}

Result<Node*> ScenePath::Resolve(const Engine& engine) const {
    Node* node = nullptr;
    std::string where;
    switch (root_) {
        case Root::Page:
            node = NewestRoot(engine, Layer::Page);
            if (!node) return Fail("no page");
            where = "page";
            break;
        case Root::Menu:
            node = NewestRoot(engine, Layer::Menu);
            if (!node) return Fail("no menu");
            where = "menu";
            break;
        case Root::Popup: {
            std::vector<Node*> open = OpenPopups(engine);
            if (open.size() < popupDepth_) {
                if (open.empty()) return Fail("no popup open");
                return Fail(fmt::format("popup#{}: only {} popup{} open", popupDepth_, open.size(),
                                        open.size() == 1 ? "" : "s"));
            }
            // The list runs bottom to top, so with three popups popup#1 is open[2] and popup#3 is
            // open[0]. The size check above keeps the subtraction from wrapping.
            node = open[open.size() - popupDepth_];
            where = popupDepth_ == 1 ? "popup" : fmt::format("popup#{}", popupDepth_);
            break;
        }
    }

    for (const Segment& segment : segments_) {
        std::vector<Node*> found;
        // Pending nodes go before the index is applied, so name[k] counts only the living ones.
        for (Node* n : node->FindAll(segment.name))
            if (!Gone(engine, *n)) found.push_back(n);
        if (found.empty()) return Fail(fmt::format("no \"{}\" under {}", segment.name, where));
        if (segment.index >= found.size())
            return Fail(fmt::format("no \"{}[{}]\" under {}: {} node{} of that name", segment.name, segment.index,
                                    where, found.size(), found.size() == 1 ? "" : "s"));
        node = found[segment.index];
        where += "/" + segment.written;
    }
    return node;
}
