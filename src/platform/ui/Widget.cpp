/*
 * Maps a widget kind to the fixed word used in binding error lines, such as "input" for
 * InputField.
 */
#include "platform/ui/Widget.h"

const char* WidgetKindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Label: return "label";
        case WidgetKind::Picture: return "picture";
        case WidgetKind::Button: return "button";
        case WidgetKind::InputField: return "input";
        case WidgetKind::Dropdown: return "dropdown";
        case WidgetKind::Toggle: return "toggle";
        case WidgetKind::Scrollbar: return "scrollbar";
        case WidgetKind::OpacityGroup: return "group";
        case WidgetKind::VerticalLayout: return "layout";
    }
    // Reached only by a value that is none of the enumerators.
    return "node";
}
