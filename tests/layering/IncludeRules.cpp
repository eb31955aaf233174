/*
 * Reads a table of parts out of a Markdown text and checks the include lines of a source tree
 * against it. FromMarkdown turns each row into a part with its files and links, then works out
 * which parts can be reached from each other over those links. Check collects the source files,
 * and CheckFile finds the owner of each included header and looks up whether the including part
 * reaches it. Diagram writes the same table as flowchart text. The rows and columns of reaches_
 * are positions in parts_, so the two must stay in step.
 */
#include "layering/IncludeRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The names a link may have besides those of parts. GuardedLibrary must return exactly these
// spellings, because CheckFile compares its result with the links of a part. The error text in
// FromMarkdown repeats the list and has to be extended with it.
constexpr std::array<std::string_view, 4> kLibraries = {"SDL2", "ImGui", "OpenGL", "libcurl"};
// Only these folders directly under the tree are searched; a source file elsewhere is not checked.
constexpr std::array<std::string_view, 7> kSourceFolders = {"src", "app", "server", "tests", "tools", "bench", "fuzz"};

// Returns a view into its argument, so the text behind it must outlive the result. Dropping '\r'
// lets files with Windows line ends parse like others. Blank text needs the early return, since
// substr would throw on a start of npos.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The outer bars are removed first, as they would otherwise add an empty cell at each end. "| a |
// b | |" becomes "a", "b" and an empty third cell, which still counts, so a part without links
// passes the check for 3 cells. The cells are views into the row.
std::vector<std::string_view> Cells(std::string_view row) {
    row = Trim(row);
    if (row.starts_with('|')) row.remove_prefix(1);
    if (row.ends_with('|')) row.remove_suffix(1);
    std::vector<std::string_view> cells;
    for (size_t at = 0;;) {
        const auto bar = row.find('|', at);
        cells.push_back(Trim(row.substr(at, bar == std::string_view::npos ? bar : bar - at)));
        if (bar == std::string_view::npos) return cells;
        at = bar + 1;
    }
}

// "`a`, `b`" -> {"a", "b"}; an empty cell or a dash is no item.
std::vector<std::string> Items(std::string_view cell) {
    std::vector<std::string> items;
    std::string text(cell);
    std::erase(text, '`');
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const auto trimmed = Trim(item);
        // The trimmed view points into item, which the next turn overwrites, so a string of its
        // own is stored.
        if (!trimmed.empty() && trimmed != "-" && trimmed != "—") items.emplace_back(trimmed);
    }
    return items;
}

// The slash test keeps an entry from matching a longer name: "src/net" covers "src/net/a.h" but
// not "src/network/a.h". An entry has to be written without a closing slash, because "src/" would
// look for a second slash and cover nothing below it.
bool Covers(std::string_view entry, std::string_view path) {
    return path == entry || (path.starts_with(entry) && path.size() > entry.size() && path[entry.size()] == '/');
}

bool IsSource(const fs::path& path) {
    static constexpr std::array<std::string_view, 10> kEndings = {".h",   ".hh", ".hpp", ".hxx",    ".inl",
                                                                  ".cpp", ".cc", ".cxx", ".cpp.in", ".h.in"};
    // The whole file name is compared by its ending, since the extension of "a.cpp.in" alone would
    // be ".in".
    const std::string name = path.filename().string();
    return std::ranges::any_of(kEndings, [&](std::string_view e) { return name.ends_with(e); });
}

// The guarded library a header belongs to, or empty.
std::string_view GuardedLibrary(std::string_view spelling) {
    const auto slash = spelling.find('/');
    const std::string_view top = slash == std::string_view::npos ? std::string_view{} : spelling.substr(0, slash);
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole spelling is the
    // name.
    const std::string_view name = spelling.substr(spelling.rfind('/') + 1);
    if (top == "curl") return "libcurl";
    // Has to come before the SDL2 test: "SDL2/SDL_opengl.h" also fits that one but counts as
    // OpenGL.
    if (name.starts_with("SDL_opengl") || top == "GL" || top == "GLES" || top == "GLES2" || top == "GLES3" ||
        top == "EGL")
        return "OpenGL";
    if (top == "SDL2" || name == "SDL.h" || name.starts_with("SDL_")) return "SDL2";
    if (top == "imgui" || name.starts_with("imgui")) return "ImGui";
    return {};
}

struct Include {
    std::string spelling;
    bool quoted = false;
};

// `#include "x"` or `#include <x>` at the start of a line, else nothing.
std::optional<Include> ParseInclude(std::string_view line) {
    line = Trim(line);
    if (!line.starts_with('#')) return std::nullopt;
    // Trimming again after the hash accepts the spelling "#  include". Text behind the closing
    // quote or bracket, such as a comment, is ignored.
    line = Trim(line.substr(1));
    if (!line.starts_with("include")) return std::nullopt;
    line = Trim(line.substr(7));
    if (line.empty() || (line[0] != '"' && line[0] != '<')) return std::nullopt;
    const char close = line[0] == '"' ? '"' : '>';
    const auto end = line.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return Include{std::string(line.substr(1, end - 1)), close == '"'};
}

}  // namespace

