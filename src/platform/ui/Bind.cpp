#include "platform/ui/Bind.h"

#include <fmt/format.h>

#include "platform/Platform.h"
#include "platform/engine/Engine.h"

namespace ui::detail {
namespace {

// The template a binding belongs to: its top-most node, and the bound root
// when that is a card or panel inside it ("HomeCanvas/objectTransaction").
std::string TemplateName(Node& root) {
    Node* top = &root;
    while (top->parent()) top = top->parent();
    if (top == &root) return root.name();
    return fmt::format("{}/{}", top->name(), root.name());
}

void Report(Node& root, const std::string& line) {
    // A tree that was never instantiated has no log to write to; nothing
    // binds outside the engine but tests that build bare trees.
    if (Engine* engine = root.engine()) engine->platform().log.Error(line);
}

}  // namespace

void ReportMissing(Node& root, std::string_view what, std::string_view name) {
    Report(root, fmt::format("Binding: {} has no {} named \"{}\"", TemplateName(root), what, name));
}

void ReportWrongKind(Node& root, std::string_view name, std::string_view wanted, std::string_view found) {
    Report(root, fmt::format("Binding: {}: \"{}\" is a {}, not a {}", TemplateName(root), name, found, wanted));
}

void ReportNoComponent(Node& root, std::string_view name, std::string_view component) {
    Report(root, fmt::format("Binding: {}: \"{}\" has no {}", TemplateName(root), name, component));
}

}  // namespace ui::detail
