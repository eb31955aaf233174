/*
 * Checks where the default settings, data and log paths point for three states of their XDG
 * variable: absolute, unset and relative. Each case sets HOME and the variable through scoped
 * guards, which restore the process environment afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/log/SpdLog.h"
#include "platform/settings/Settings.h"
#include "platform/storage/FileStorage.h"

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string, because the pointer from getenv may become invalid once setenv
        // runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset before is removed again, not left empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Not copied: the name must outlive the guard.
    const char* name_;
    std::optional<std::string> old_;
};

struct DirCase {
    const char* what;
    std::function<std::string()> get;
    const char* variable;
    const char* underVariable;  // expected with the variable set to "/xdg"
    const char* underHome;      // expected with it unset and HOME=/home/ann
};

void PrintTo(const DirCase& c, std::ostream* os) {
    *os << c.what;
}

class DefaultDirs : public testing::TestWithParam<DirCase> {};

TEST_P(DefaultDirs, FollowTheXdgRules) {
    const auto& c = GetParam();
    // Fixed for all three blocks, so the expected paths don't depend on who runs the tests.
    ScopedEnv home("HOME", "/home/ann");
    {
        ScopedEnv xdg(c.variable, "/xdg");
        EXPECT_EQ(c.get(), c.underVariable);
    }
    {
        ScopedEnv xdg(c.variable, std::nullopt);
        EXPECT_EQ(c.get(), c.underHome);
    }
    {
        // A relative value is invalid under the XDG rules and is ignored.
        ScopedEnv xdg(c.variable, "relative/dir");
        EXPECT_EQ(c.get(), c.underHome);
    }
}

// The last argument turns each label into part of the test name, so labels must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDirs,
    testing::Values(DirCase{"settings", DefaultSettingsPath, "XDG_CONFIG_HOME", "/xdg/quillmark/settings.toml",
                            "/home/ann/.config/quillmark/settings.toml"},
                    DirCase{"data", DefaultDataDir, "XDG_DATA_HOME", "/xdg/quillmark",
                            "/home/ann/.local/share/quillmark"},
                    DirCase{"logs", DefaultLogDir, "XDG_STATE_HOME", "/xdg/quillmark",
                            "/home/ann/.local/state/quillmark"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
