#pragma once
// What the driver reads as a node's text: a label's text, a button's label
// text, an input field's text, a toggle's text. Shared by `expect text` and
// the dump so both see the same thing.

#include <optional>
#include <string>
#include <string_view>

class Node;

namespace headless {

// nullopt when the node has no text of its own (a panel, a picture, a button
// without a label).
std::optional<std::string> NodeText(Node& node);

// Password fields: their text is never printed, only masked.
bool HidesText(const Node& node);

// One '*' per character (UTF-8 code point) of the text.
std::string MaskText(std::string_view text);

// The text as it may be printed: masked for password fields.
std::optional<std::string> PrintableText(Node& node);

}  // namespace headless
