/*
 * Finds a node's text by trying its widgets in a fixed order; PrintableText stars it out for
 * password fields, and still yields nullopt for a node without text.
 */
#include "platform/headless/NodeText.h"

#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

namespace headless {

std::optional<std::string> NodeText(Node& node) {
    if (auto* label = node.As<Label>()) return label->text;
    if (node.As<Button>()) {
        if (Label* label = ui::ButtonLabel(node)) return label->text;
        return std::nullopt;
    }
    if (auto* field = node.As<InputField>()) return field->text;
    if (auto* toggle = node.As<Toggle>()) return toggle->text;
    return std::nullopt;
}

bool HidesText(const Node& node) {
    auto* field = node.As<InputField>();
    return field && field->password;
}

std::string MaskText(std::string_view text) {
    std::string out;
    // UTF-8 continuation bytes look like 10xxxxxx and add no star: "é" is 0xC3 0xA9, and only 0xC3
    // counts.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += '*';
    return out;
}

std::optional<std::string> PrintableText(Node& node) {
    auto text = NodeText(node);
    if (text && HidesText(node)) return MaskText(*text);
    return text;
}

}  // namespace headless
