#pragma once
// A glyph atlas baked from a TrueType file, with the metrics text layout needs. CPU only: the
// GPU backend uploads Pixels() as a texture. Sizes are in em units: a size of 40 makes the
// em square 40 units tall.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font {
public:
    struct Glyph {
        float x0, y0, x1, y1;  // quad around the pen on the baseline, y up, per em
        float u0, v0, u1, v1;  // atlas uv; v0 at the bottom edge of the quad
        float advance;         // per em
    };

    // nullptr (and a logged error) when the file is missing or not a font.
    static std::unique_ptr<Font> Load(const std::string& path);

    const Glyph* Find(uint32_t codepoint) const;  // nullptr for a glyph not in the atlas
    const Glyph& Fallback() const { return fallback_; }  // drawn for missing glyphs
    float Ascent() const { return ascent_; }     // per em, above the baseline
    float Descent() const { return descent_; }   // per em, below (positive)
    float LineHeight() const { return lineHeight_; }
    float Kerning(uint32_t left, uint32_t right) const;  // per em
    // Width of one line of UTF-8 text at the given size.
    float Measure(std::string_view utf8, float size) const;

    // Atlas: RGBA8, white with the glyph coverage in alpha; row 0 at the bottom (GL order).
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // A texel that is fully white: plain quads sample it and share the glyph batch.
    float WhiteU() const { return whiteU_; }
    float WhiteV() const { return whiteV_; }

    ~Font();

private:
    Font() = default;
    std::vector<uint8_t> file_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
    Glyph fallback_{};
    int width_ = 0, height_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    float whiteU_ = 0, whiteV_ = 0;
};

// Decodes UTF-8; a malformed byte reads as U+FFFD. Returns the number of code points.
size_t DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine
