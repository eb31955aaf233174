#include "platform/desktop/FontSet.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "platform/log/Log.h"

namespace {

// 16 and 24 are the body and title sizes; the others keep captions, big
// figures and the home page's balance crisp instead of scaling a neighbour.
constexpr float kSizes[] = {14, 16, 20, 24, 32, 40};

// Latin with its first extension, punctuation, currency signs, arrows and the
// few symbols texts use (check marks, stars, bullets). Each range is
// rasterised for every size and weight, so the list stays short.
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x017F, 0x2010, 0x205E, 0x20A0, 0x20BF, 0x2190, 0x2199,
    0x25B2, 0x25CF, 0x2605, 0x2606, 0x2713, 0x2717, 0,
};

}  // namespace

void FontSet::Load(ImFontAtlas& atlas, Log& log, std::string_view directory) {
    fonts_.clear();
    fallback_ = false;
    for (bool bold : {false, true}) {
        const std::string path = fmt::format("{}{}", directory, bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            log.Warn(fmt::format("Font {} not found; using the built-in font", path));
            continue;
        }
        for (float size : kSizes) {
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            if (ImFont* f = atlas.AddFontFromFileTTF(path.c_str(), size, &config, kGlyphRanges))
                fonts_.push_back({size, bold, f});
        }
    }
    if (fonts_.empty()) {
        fallback_ = true;
        fonts_.push_back({13, false, atlas.AddFontDefault()});
    }
}

ImFont* FontSet::Pick(float size, bool bold) const {
    const Entry* best = nullptr;
    for (const Entry& e : fonts_) {
        // A matching weight wins over a nearer size; a missing bold face falls back to regular.
        if (best) {
            const bool eMatches = e.bold == bold, bestMatches = best->bold == bold;
            if (eMatches != bestMatches) {
                if (!eMatches) continue;
            } else if (std::abs(e.size - size) >= std::abs(best->size - size)) {
                continue;
            }
        }
        best = &e;
    }
    return best ? best->font : nullptr;
}
