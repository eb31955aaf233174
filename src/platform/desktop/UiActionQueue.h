#pragma once
// Collects the user's actions while the scene is drawn and applies them,
// through the widgets' own events, before the next Engine::Tick().

#include <cstddef>
#include <string>
#include <vector>

#include "platform/desktop/UiAction.h"

class Engine;
class Node;

class UiActionQueue {
public:
    void Click(Node& node);
    void TextChanged(Node& node, std::string text);
    void EndEdit(Node& node, std::string text);
    // Enter in the field `node`: presses its form's primary button, if any.
    void Submit(Node& node);
    void Select(Node& node, int index);
    void Toggle(Node& node, bool on);
    void Scroll(Node& node, float value);

    // Applies every queued action in order and empties the queue. Actions
    // whose node is gone, or whose widget no longer accepts them, are dropped.
    void ApplyAll(Engine& engine);

    std::size_t size() const { return actions_.size(); }
    bool empty() const { return actions_.empty(); }
    const std::vector<UiAction>& pending() const { return actions_; }

private:
    void Push(UiAction action, Node& node);
    static void Apply(const UiAction& action);

    std::vector<UiAction> actions_;
    std::vector<UiAction> applying_;
};
