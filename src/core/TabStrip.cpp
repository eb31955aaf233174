/*
 * Repaints the buttons on every selection but touches the forms only when the index changes.
 * Hiding a form also rewinds its fade, which its PageController then plays from zero once the form
 * is shown.
 */
#include "core/TabStrip.h"

#include "core/PageController.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

// A node that has both a Button and a Picture gets the tint on its Button only.
void TabStrip::Paint(Node* button, Color background, Color text) {
    if (!button) return;
    if (auto* b = button->As<Button>())
        b->tint = background;
    else if (auto* p = button->As<Picture>())
        p->tint = background;
    if (Label* label = ui::ButtonLabel(*button)) label->color = text;
}

void TabStrip::SelectMenuButton(int index) {
    for (Node* button : menuButtons)
        Paint(button, colors.menuButtonUnselectedColor, colors.menuButtonTextUnselectedColor);
    if (index >= 0 && static_cast<std::size_t>(index) < menuButtons.size())
        Paint(menuButtons[static_cast<std::size_t>(index)], colors.menuButtonSelectedColor,
              colors.menuButtonTextSelectedColor);
    // Tested after the painting, so selecting the current tab still refreshes the button colours.
    if (index == currentPageIndex) return;
    currentPageIndex = index;
    // Hides the newly chosen form as well, so it must run before that form is made visible.
    DisablePages();
    if (index >= 0 && static_cast<std::size_t>(index) < forms.size())
        if (Node* form = forms[static_cast<std::size_t>(index)]) form->visible = true;
}

void TabStrip::DisablePages() {
    for (Node* form : forms) {
        if (!form) continue;
        // A form without a PageController keeps its opacity and is only hidden.
        if (auto* fade = form->GetComponent<PageController>()) {
            fade->animationDone = false;
            // A form that does not animate would stay transparent for good.
            if (fade->animate)
                if (auto* group = form->As<OpacityGroup>()) group->alpha = 0;
        }
        form->visible = false;
    }
}

Node& TabStrip::AddForm(Node& body, std::string name, bool shown) {
    Node& form = body.AddChild(ui::Panel(std::move(name), Style{.spacing = 10}));
    ui::AddOpacityGroup(form, 1);
    form.AddComponent<PageController>();
    form.visible = shown;
    return form;
}
