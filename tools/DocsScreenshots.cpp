// Renders every page and popup that exists so far in the window and writes
// the pictures under docs/: quillmark-docs-screenshots [OUTPUT_DIR]
// (run from the repository root, under a display or xvfb-run).

#include <cstdio>
#include <functional>
#include <string>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/SaveController.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/engine/Engine.h"
#include "support/FakePlatform.h"

namespace {

struct Scene {
    const char* file;
    bool returningUser;
    std::function<void(Controller&)> show;
};

bool Render(const Scene& scene, const std::string& dir) {
    FakePlatform fake;
    if (scene.returningUser) fake.storage.files["data.bin"] = SaveController().Encode();
    Engine engine(fake.platform);
    Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
    WindowOptions options;
    options.virtualClock = &fake.clock;
    auto window = DesktopWindow::Open(engine, options);
    if (!window) {
        std::fprintf(stderr, "%s\n", window.error().message.c_str());
        return false;
    }
    for (int i = 0; i < 5; ++i) (*window)->RunFrame(false);
    if (scene.show) scene.show(controller);
    for (int i = 0; i < 30; ++i) (*window)->RunFrame(false);
    const std::string path = dir + "/" + scene.file;
    if (auto shot = (*window)->Screenshot(path); !shot) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), shot.error().message.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "docs";
    const Scene scenes[] = {
        {"welcome.png", false, nullptr},
        {"home.png", true, nullptr},
        {"coins.png", true, [](Controller& c) { c.SwitchPage("coins"); }},
        {"profile.png", true, [](Controller& c) { c.SwitchPage("profile"); }},
        {"about.png", true, [](Controller& c) { c.SwitchPage("aboutUs"); }},
        {"message.png", true,
         [](Controller& c) {
             c.SwitchPage("coins");
             c.enableAdgem = 0;
             c.SwitchPage("offersAdgem");
         }},
    };
    bool ok = true;
    for (const Scene& s : scenes) ok = Render(s, dir) && ok;
    return ok ? 0 : 1;
}
