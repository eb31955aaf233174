/*
 * Tests the include rules in three ways: on the real source tree, on tiny trees written to a
 * temporary folder, and on small tables passed in as text. TreeRules parses docs/architecture.md
 * again on each call, so the made-up files are judged by the real table, and an edit to that table
 * can change which of their cases pass. Those tests write their files first, then run Check on the
 * temporary root and compare file, line and a piece of the rule text. The table tests hand
 * markdown straight to FromMarkdown and need no files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layering/IncludeRules.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string rather than an error. For the architecture
// document this surfaces later, as text without the table marker or without a mermaid block.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kSourceDir = QM_SOURCE_DIR;

// A helper that returns a value cannot use ASSERT, so a table that does not parse is recorded as a
// failure and an empty rule set is returned. A caller that needs real rules has to check Parts()
// itself.
IncludeRules TreeRules() {
    auto rules = IncludeRules::FromMarkdown(ReadFile(kSourceDir / "docs/architecture.md"));
    if (!rules) ADD_FAILURE() << "docs/architecture.md: " << rules.error();
    return rules ? *rules : IncludeRules{};
}

// Puts one violation on a line, so that a failed count shows what was found and not just how many.
std::string Lines(const std::vector<IncludeRules::Violation>& violations) {
    std::ostringstream text;
    for (const auto& v : violations) text << v << "\n";
    return text.str();
}

}  // namespace

TEST(IncludeRulesTree, EveryFileKeepsTheRules) {
    const auto rules = TreeRules();
    // Stops when the table did not parse. With no parts no file would have an owner, and the one
    // parse error would be buried under complaints about the files.
    ASSERT_FALSE(rules.Parts().empty());
    // Violations are added as separate non-fatal failures, so a single run lists them all.
    for (const auto& v : rules.Check(kSourceDir)) ADD_FAILURE() << v;
}

// The comparison is exact, down to spaces and the last newline, so after a change to the table the
// block can be replaced with the text printed on failure.
TEST(IncludeRulesTree, DiagramIsTheTable) {
    const std::string doc = ReadFile(kSourceDir / "docs/architecture.md");
    // Takes the first mermaid block of the document; another one placed above it would be compared
    // instead.
    const auto open = doc.find("```mermaid\n");
    ASSERT_NE(open, std::string::npos) << "docs/architecture.md has no mermaid block";
    const auto begin = open + std::string_view("```mermaid\n").size();
    // The search starts behind the opening fence, which would otherwise match itself. For a
    // document that begins "```mermaid\nflowchart BT\n```", open is 0, begin is 11 and end is 24,
    // which leaves the 13 characters of the flowchart line with its newline.
    const auto end = doc.find("```", begin);
    ASSERT_NE(end, std::string::npos);
    const std::string expected = TreeRules().Diagram();
    EXPECT_EQ(doc.substr(begin, end - begin), expected)
        << "the graph in docs/architecture.md no longer matches its table; the block should read:\n"
        << expected;
}

// The tree's own table against a small tree of one file: each rule must catch
// its fault, and what the rules allow must pass.
struct TreeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // Where the file is written, relative to the temporary tree; this path decides which part the
    // file belongs to.
    const char* file;
    const char* include;  // as written between #include and the end of the line
    const char* fault;    // a part of the one violation expected, or null when allowed
};

// GoogleTest finds this by the argument's namespace and uses it to show a case as text instead of
// raw bytes. The fault is left out, as it may be null.
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name << " (" << c.file << ": " << c.include << ")";
}

// A tree of a few files in a temporary folder.
class TempTree : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to sit in a
        // writable string; afterwards that string is the name of the new folder.
        std::string pattern = (fs::temp_directory_path() / "qm-include-rules-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tree_ = pattern;
    }
    void TearDown() override { fs::remove_all(tree_); }

    // Creates missing parent folders and replaces a file that is already there. The stream is a
    // temporary, closed at the end of its statement, so the text is on disk before Check reads it.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((tree_ / file).parent_path());
        std::ofstream(tree_ / file) << text;
    }

    fs::path tree_;
};

// TempTree is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class IncludeRulesFixture : public TempTree, public testing::WithParamInterface<TreeCase> {};

TEST_P(IncludeRulesFixture, OneFile) {
    const auto& c = GetParam();
    Write(c.file, std::string("// a file of the tree\n#include ") + c.include + "\nint x;\n");
    const auto violations = TreeRules().Check(tree_);
    // A null fault marks an include that the rules allow.
    if (!c.fault) {
        EXPECT_TRUE(violations.empty()) << Lines(violations);
        return;
    }
    // Fatal, because the checks below read violations[0].
    ASSERT_EQ(violations.size(), 1u) << Lines(violations);
    EXPECT_EQ(violations[0].file, c.file);
    EXPECT_EQ(violations[0].line, 2);
    EXPECT_NE(violations[0].rule.find(c.fault), std::string::npos) << violations[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IncludeRulesFixture,
    testing::Values(
        // platform knows nothing above it, and only the desktop sees the window
        TreeCase{"PlatformIncludesCore", "src/platform/engine/Scene.cpp", "\"core/Controller.h\"", "of qm_core"},
        TreeCase{"PlatformIncludesNet", "src/platform/pictures/X.cpp", "\"net/NETREK.h\"", "of qm_net"},
        TreeCase{"PlatformIncludesApp", "src/platform/headless/X.cpp", "\"app/CommandLine.h\"", "of qm_app"},
        TreeCase{"PlatformIncludesServer", "src/platform/json/X.cpp", "\"server/BackendServer.h\"", "of qm_server"},
        TreeCase{"PlatformIncludesDesktop", "src/platform/ui/X.cpp", "\"platform/desktop/Theme.h\"", "of qm_desktop"},
        TreeCase{"PlatformIncludesCurlClient", "src/platform/pictures/X.cpp", "\"platform/http/CurlHttp.h\"",
                 "of qm_http"},
        TreeCase{"PlatformUsesHttpInterface", "src/platform/pictures/X.cpp", "\"platform/http/Http.h\"", nullptr},
        // window libraries: found on the system path by everyone, allowed to few
        TreeCase{"PageIncludesImGui", "src/account/WelcomeCanvas.cpp", "<imgui.h>", "of ImGui"},
        TreeCase{"PageIncludesSdlFromUsrInclude", "src/home/X.cpp", "<SDL2/SDL.h>", "of SDL2"},
        TreeCase{"CoreIncludesGl", "src/core/X.cpp", "<GL/gl.h>", "of OpenGL"},
        TreeCase{"AppIncludesSdl", "app/main.cpp", "<SDL.h>", "of SDL2"},
        TreeCase{"UnitTestIncludesImGuiBackend", "tests/unit/X.cpp", "<backends/imgui_impl_sdl.h>", "of ImGui"},
        TreeCase{"UnitTestIncludesDesktop", "tests/unit/X.cpp", "\"platform/desktop/DesktopWindow.h\"",
                 "of qm_desktop"},
        TreeCase{"DesktopIncludesSdl", "src/platform/desktop/X.cpp", "<SDL_opengl.h>", nullptr},
        TreeCase{"WindowTestIncludesImGui", "tests/window/XTest.cpp", "<imgui_internal.h>", nullptr},
        TreeCase{"ScreenshotToolIncludesSdl", "tools/DocsScreenshots.cpp", "<SDL2/SDL_video.h>", nullptr},
        TreeCase{"AppOpensTheWindow", "app/main.cpp", "\"platform/desktop/DesktopWindow.h\"", nullptr},
        // curl only behind the HTTP interface
        TreeCase{"NetIncludesCurl", "src/net/NETREK.cpp", "<curl/curl.h>", "of libcurl"},
        TreeCase{"ServerIncludesCurl", "server/X.cpp", "<curl/curl.h>", "of libcurl"},
        TreeCase{"HttpIncludesCurl", "src/platform/http/CurlHttp.cpp", "<curl/curl.h>", nullptr},
        // net and core
        TreeCase{"NetIncludesCore", "src/net/X.cpp", "\"core/Controller.h\"", "of qm_core"},
        TreeCase{"NetIncludesRecords", "src/net/X.cpp", "\"core/records/OfferClass.h\"", "of qm_records"},
        TreeCase{"RecordsIncludeCore", "src/core/records/X.h", "\"core/Controller.h\"", "of qm_core"},
        TreeCase{"CoreIncludesFeature", "src/core/X.cpp", "\"home/HomeCanvas.h\"", "of qm_home"},
        TreeCase{"CoreIncludesApp", "src/core/X.cpp", "\"app/ApplicationTemplates.h\"", "of qm_app"},
        TreeCase{"CoreIncludesPlatform", "src/core/X.cpp", "\"platform/engine/Node.h\"", nullptr},
        // a feature sees platform, net, core and itself, never another feature
        TreeCase{"HomeIncludesRewards", "src/home/HomeCanvas.cpp", "\"rewards/RateUsBanner.h\"", "of qm_rewards"},
        TreeCase{"OffersIncludesStore", "src/offers/X.cpp", "\"store/X.h\"", "of qm_store"},
        TreeCase{"AdminIncludesApp", "src/admin/X.cpp", "\"app/CommandLine.h\"", "of qm_app"},
        TreeCase{"FeatureIncludesServer", "src/account/X.cpp", "\"server/core/Accounts.h\"", "of qm_server"},
        TreeCase{"FeatureIncludesLowerLayers", "src/rewards/X.cpp", "\"platform/ui/Widget.h\"", nullptr},
        TreeCase{"FeatureIncludesCore", "src/store/X.cpp", "\"core/Controller.h\"", nullptr},
        TreeCase{"FeatureIncludesNet", "src/account/X.cpp", "\"net/NETREK.h\"", nullptr},
        TreeCase{"FeatureIncludesItself", "src/home/X.cpp", "\"home/HomeCanvas.h\"", nullptr},
        TreeCase{"AppIncludesFeatures", "app/X.cpp", "\"rewards/RateUsBanner.h\"", nullptr},
        // the backend shares records and the catalogue, never pages
        TreeCase{"ServerIncludesCorePage", "server/account/X.cpp", "\"core/Controller.h\"", "of qm_core"},
        TreeCase{"ServerIncludesFeature", "server/offers/X.cpp", "\"account/WelcomeCanvas.h\"", "of qm_account"},
        TreeCase{"ServerIncludesApp", "server/X.cpp", "\"app/CommandLine.h\"", "of qm_app"},
        TreeCase{"ServerIncludesRecords", "server/offers/X.cpp", "\"core/records/OfferClass.h\"", nullptr},
        TreeCase{"ServerIncludesNet", "server/X.cpp", "\"net/Intents.h\"", nullptr},
        TreeCase{"SystemHeader", "src/platform/X.cpp", "<vector>", nullptr}),
    [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST_F(TempTree, NamesEachViolatingLine) {
    Write("src/home/HomeCanvas.cpp",
          "#include \"home/HomeCanvas.h\"\n"
          "#include \"account/TutorialOfferBanner.h\"\n"
          "#include \"core/Controller.h\"\n"
          "  #  include <imgui.h>\n");
    const auto violations = TreeRules().Check(tree_);
    ASSERT_EQ(violations.size(), 2u) << Lines(violations);
    std::ostringstream first;
    first << violations[0];
    // Compares the message up to the list of allowed parts and stops there, so a new link for
    // qm_home in the table does not break the test.
    EXPECT_TRUE(
        first.str().starts_with("src/home/HomeCanvas.cpp:2: includes \"account/TutorialOfferBanner.h\" of "
                                "qm_account; qm_home may include its own and those of "))
        << first.str();
    EXPECT_EQ(violations[1].line, 4);
}

// A new folder is nobody's until the table says whose it is.
TEST_F(TempTree, FileOfNoPart) {
    Write("tools/NewTool.cpp", "int main() {}\n");
    // This file has an owner in the table and must pass; it shows that one entry below tools/ does
    // not cover its neighbours.
    Write("tools/inspect/main.cpp", "int main() {}\n");
    const auto violations = TreeRules().Check(tree_);
    ASSERT_EQ(violations.size(), 1u) << Lines(violations);
    EXPECT_EQ(violations[0].file, "tools/NewTool.cpp");
    EXPECT_EQ(violations[0].line, 0);
}

// A quoted include is looked up next to the includer first, as the compiler
// does; an angled one is not.
TEST_F(TempTree, QuotedIncludeFindsTheIncludersFolderFirst) {
    // The same path can mean two files here. From src/net/Quoted.cpp, "core/Local.h" is this file
    // in src/net/core and so belongs to net itself; the angled form skips the includer's folder
    // and is taken as a header of qm_core, which net may not include.
    Write("src/net/core/Local.h", "");
    Write("src/net/Quoted.cpp", "#include \"core/Local.h\"\n");
    Write("src/net/Angled.cpp", "#include <core/Local.h>\n");
    const auto violations = TreeRules().Check(tree_);
    ASSERT_EQ(violations.size(), 1u) << Lines(violations);
    EXPECT_EQ(violations[0].file, "src/net/Angled.cpp");
    EXPECT_NE(violations[0].rule.find("of qm_core"), std::string::npos) << violations[0];
}

// Errors in the table itself, each named.
struct TableCase {
    const char* name;
    // The body rows alone; the test adds the marker and the heading rows above them.
    const char* rows;
    // A piece of the message, which must name the offending part or folder where there is one.
    const char* error;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class IncludeRulesTable : public testing::TestWithParam<TableCase> {};

TEST_P(IncludeRulesTable, RefusesABrokenTable) {
    // The plain line "after" follows the table, so the parser also has to notice where the rows
    // end. With empty rows, a blank line comes directly after the separator.
    const std::string markdown = std::string("# Rules\n\n") + std::string(IncludeRules::kMarker) +
                                 "\n| part | files | links |\n|---|---|---|\n" + GetParam().rows + "\nafter\n";
    const auto rules = IncludeRules::FromMarkdown(markdown);
    // Fatal, because error() may be called only when no value is held.
    ASSERT_FALSE(rules.has_value());
    EXPECT_NE(rules.error().find(GetParam().error), std::string::npos) << rules.error();
}

// The rows break one rule at a time. UnknownLink, for example, has a row for a but none for b, and
// b is not a guarded library either, so the link leads nowhere.
INSTANTIATE_TEST_SUITE_P(
    Errors, IncludeRulesTable,
    testing::Values(TableCase{"UnknownLink", "| `a` | `src/a` | `b` |", "a links b, which is neither a part"},
                    TableCase{"PartTwice", "| `a` | `src/a` | |\n| `a` | `src/b` | |", "a has two rows"},
                    TableCase{"FolderTwice", "| `a` | `src/a` | |\n| `b` | `src/a` | |", "src/a belongs to two parts"},
                    TableCase{"NoFiles", "| `a` | | |", "a owns no files"}, TableCase{"NoRows", "", "no rows"}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(IncludeRulesTableParse, NeedsItsMarker) {
    // The table is well formed, so the heading row alone must not be enough to find it.
    const auto rules = IncludeRules::FromMarkdown("| part | files | links |\n|---|---|---|\n| `a` | `src/a` | |\n");
    ASSERT_FALSE(rules.has_value());
    EXPECT_NE(rules.error().find("no include rules table"), std::string::npos);
}

// The sample rows cover the special cases: a fourth column that plays no part, a dash for no
// links, and a part with two folders. The hyphen of top-level becomes an underscore in the node's
// id but stays in its label, and the library gets a rounded shape. The part under tools/ is left
// out together with its link.
TEST(IncludeRulesTableParse, DiagramDrawsEachLink) {
    const auto rules = IncludeRules::FromMarkdown(std::string(IncludeRules::kMarker) +
                                                  "\n| part | files | links | what |\n|---|---|---|---|\n"
                                                  "| `low` | `src/low` | — | bottom |\n"
                                                  "| `mid` | `src/mid` | `low`, `SDL2` | middle |\n"
                                                  "| `top-level` | `src/top`, `app` | `mid` | top |\n"
                                                  "| `tool` | `tools/x` | `top-level` | not drawn |\n");
    ASSERT_TRUE(rules.has_value()) << rules.error();
    EXPECT_EQ(rules->Diagram(),
              "flowchart BT\n"
              "    low[\"low\"]\n"
              "    top_level[\"top-level\"]\n"
              "    SDL2([\"SDL2\"])\n"
              "    mid --> low\n"
              "    mid --> SDL2\n"
              "    top_level --> mid\n");
}
