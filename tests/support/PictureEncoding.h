#pragma once
// Encoders for the pictures tests and benchmarks feed to the decoders: the
// same libraries' encoding sides, so a fixture is made in a line.

#include <cstdint>
#include <string>
#include <vector>

namespace testpictures {

using Pixels = std::vector<std::uint8_t>;  // RGBA, rows top to bottom

std::string EncodePng(int width, int height, const Pixels& rgba);
// Quality 100 without chroma subsampling: each pixel decodes within a few
// levels of what went in.
std::string EncodeJpeg(int width, int height, const Pixels& rgba);
// Lossless: every pixel, alpha included, decodes exactly.
std::string EncodeWebp(int width, int height, const Pixels& rgba);
// As image hosts serve icons: JPEG with 4:2:0 chroma, lossy WebP.
std::string EncodeJpegLossy(int width, int height, const Pixels& rgba, int quality = 85);
std::string EncodeWebpLossy(int width, int height, const Pixels& rgba, float quality = 80);

// Noise does not compress, so the pixel data spans many bytes after the header.
Pixels Noise(int width, int height, std::uint32_t seed = 12345);
// Smooth colours that lossy encoders keep close.
Pixels Gradient(int width, int height);
// Something like an app icon: a gradient, a disc and a square, opaque.
Pixels IconLike(int side, std::uint32_t seed = 1);

}  // namespace testpictures