// Works in three passes: read the rows, check names and links, then compute what each part
// reaches. The checks wait until all rows are read, because a row may link to a part that comes
// further down. The first mistake found ends the work with its message.
std::expected<IncludeRules, std::string> IncludeRules::FromMarkdown(std::string_view markdown) {
    const auto marker = markdown.find(kMarker);
    if (marker == std::string_view::npos)
        return std::unexpected("no include rules table: no line " + std::string(kMarker));
    IncludeRules rules;
    // Reading starts right behind the marker, so the rest of the marker's own line comes first and
    // must be blank; other text there would end the loop without any row.
    std::istringstream in{std::string(markdown.substr(marker + kMarker.size()))};
    int tableLine = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines are skipped only ahead of the table. Once it has begun, the first line
        // without a leading bar ends it.
        if (Trim(line).empty() && tableLine == 0) continue;
        if (!Trim(line).starts_with('|')) break;
        if (++tableLine <= 2) continue;  // the header and its rule
        const auto cells = Cells(line);
        // Cells after the third are ignored, so the table may have further columns for readers.
        if (cells.size() < 3) return std::unexpected("a row of the include rules has fewer than 3 cells: " + line);
        const auto names = Items(cells[0]);
        if (names.size() != 1) return std::unexpected("a row of the include rules does not name one part: " + line);
        Part part{names[0], Items(cells[1]), Items(cells[2])};
        if (part.files.empty()) return std::unexpected(part.name + " owns no files");
        rules.parts_.push_back(std::move(part));
    }
    if (rules.parts_.empty()) return std::unexpected("the include rules table has no rows");

    // Returns the first match, which the check for double rows relies on: if rows 0 and 3 share a
    // name, the lookup for row 3 gives 0.
    const auto index = [&](std::string_view name) -> std::optional<size_t> {
        for (size_t i = 0; i < rules.parts_.size(); ++i)
            if (rules.parts_[i].name == name) return i;
        return std::nullopt;
    };
    std::vector<std::string> files;
    for (size_t i = 0; i < rules.parts_.size(); ++i) {
        const Part& part = rules.parts_[i];
        if (*index(part.name) != i) return std::unexpected(part.name + " has two rows");
        for (const auto& file : part.files) {
            // Only identical entries clash. "src" and "src/net" may belong to different parts, and
            // Owner decides between them by length.
            if (std::ranges::find(files, file) != files.end()) return std::unexpected(file + " belongs to two parts");
            files.push_back(file);
        }
        for (const auto& link : part.links)
            if (!index(link) && std::ranges::find(kLibraries, link) == kLibraries.end())
                return std::unexpected(part.name + " links " + link + ", which is neither a part nor SDL2, ImGui, " +
                                       "OpenGL or libcurl");
    }

    const size_t n = rules.parts_.size();
    rules.reaches_.assign(n, std::vector<bool>(n, false));
    // Follows the links from each part in turn. If app links store and store links net, app
    // reaches both. A part is marked before it is queued, so circles in the links still come to an
    // end. Libraries have no index and are not followed, so a library link is not passed on to the
    // parts above.
    for (size_t from = 0; from < n; ++from) {
        std::vector<size_t> todo{from};
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            for (const auto& link : rules.parts_[at].links) {
                const auto to = index(link);
                if (to && !rules.reaches_[from][*to]) {
                    rules.reaches_[from][*to] = true;
                    todo.push_back(*to);
                }
            }
        }
    }
    return rules;
}

// The longest matching entry wins: for "src/net/a.h", "src/net" with 7 characters beats "src" with
// 3. Returns null if no entry covers the path. The pointer leads into parts_, which Reaches
// depends on.
const IncludeRules::Part* IncludeRules::Owner(std::string_view path) const {
    const Part* owner = nullptr;
    size_t longest = 0;
    for (const auto& part : parts_)
        for (const auto& file : part.files)
            if (Covers(file, path) && file.size() > longest) {
                owner = &part;
                longest = file.size();
            }
    return owner;
}

bool IncludeRules::Reaches(const Part& from, const Part& to) const {
    // The index is the distance from the start of parts_, so both arguments must be elements of
    // that vector and not copies. A part may always include its own headers, though reaches_ marks
    // it as reaching itself only where links form a circle.
    return &from == &to || reaches_[&from - parts_.data()][&to - parts_.data()];
}

std::string IncludeRules::Reachable(const Part& from) const {
    std::string names;
    for (const auto& part : parts_)
        if (&part != &from && Reaches(from, part)) names += (names.empty() ? "" : ", ") + part.name;
    return names.empty() ? from.name + " may include only its own headers"
                         : from.name + " may include its own and those of " + names;
}

// Lists direct links only, matching the test in CheckFile for which this text is made.
std::string IncludeRules::Linking(std::string_view library) const {
    std::string names;
    for (const auto& part : parts_)
        if (std::ranges::find(part.links, library) != part.links.end())
            names += (names.empty() ? "" : ", ") + part.name;
    return names;
}

