#pragma once
// The fonts the scene is drawn with: DejaVu Sans, regular and bold, at a few
// pixel sizes. A label asks for a size and gets the nearest one loaded, so
// text is always drawn at a size the atlas was rasterised for.

#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;
class Log;

class FontSet {
public:
    // Debian's fonts-dejavu-core.
    static constexpr std::string_view kFontDirectory = "/usr/share/fonts/truetype/dejavu/";

    // Adds the fonts to the atlas (before the renderer builds its texture).
    // A missing font file is a warning and ImGui's own font stands in.
    void Load(ImFontAtlas& atlas, Log& log, std::string_view directory = kFontDirectory);

    ImFont* Pick(float size, bool bold) const;
    ImFont* Body() const { return Pick(16, false); }
    bool fallback() const { return fallback_; }

private:
    struct Entry {
        float size;
        bool bold;
        ImFont* font;
    };
    std::vector<Entry> fonts_;
    bool fallback_ = false;
};
