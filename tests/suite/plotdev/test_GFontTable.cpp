// Stroke and outline fonts: the tables, parsing the Hershey files, and text extents on the device.
#include "DevicePtrT.h"
#include "plotdev/GFontTable.h"
#include "plotdev/GPlot.h"
#include "plotdev/HersheyFont.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 400 x 200 device whose world is its pixel grid with y down.
DevPtr device() {
    DevPtr d(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 200));
    // The first corner is the device's bottom left and the second its top right, so giving y 200
    // first and 0 last makes y grow downward: world {100, 100} is pixel (100, 100).
    gplot_set_world(d.get(), 0, 200, 400, 0);
    return d;
}

// The bounding box of the non-white pixels.
QRect inked(GPlot* d) {
    // The cast is unchecked, so this works only for a device whose painter draws into a QImage.
    const QImage& img = *static_cast<QImage*>(gwinqt_getPainter(d)->device());
    // A null rectangle united with a pixel gives that pixel, so the box needs no starting value;
    // with no ink it stays null.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != 0xffffff) box |= QRect(x, y, 1, 1);
    return box;
}

// The device's image.
const QImage& imageOf(GPlot* d) {
    // This refers to the live image, which later drawing changes; take a copy() to keep a state or
    // to outlive the device.
    return *static_cast<QImage*>(gwinqt_getPainter(d)->device());
}

// Ink in the columns [x0, x1) of the image.
int inkBetween(const QImage& img, int x0, int x1) {
    int n = 0;
    // The columns are clamped to the image, so a range reaching past it counts only the part
    // inside. The grey limit leaves out the faint fringe of smoothed strokes.
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (qGray(img.pixel(x, y)) < 160) ++n;
    return n;
}

// Distinct colours of the image.
int colourCount(const QImage& img) {
    // The paper counts as a colour too: a blank image gives 1, and unsmoothed text in one ink
    // gives 2.
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y) & 0xffffff);
    return colours.size();
}

} // namespace

TEST(GFontTableList, StrokeTablesStartWithTheDefaultAndLoad) {
    ASSERT_GE(gftable_get_number_ascii_fonts(), 1);
    EXPECT_STREQ(gftable_get_ascii_fonttable_name(0), "hersheyroman");
    // Valid indices run from 0 to the count less one; the index on either side of that range gives
    // null.
    EXPECT_EQ(gftable_get_ascii_fonttable_name(-1), nullptr);
    EXPECT_EQ(gftable_get_ascii_fonttable_name(gftable_get_number_ascii_fonts()), nullptr);
    for (int i = 0; i < gftable_get_number_ascii_fonts(); ++i) {
        GFontTable t;
        EXPECT_EQ(t.load_hershey_font_table(gftable_get_ascii_fonttable_name(i)), 0) << i;
        EXPECT_EQ(t.kind(), 0);
    }
    GFontTable bad;
    EXPECT_EQ(bad.load_hershey_font_table("nosuchfont"), -1);
    EXPECT_EQ(bad.kind(), -1);
}

TEST(GFontTableList, OutlineFontsByFamilyName) {
    int count = 0;
    const char* const* names = gttfont_getFontList(&count);
    ASSERT_GT(count, 0);
    GFontTable t;
    EXPECT_EQ(gttfont_loadFont(&t, names[0]), 0);
    EXPECT_EQ(t.kind(), 1);
    // The table already holds a font here: a failed load leaves it empty, with kind -1, and does
    // not keep the earlier font.
    EXPECT_EQ(gttfont_loadFont(&t, "No Such Family 12345"), -1);
    EXPECT_EQ(t.kind(), -1);
}

