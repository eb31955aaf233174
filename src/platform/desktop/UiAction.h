#pragma once
// One thing the user did to a widget during a frame's drawing, applied at the
// start of the next frame so that the scene never changes while it is walked.
// Submit is Enter in a field: its form's primary button, found when applied.

#include <string>

#include "platform/engine/Component.h"

class Node;

struct UiAction {
    enum class Kind { Click, TextChanged, EndEdit, Submit, Select, Toggle, Scroll };

    Kind kind = Kind::Click;
    // The node is dereferenced only after the engine confirms `target` is
    // still alive; ids are never reused, so a live id means a live pointer.
    Node* node = nullptr;
    ObjectId target = 0;
    std::string text;  // TextChanged, EndEdit
    int index = 0;     // Select
    bool on = false;   // Toggle
    float value = 0;   // Scroll
};
