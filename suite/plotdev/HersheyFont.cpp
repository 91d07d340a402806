/*
 * Turns stroke font text into polylines and finds them by code point. load reads the whole file
 * and passes it to parse, which calls readGlyph with one shared position until 95 glyphs are held
 * or a record fails. A glyph's index is its code less 32, so the order of the records alone
 * decides each character.
 */
#include "plotdev/HersheyFont.h"

#include <QFile>
#include <cmath>

namespace {

// Reads one glyph record at `pos`: a 5-column number, a 3-column pair count, then the pairs, which may
// continue on the following lines. Answers false at the end of the data or on a malformed record.
bool readGlyph(const QByteArray& data, int& pos, HersheyFont::GlyphT& out) {
    while (pos < data.size() && (data[pos] == '\n' || data[pos] == '\r'))
        ++pos;
    if (pos + 8 > data.size()) return false;
    bool ok = false;
    // The count includes the pair of side bounds, so a record of 8 pairs has 7 left for strokes
    // and pen-ups.
    const int pairs = data.mid(pos + 5, 3).trimmed().toInt(&ok);
    if (!ok || pairs < 1) return false;
    pos += 8;
    std::vector<char> coords;
    coords.reserve(2 * pairs);
    while (static_cast<int>(coords.size()) < 2 * pairs && pos < data.size()) {
        const char c = data[pos++];
        if (c != '\n' && c != '\r') coords.push_back(c);
    }
    if (static_cast<int>(coords.size()) < 2 * pairs) return false;
    // parse hands in the same glyph each time, so the strokes of the one before must go.
    out = {};
    // Coordinates are letters counted from 'R': 'M' gives -5, 'W' gives 5.
    out.left = coords[0] - 'R';
    out.right = coords[1] - 'R';
    std::vector<QPointF> stroke;
    for (int i = 1; i < pairs; ++i) {
        const char cx = coords[2 * i];
        const char cy = coords[2 * i + 1];
        if (cx == ' ' && cy == 'R') { // pen up
            if (stroke.size() > 1) out.strokes.push_back(stroke);
            stroke.clear();
            continue;
        }
        stroke.emplace_back(cx - 'R', cy - 'R');
    }
    if (stroke.size() > 1) out.strokes.push_back(stroke);
    return true;
}

} // namespace

std::shared_ptr<const HersheyFont> HersheyFont::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read stroke font file %1").arg(path);
        return nullptr;
    }
    return parse(f.readAll(), error);
}

std::shared_ptr<const HersheyFont> HersheyFont::parse(const QByteArray& data, QString* error) {
    auto font = std::make_shared<HersheyFont>();
    int pos = 0;
    GlyphT g;
    while (font->ascii_.size() < 95 && readGlyph(data, pos, g))
        font->ascii_.push_back(g);
    // A malformed record ends the reading, but the glyphs before it are kept.
    if (font->ascii_.empty()) {
        if (error) *error = QStringLiteral("no glyph in stroke font data");
        return nullptr;
    }
    font->blank_.left = -8;
    font->blank_.right = 8;
    // The degree sign: a small circle at the top of the capitals.
    font->degree_.left = -5;
    font->degree_.right = 5;
    std::vector<QPointF> circle;
    // Thirteen points 30 degrees apart, the last back on the first to close the circle; its top, y
    // = -12, is the capitals' top (9 - 21).
    for (int i = 0; i <= 12; ++i)
        circle.emplace_back(3.0 * std::cos(i * M_PI / 6), -9.0 + 3.0 * std::sin(i * M_PI / 6));
    font->degree_.strokes.push_back(circle);
    return font;
}

const HersheyFont::GlyphT& HersheyFont::glyph(char32_t code) const {
    if (code == 0xB0) return degree_;
    if (code >= 32 && code - 32 < ascii_.size()) return ascii_[code - 32];
    // '?' has index 31, so a font of fewer than 32 glyphs gives the blank instead.
    if ('?' - 32 < static_cast<int>(ascii_.size())) return ascii_['?' - 32];
    return blank_;
}
