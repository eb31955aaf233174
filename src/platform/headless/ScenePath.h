#pragma once
// A driver path: a root, then node names found depth-first among the
// descendants of the previous node.
//   page/…       the current page (the newest root of the Page layer)
//   popup/…      the topmost popup in drawing order; popup#1 is the same,
//   popup#2/…    the one below it, and so on
//   menu/…       the bottom menu (the newest root of the Menu layer)
// `page`, `popup`, `popup#N` and `menu` alone name the root itself. A segment
// `name[k]` picks the k-th (from 0) of the descendants called `name`, in
// depth-first order; `name` alone is `name[0]`.
// A node whose destruction is pending (it, or an ancestor, was destroyed
// during the last command or frame) is never drawn again, so paths do not
// find it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

class Engine;
class Node;
enum class Layer;

class ScenePath {
public:
    enum class Root { Page, Popup, Menu };

    // Checks the syntax only; a path that parses may still name no node.
    static Result<ScenePath> Parse(std::string_view text);

    // The node the path names now, or what is missing, e.g.
    // `no "textReward" under page/objectOffers[3]`.
    Result<Node*> Resolve(const Engine& engine) const;

    const std::string& text() const { return text_; }

    // The roots paths start at, skipping those being destroyed: the newest
    // root of a layer (page, menu), and the open popups bottom to top.
    static Node* NewestRoot(const Engine& engine, Layer layer);
    static std::vector<Node*> OpenPopups(const Engine& engine);

private:
    struct Segment {
        std::string written;  // as in the script, for messages
        std::string name;
        std::size_t index = 0;
    };

    std::string text_;
    Root root_ = Root::Page;
    std::size_t popupDepth_ = 1;  // popup#1: the topmost
    std::vector<Segment> segments_;
};
