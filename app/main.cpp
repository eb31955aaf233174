// quillmark: the desktop window, or the headless driver with --headless.
// Wires the platform we ship to the engine and the application, then runs
// frames until the window closes or the script ends.

#include <fstream>
#include <iostream>
#include <memory>

#include <fmt/core.h>

#include "app/ApplicationTemplates.h"
#include "app/CommandLine.h"
#include "app/ExampleSettings.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "net/HouseAdClient.h"
#include "net/Intents.h"
#include "net/StringValidator.h"
#include "platform/Platform.h"
#include "platform/ads/HouseAdMediation.h"
#include "platform/ads/HouseBannerAds.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/device/DesktopDevice.h"
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/http/CurlHttp.h"
#include "platform/log/SpdLog.h"
#include "platform/pictures/HttpPictures.h"
#include "platform/storage/FileStorage.h"
#include "platform/storage/ThreadFileWriter.h"
#include "platform/time/IcuCulture.h"

namespace {

// Returned when storage, the window or the screenshot fails, and when a script ran but reported
// failures.
constexpr int kExitFailed = 1;
// The same 2 that ParseCommandLine gives for bad options, used here for settings or a script that
// cannot be read.
constexpr int kExitBadSettings = 2;

// Tries the named file, then the default path, then the built-in example text. A file named on the
// command line gets no fallback: if it fails to load, that error is the result. The default path
// is used only if it opens for reading.
Result<LoadedSettings> LoadSettings(const CommandLine& cl) {
    if (!cl.settingsFile.empty()) return LoadSettingsFile(cl.settingsFile);
    const std::string path = DefaultSettingsPath();
    if (std::ifstream(path).good()) return LoadSettingsFile(path);
    return ParseSettings(ExampleSettingsText(), "settings.example.toml");
}

// Serves both kinds of run: frames is the headless driver or the open window. The result is the
// process exit code, not the number of failures.
int RunScript(const CommandLine& cl, Engine& engine, FrameDriver& frames, Controller& controller) {
    // The callback asks the controller each time the script wants a field, so it reads the value
    // of that moment.
    ScriptHost host{engine, frames, cl.virtualClock.has_value(),
                    [&controller](std::string_view field) { return controller.FieldText(field); }, std::cout};
    ScriptRunner runner(host);
    int failures = 0;
    if (cl.script == "-") {
        failures = runner.Run(std::cin);
    } else {
        std::ifstream in(cl.script);
        if (!in) {
            fmt::print(stderr, "cannot read script {}\n", cl.script);
            // Returns 2, so an unreadable script is not mistaken for one that ran and had
            // failures, which gives 1.
            return kExitBadSettings;
        }
        failures = runner.Run(in);
    }
    return failures > 0 ? kExitFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const CommandLine& cl = *parsed.options;

    Result<LoadedSettings> loaded = LoadSettings(cl);
    if (!loaded) {
        fmt::print(stderr, "{}\n", loaded.error().message);
        return kExitBadSettings;
    }
    const Settings& settings = loaded->settings;

    // The log starts only after the settings have loaded, which is why a load error goes to stderr
    // and the warnings are held in the result until here.
    SpdLog log(DefaultLogDir());
    for (const std::string& w : loaded->warnings) log.Warn(w);

    // The command line wins over the settings, and the settings win over the default; an empty
    // string counts as not given.
    const std::string dataDir = !cl.dataDir.empty()              ? cl.dataDir
                                : !settings.app.data_dir.empty() ? settings.app.data_dir
                                                                 : DefaultDataDir();
    Result<FileStorage> storage = FileStorage::Open(dataDir);
    if (!storage) {
        log.Error(storage.error().message);
        return kExitFailed;
    }
    log.Debug(fmt::format("Data directory: {}", dataDir));

    SystemClock systemClock;
    // Stays null without --virtual-clock, and that null is what selects the system clock below.
    std::unique_ptr<ManualClock> virtualClock;
    if (cl.virtualClock) {
        virtualClock = std::make_unique<ManualClock>(*cl.virtualClock);
        virtualClock->FollowTime();
    }
    // The cast gives both arms of the conditional a common type. Both clocks are locals declared
    // before the engine, so the reference stays valid for the engine's whole life.
    Clock& clock = virtualClock ? static_cast<Clock&>(*virtualClock) : systemClock;
    DesktopDevice device(log, settings.app.locale);

    CurlHttpOptions httpOptions;
    httpOptions.caFile = settings.backend.ca_file;
    CurlHttp http(log, httpOptions);
    IcuCulture culture(device.Locale());
    HttpPictures pictures(http);
    HouseBannerAds bannerAds(pictures, log, settings.ads.house_banner_url);
    // The house ad network signs its requests as the signed-in user; the
    // controller it asks exists once the application does.
    Controller* signedIn = nullptr;
    HouseAdClient houseAdServer(http, StringValidator(settings.backend.signing_key), Intents::EndpointUrl(settings),
                                [&signedIn]() -> HouseAdClient::User {
                                    // Covers the time until signedIn is set below. The lambda
                                    // captures the pointer variable by reference, so it sees that
                                    // later assignment.
                                    if (!signedIn) return {};
                                    return {signedIn->userId, signedIn->token};
                                });
    HouseAdMediation adMediation(houseAdServer, device, log,
                                 {settings.ads.rewarded_video_seconds, settings.ads.house_offerwall_url});

    // Declared before the engine, so it outlives every component that saves;
    // on every way out of main() below its destructor writes what is still
    // queued before the process ends.
    ThreadFileWriter fileWriter(*storage);

    // Locals are destroyed in reverse order, so the engine goes before this struct and before the
    // services it was built from. Keep new services above this line.
    Platform platform{clock,       http,      pictures, *storage, fileWriter, device,
                      adMediation, bannerAds, log,      culture,  settings};
    Engine engine(platform);
    // The ad services had to exist before the engine, because Platform names them, so they receive
    // the engine only now, before the application is created.
    bannerAds.Attach(engine);
    adMediation.Attach(engine);
    Controller& controller = CreateApplication(engine, MakeApplicationTemplates());
    signedIn = &controller;
    // Ready before the first availability query, which comes with a later frame.
    adMediation.Init(controller.ironSrcAppKey);

    if (cl.headless) {
        // ParseCommandLine has made sure that a headless run has a script. The clock pointer is
        // null when the run uses real time.
        HeadlessDriver driver(engine, virtualClock.get());
        return RunScript(cl, engine, driver, controller);
    }

    WindowOptions options;
    options.width = settings.app.window_width;
    options.height = settings.app.window_height;
    auto window = DesktopWindow::Open(engine, options);
    if (!window) {
        log.Error(window.error().message);
        return kExitFailed;
    }
    if (!cl.screenshot.empty()) {
        // A quit request ends the loop early, and the screenshot is then taken after fewer frames
        // than asked for.
        for (int i = 0; i < cl.frames && !(*window)->QuitRequested(); ++i) (*window)->RunFrame(true);
        if (auto shot = (*window)->Screenshot(cl.screenshot); !shot) {
            log.Error(shot.error().message);
            return kExitFailed;
        }
        return 0;
    }
    // Here the window itself drives the frames, and the process ends with the script instead of
    // waiting for the window to be closed.
    if (!cl.script.empty()) return RunScript(cl, engine, **window, controller);
    (*window)->RunUntilClosed();
    return 0;
}
