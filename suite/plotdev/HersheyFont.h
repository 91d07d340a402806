// A stroke font parsed from a Hershey ".jhf" file: each glyph is a set of polylines on a small integer
// grid, y down, with the baseline at 9 and capitals 21 units tall.
#pragma once

#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

class HersheyFont {
public:
    struct GlyphT {
        int left = 0;
        int right = 0;
        std::vector<std::vector<QPointF>> strokes;
    };
    static constexpr double kCapHeight = 21.0;
    static constexpr double kBaseline = 9.0;
    static constexpr double kLineAdvance = 32.0;

    // Parses the file; null with an error text when it cannot be read or holds no glyph.
    static std::shared_ptr<const HersheyFont> load(const QString& path, QString* error);
    // Parses file contents (glyphs in order from the blank, code 32, upward).
    static std::shared_ptr<const HersheyFont> parse(const QByteArray& data, QString* error);

    // The glyph of a Unicode code point: printable ASCII from the file, the degree sign built in, and a
    // question mark for everything else.
    const GlyphT& glyph(char32_t code) const;
    // Whether the font draws that character itself rather than a question mark.
    bool has(char32_t code) const { return code == 0xB0 || (code >= 32 && code - 32 < ascii_.size()); }
    int advance(char32_t code) const {
        const GlyphT& g = glyph(code);
        return g.right - g.left;
    }

private:
    std::vector<GlyphT> ascii_; // codes 32..126
    GlyphT degree_;
    GlyphT blank_;
};
