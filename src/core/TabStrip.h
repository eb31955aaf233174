#pragma once
// A row of tab buttons over the forms they switch between (the coins page's
// four forms, the store's categories and delivery status). The page binds its
// buttons and forms and hands them over: button k shows form k. Selecting a
// tab paints every button, then the selected one; selecting the tab already
// shown does nothing more, so its form neither hides nor fades in again.
// Forms fade in through their PageController: hiding one resets its fade so
// that it fades in when next shown.

#include <string>
#include <vector>

#include "platform/ui/Color.h"

class Node;

class TabStrip {
public:
    // Button backgrounds (a Button's or a Picture's tint) and the colours of
    // their labels, each button's first child.
    struct Colors {
        Color menuButtonUnselectedColor;
        Color menuButtonSelectedColor;
        Color menuButtonTextUnselectedColor;
        Color menuButtonTextSelectedColor;
    };

    // Adds a tab form to `body`: a panel that fades in through its
    // PageController when shown; only the first tab's form starts shown.
    static Node& AddForm(Node& body, std::string name, bool shown);

    TabStrip() = default;
    TabStrip(std::vector<Node*> menuButtons, std::vector<Node*> forms, Colors colors, int currentPageIndex = 0)
        : menuButtons(std::move(menuButtons)),
          forms(std::move(forms)),
          colors(colors),
          currentPageIndex(currentPageIndex) {}

    // Paints the buttons; for a new index hides every form and shows form
    // `index`. An index with no button or no form paints no button selected
    // or shows no form, and still becomes the current one.
    void SelectMenuButton(int index);
    // Resets each form's fade-in and hides it.
    void DisablePages();

    // Null handles (a name the template lacks, logged when bound) are skipped.
    std::vector<Node*> menuButtons;
    std::vector<Node*> forms;
    Colors colors;
    // The tab shown; the template shows its form before the first selection.
    int currentPageIndex = 0;

private:
    void Paint(Node* button, Color background, Color text);
};
