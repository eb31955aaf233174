#pragma once
// The include rules of the tree, read from the table in docs/architecture.md:
// which part (a CMake target) owns which files, and which parts and guarded
// libraries each part links. A file may include the headers of its own part,
// of every part its part reaches through its links, and of the guarded
// libraries (SDL2, ImGui, OpenGL, libcurl) its part links itself. The build
// enforces the same through each target's include root; this check also sees
// what a system include path lets through to everyone, such as
// <SDL2/SDL.h> or <curl/curl.h> under /usr/include.

#include <expected>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class IncludeRules {
public:
    struct Part {
        std::string name;
        std::vector<std::string> files;  // folders or files, relative to the tree
        std::vector<std::string> links;  // parts and guarded libraries
    };

    struct Violation {
        std::string file;  // relative to the tree
        int line = 0;      // 0: the file as a whole
        std::string rule;
    };

    // The table follows this line in the markdown text.
    static constexpr std::string_view kMarker = "<!-- include-rules -->";

    static std::expected<IncludeRules, std::string> FromMarkdown(std::string_view markdown);

    // Every C++ file under the tree's source folders, in path order.
    std::vector<Violation> Check(const std::filesystem::path& tree) const;

    // The mermaid graph of the parts under src/, app/ and server/ and the
    // libraries they link, as docs/architecture.md shows it.
    std::string Diagram() const;

    const std::vector<Part>& Parts() const { return parts_; }

private:
    // The part whose files hold path (the most specific entry wins), or null.
    const Part* Owner(std::string_view path) const;
    bool Reaches(const Part& from, const Part& to) const;
    std::string Reachable(const Part& from) const;
    std::string Linking(std::string_view library) const;
    void CheckFile(const std::filesystem::path& tree, const std::string& file, std::vector<Violation>& out) const;

    std::vector<Part> parts_;
    std::vector<std::vector<bool>> reaches_;  // [from][to], by index into parts_
};

std::ostream& operator<<(std::ostream& os, const IncludeRules::Violation& v);
