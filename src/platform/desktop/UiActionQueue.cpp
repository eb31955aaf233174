#include "platform/desktop/UiActionQueue.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/PrimaryButton.h"

void UiActionQueue::Push(UiAction action, Node& node) {
    action.node = &node;
    action.target = node.id();
    actions_.push_back(std::move(action));
}

void UiActionQueue::Click(Node& node) {
    UiAction a;
    a.kind = UiAction::Kind::Click;
    Push(std::move(a), node);
}

void UiActionQueue::TextChanged(Node& node, std::string text) {
    UiAction a;
    a.kind = UiAction::Kind::TextChanged;
    a.text = std::move(text);
    Push(std::move(a), node);
}

void UiActionQueue::EndEdit(Node& node, std::string text) {
    UiAction a;
    a.kind = UiAction::Kind::EndEdit;
    a.text = std::move(text);
    Push(std::move(a), node);
}

void UiActionQueue::Submit(Node& node) {
    UiAction a;
    a.kind = UiAction::Kind::Submit;
    Push(std::move(a), node);
}

void UiActionQueue::Select(Node& node, int index) {
    UiAction a;
    a.kind = UiAction::Kind::Select;
    a.index = index;
    Push(std::move(a), node);
}

void UiActionQueue::Toggle(Node& node, bool on) {
    UiAction a;
    a.kind = UiAction::Kind::Toggle;
    a.on = on;
    Push(std::move(a), node);
}

void UiActionQueue::Scroll(Node& node, float value) {
    UiAction a;
    a.kind = UiAction::Kind::Scroll;
    a.value = value;
    Push(std::move(a), node);
}

void UiActionQueue::ApplyAll(Engine& engine) {
    // Swapped out first: a listener may run frames of its own one day, and
    // must not see (or grow) the batch being applied.
    applying_.clear();
    applying_.swap(actions_);
    for (const UiAction& a : applying_) {
        // A listener of an earlier action may have destroyed this node.
        if (!engine.IsAlive(a.target)) continue;
        Apply(a);
    }
    applying_.clear();
}

void UiActionQueue::Apply(const UiAction& a) {
    Node& node = *a.node;
    switch (a.kind) {
        case UiAction::Kind::Click:
            // Checked again now: the click was seen a frame ago.
            if (auto* b = node.As<::Button>(); b && b->usable && node.ActiveInHierarchy()) b->onClick.Invoke();
            break;
        case UiAction::Kind::TextChanged:
            if (auto* f = node.As<::InputField>(); f && f->usable) {
                f->text = a.text;
                f->onValueChanged.Invoke(f->text);
            }
            break;
        case UiAction::Kind::EndEdit:
            if (auto* f = node.As<::InputField>(); f && f->usable) {
                f->text = a.text;
                f->onEndEdit.Invoke(f->text);
            }
            break;
        case UiAction::Kind::Submit:
            // Looked up now, after the edit's own listeners have run: they may
            // have made the button usable, or moved the page to another form.
            if (Node* primary = ui::FindPrimaryButton(node))
                if (auto* b = primary->As<::Button>()) b->onClick.Invoke();
            break;
        case UiAction::Kind::Select:
            if (auto* d = node.As<::Dropdown>(); d && a.index >= 0 && a.index < static_cast<int>(d->options.size()))
                d->UserSelect(a.index);
            break;
        case UiAction::Kind::Toggle:
            if (auto* t = node.As<::Toggle>()) t->UserSet(a.on);
            break;
        case UiAction::Kind::Scroll:
            if (auto* s = node.As<::Scrollbar>()) {
                s->value = a.value;
                s->onValueChanged.Invoke(a.value);
            }
            break;
    }
}
