#pragma once
// The whole application on a fake platform, stepped frame by frame.

#include <gtest/gtest.h>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/SaveController.h"
#include "platform/engine/Engine.h"
#include "support/FakePlatform.h"

class AppFixture : public ::testing::Test {
protected:
    void Launch(bool withSaveFile = false) {
        // A save file of a default record: the launch loads it and opens "home".
        if (withSaveFile) fake.storage.files["data.bin"] = SaveController().Encode();
        controller = &CreateApplication(engine, MakeApplicationTemplates());
        Step(3);  // controller start, launch page, first real page
    }
    void Step(int frames = 1) { StepFrames(engine, fake.clock, frames); }

    Node* PageRoot() const {
        auto roots = engine.Roots(Layer::Page);
        return roots.empty() ? nullptr : roots.back();
    }
    // The page name a placeholder page shows, or the root's name for real pages.
    std::string ShownPage() const {
        Node* root = PageRoot();
        if (!root) return "";
        if (Node* n = root->Find("textPageName")) return n->As<Label>()->text;
        return root->name();
    }
    std::vector<Node*> Popups() const { return engine.Roots(Layer::Popup); }
    int SelectedMenuButton() const {
        int selected = -1;
        for (size_t i = 0; i < controller->mainMenuButtons.size(); ++i)
            if (controller->mainMenuButtons[i]->As<Button>()->tint == controller->menuSelectedColor)
                selected = static_cast<int>(i);
        return selected;
    }

    FakePlatform fake;
    Engine engine{fake.platform};
    Controller* controller = nullptr;
};