TEST(HersheyParse, ReadsGlyphsAndRefusesBrokenFiles) {
    QString error;
    auto font = HersheyFont::load(PVS_FIXTURES "/plotdev/two_glyphs.jhf", &error);
    ASSERT_TRUE(font) << error.toStdString();
    // The second glyph ('!'): bounds J..Z, two strokes.
    const HersheyFont::GlyphT& g = font->glyph('!');
    // Hershey files write a coordinate as a letter counted from 'R', so J is 8 before it, -8, and
    // Z is 8 after it.
    EXPECT_EQ(g.left, -8);
    EXPECT_EQ(g.right, 8);
    ASSERT_EQ(g.strokes.size(), 2u);
    EXPECT_EQ(g.strokes[0].front(), QPointF(-4, -12));
    EXPECT_EQ(font->glyph(0xB0).strokes.size(), 1u) << "the degree sign is built in";
    EXPECT_FALSE(HersheyFont::load(PVS_FIXTURES "/plotdev/truncated.jhf", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(HersheyFont::load(PVS_FIXTURES "/plotdev/missing.jhf", &error));
}

TEST(GPlotText, StrokeTextExtentsMatchWhatIsDrawn) {
    DevPtr d = device();
    GFontTable roman;
    ASSERT_EQ(roman.load_hershey_font_table("hersheyroman"), 0);
    int h = 0, w = 0;
    // Size 42 at 2 pixels a unit makes a capital 21 units high, and the width is 2 * 22 * 2 = 88.
    gplot_get_ascii_text_bound_box(d.get(), &roman, 42, "HH", &h, &w);
    EXPECT_EQ(h, 42) << "the size is the capital height";
    EXPECT_EQ(w, 88) << "two advances of 22 units at 2 pixels each";
    int h2 = 0, w2 = 0;
    // The width is that of the widest line, here still "HH". The second line adds the line pitch,
    // 32 units or 64 pixels, to the capital height.
    gplot_get_ascii_text_bound_box(d.get(), &roman, 42, "HH\nH", &h2, &w2);
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, 42 + 64);
    // The anchor is the left end of the baseline, so capitals reach from row 100 up to 100 - 42 =
    // 58.
    gplot_write_ascii_text_world(d.get(), &roman, {100, 100}, 42, "HH");
    const QRect ink = inked(d.get());
    // Smoothed strokes may tint one more row.
    EXPECT_NEAR(ink.bottom(), 100, 1);
    EXPECT_NEAR(ink.top(), 58, 1);
    // The advances include blank space beside the letters which the ink lacks; 16 pixels, 8 units
    // at this scale, are allowed for it, giving 72 to 88.
    EXPECT_LE(ink.width(), w);
    EXPECT_GE(ink.width(), w - 16);
}

TEST(GPlotText, JustificationAndRotationPlaceTheText) {
    struct {
        int justification;
        double angle;
        bool leftOfAnchor, rightOfAnchor, aboveAnchor, belowAnchor;
    } cases[] = {
        {1, 0, false, true, true, false},
        {3, 0, true, false, true, false},
        {2, 0, true, true, true, false},
        // World y runs down here: +90 degrees still turns the text to read upward, its glyphs' tops to
        // the left.
        {1, M_PI / 2, true, false, true, false},
        {1, -M_PI / 2, false, true, false, true},
    };
    for (auto& c : cases) {
        // A new device for each case, or the ink of the earlier ones would widen the box.
        DevPtr d = device();
        gplot_set_ascii_text_justification(d.get(), c.justification);
        gplot_write_rotated_ascii_text_world(d.get(), nullptr, {200, 100}, 30, c.angle, "EEEE");
        const QRect ink = inked(d.get());
        // Ink counts as lying on a side only when it reaches more than 5 pixels past the anchor
        // (200, 100), so a stroke's own width or a smoothed edge there does not count.
        EXPECT_EQ(ink.left() < 195, c.leftOfAnchor) << c.justification << " " << c.angle;
        EXPECT_EQ(ink.right() > 205, c.rightOfAnchor) << c.justification << " " << c.angle;
        EXPECT_EQ(ink.top() < 95, c.aboveAnchor) << c.justification << " " << c.angle;
        EXPECT_EQ(ink.bottom() > 105, c.belowAnchor) << c.justification << " " << c.angle;
    }
}

TEST(GPlotText, OutlineTextHasTheCapitalHeight) {
    DevPtr d = device();
    GFontTable sans;
    ASSERT_EQ(sans.load_outline_font("DejaVu Sans"), 0);
    int h = 0, w = 0;
    gplot_get_ascii_text_bound_box(d.get(), &sans, 40, "Vout 90\xc2\xb0", &h, &w);
    EXPECT_EQ(h, 40);
    EXPECT_GT(w, 150);
    gplot_write_ascii_text_world(d.get(), &sans, {20, 150}, 40, "HIH");
    const QRect ink = inked(d.get());
    EXPECT_NEAR(ink.height(), 40, 2);
    // Filled outlines stand on the baseline at y = 150, so their last row is 149, while a stroke
    // font's pen runs along the baseline row itself.
    EXPECT_NEAR(ink.bottom(), 149, 1);
}

TEST(GPlotText, EveryCharacterHasItsOwnGlyphEvenWhereTheStrokeFontHasNone) {
    // Greek, micro, plus-minus, accented Latin and CJK: none of them is in the stroke font.
    const std::vector<std::string> characters = {"\xce\xa9", "\xc2\xb5",     "\xc2\xb1",    "\xc3\xa9",
                                                 "\xc3\x9c", "\xe6\x97\xa5", "\xe6\x9c\xac"};
    GFontTable roman;
    ASSERT_EQ(roman.load_hershey_font_table("hersheyroman"), 0);
    DevPtr question = device();
    gplot_write_ascii_text_world(question.get(), &roman, {20, 100}, 40, "?");
    // A missing glyph might be replaced by a question mark, so its picture is kept to compare
    // with, drawn at the same place and size as each character below.
    const QImage questionImage = imageOf(question.get()).copy();
    std::string all = "A";
    for (const std::string& c : characters)
        all += c;
    DevPtr line = device();
    gplot_write_ascii_text_world(line.get(), &roman, {20, 100}, 40, all.c_str());
    std::string prefix = "A";
    for (const std::string& c : characters) {
        int h = 0, before = 0, after = 0;
        // The widths of the text before and after adding a character give the columns it takes in
        // the line, counted from the anchor at x = 20.
        gplot_get_ascii_text_bound_box(line.get(), &roman, 40, prefix.c_str(), &h, &before);
        prefix += c;
        gplot_get_ascii_text_bound_box(line.get(), &roman, 40, prefix.c_str(), &h, &after);
        EXPECT_GT(after - before, 10) << c << " takes room";
        EXPECT_GT(inkBetween(imageOf(line.get()), 20 + before, 20 + after), 20)
            << c << " is drawn where it stands";
        DevPtr alone = device();
        gplot_write_ascii_text_world(alone.get(), &roman, {20, 100}, 40, c.c_str());
        EXPECT_NE(imageOf(alone.get()), questionImage) << c << " is not drawn as a question mark";
    }
}

TEST(GPlotText, StrokeTextIsSmoothOnImagesButNotUnderXor) {
    GFontTable roman;
    ASSERT_EQ(roman.load_hershey_font_table("hersheyroman"), 0);
    DevPtr plain = device();
    gplot_write_rotated_ascii_text_world(plain.get(), &roman, {20, 100}, 40, 0.3, "Sw");
    EXPECT_GT(colourCount(imageOf(plain.get())), 4) << "edges in shades between ink and paper";

    DevPtr xorred = device();
    // XOR undoes itself only when both passes change the same pixels by the same value; blended
    // edge shades would not cancel. So two colours are expected after one pass and the bare paper
    // after two.
    gplot_set_xor_drawing_mode(xorred.get(), 1, 0);
    // The omega is not in the stroke font, so the text covers the substitute glyph under XOR as
    // well as the strokes.
    gplot_write_rotated_ascii_text_world(xorred.get(), &roman, {20, 100}, 40, 0.3, "Sw\xce\xa9");
    EXPECT_EQ(colourCount(imageOf(xorred.get())), 2);
    gplot_write_rotated_ascii_text_world(xorred.get(), &roman, {20, 100}, 40, 0.3, "Sw\xce\xa9");
    EXPECT_EQ(colourCount(imageOf(xorred.get())), 1) << "drawn twice under XOR, the text is gone";
}
