#pragma once
// The button that Enter in a text field presses: the form's primary button.
// A template marks it (`Button::primary`); the form is the nearest ancestor
// of the field whose shown part holds a marked button, so a page of several
// forms, or a popup over a page, submits only its own, and a form whose
// button cannot be pressed now ("Please wait...") submits nothing.

class Node;

namespace ui {

// Null when no form around `field` has a primary button to press now.
Node* FindPrimaryButton(Node& field);

}  // namespace ui
