/*
 * Streams a text by its counted view, since no NUL ends the bytes.
 */
#include "platform/json/Text.h"

#include <ostream>

namespace json {

std::ostream& operator<<(std::ostream& os, const Text& text) {
    return os << text.view();
}

}  // namespace json