std::vector<IncludeRules::Violation> IncludeRules::Check(const fs::path& tree) const {
    std::vector<std::string> files;
    for (const auto folder : kSourceFolders) {
        std::error_code ec;
        if (!fs::is_directory(tree / folder, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(tree / folder, ec))
            if (entry.is_regular_file() && IsSource(entry.path()))
                files.push_back(entry.path().lexically_relative(tree).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the violations come out in the same
    // order on each run.
    std::ranges::sort(files);
    std::vector<Violation> out;
    for (const auto& file : files) CheckFile(tree, file, out);
    return out;
}

void IncludeRules::CheckFile(const fs::path& tree, const std::string& file, std::vector<Violation>& out) const {
    const Part* part = Owner(file);
    if (!part) {
        out.push_back({file, 0, "no part of the include rules in docs/architecture.md owns this file"});
        return;
    }
    const std::string dir = fs::path(file).parent_path().generic_string();
    // Where the compiler would find a project header: next to the includer
    // (quoted only), then under src/, the tree and tests/. A header that is
    // not there (yet) belongs to the part whose folders would hold it.
    const auto resolve = [&](const Include& inc) -> std::optional<std::string> {
        std::vector<std::string> candidates;
        // Normalizing resolves the dots: "../core/a.h" included from src/store becomes
        // "src/core/a.h".
        if (inc.quoted) candidates.push_back((fs::path(dir) / inc.spelling).lexically_normal().generic_string());
        for (const char* base : {"src/", "", "tests/"})
            candidates.push_back((fs::path(base + inc.spelling)).lexically_normal().generic_string());
        for (const auto& c : candidates) {
            std::error_code ec;
            if (!c.starts_with("..") && fs::is_regular_file(tree / c, ec)) return c;
        }
        // For a quoted include that was not found, the first candidate is skipped. "net/a.h"
        // included from src/store would give "src/store/net/a.h", which the includer's own part
        // might own, and that would hide a link to the part that holds src/net.
        for (size_t i = inc.quoted ? 1 : 0; i < candidates.size(); ++i)
            if (Owner(candidates[i])) return candidates[i];
        return std::nullopt;
    };

    std::ifstream in(tree / file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto inc = ParseInclude(line);
        if (!inc) continue;
        const std::string shown = inc->quoted ? "\"" + inc->spelling + "\"" : "<" + inc->spelling + ">";
        // Libraries are judged before any search in the tree and need a direct link of the part
        // itself; reaching another part that links the library is not enough.
        if (const auto library = GuardedLibrary(inc->spelling); !library.empty()) {
            if (std::ranges::find(part->links, library) == part->links.end())
                out.push_back({file, number,
                               "includes " + shown + " of " + std::string(library) + ", which " + part->name +
                                   " does not link (only " + Linking(library) + " do)"});
            continue;
        }
        const auto target = resolve(*inc);
        // A header found neither in the tree nor under any part's folders, such as a standard one,
        // is not subject to the rules.
        if (!target) continue;
        const Part* owner = Owner(*target);
        if (owner && !Reaches(*part, *owner))
            out.push_back({file, number, "includes " + shown + " of " + owner->name + "; " + Reachable(*part)});
    }
}

std::string IncludeRules::Diagram() const {
    // Here the arguments of Covers are turned round: each file entry of the part must lie in src,
    // app or server. One entry under tests is enough to leave the part out of the diagram.
    const auto product = [](const Part& part) {
        return std::ranges::all_of(part.files, [](const std::string& f) {
            return Covers("src", f) || Covers("app", f) || Covers("server", f);
        });
    };
    // Turns a name into a plain identifier, for example "store-ui" into "store_ui". The cast is
    // needed because isalnum is undefined for negative char values.
    const auto id = [](std::string name) {
        std::ranges::replace_if(
            name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    };
    std::string nodes, edges, libraries;
    std::vector<std::string_view> seen;
    for (const auto& part : parts_) {
        if (!product(part)) continue;
        // A node is named where its id would not show its name, or where no
        // edge would draw it.
        if (id(part.name) != part.name || part.links.empty())
            nodes += "    " + id(part.name) + "[\"" + part.name + "\"]\n";
        for (const auto& link : part.links) {
            edges += "    " + id(part.name) + " --> " + id(link) + "\n";
            // A library linked by several parts gets its node once, at the first link, but an edge
            // for each link.
            if (std::ranges::find(kLibraries, link) != kLibraries.end() &&
                std::ranges::find(seen, link) == seen.end()) {
                seen.push_back(link);
                libraries += "    " + id(link) + "([\"" + link + "\"])\n";
            }
        }
    }
    return "flowchart BT\n" + nodes + libraries + edges;
}

// Prints "src/a.cpp:12: rule", or "src/a.cpp: rule" when the line is 0.
std::ostream& operator<<(std::ostream& os, const IncludeRules::Violation& v) {
    os << v.file;
    if (v.line > 0) os << ':' << v.line;
    return os << ": " << v.rule;
}
