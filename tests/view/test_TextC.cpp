// Texts: the text box placed at the angle, the anchor of the drawn text, truncation, outline and fill,
// margins, restoring the box when printing, properties and the script block.
#include "TextTestSupport.h"

#include "model/CallContextT.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using texttest::TextTest;

// Fixture of the text tests. A text made here belongs to the test and is put on no page, so it
// meets a view only where a test passes one to Draw, UpdateTextBox or Get. The view, the recording
// device and helpers such as SetDefault and TextWidth come from TextTest.
class Texts : public TextTest {
protected:
    // Makes a text on the type's defaults, without a view. The box therefore stays as given until
    // a draw or UpdateTextBox fits it to the measured string; HitTestsCoverTheBoundingBoxOnly
    // relies on that. Rectangles are written top, left, bottom, right throughout.
    std::unique_ptr<TextC> MakeText(const char* s, const PVrectT& box, double angle = 0) {
        auto t = std::make_unique<TextC>();
        t->Set("String", PVvalT::InitChars(s));
        t->SetBbox(box);
        t->SetAngle(angle);
        return t;
    }
};

constexpr double kPi = std::numbers::pi;

} // namespace

// The type id 4 read here is the first argument of the SetDefault calls in the other tests, which
// change a default before they make their text.
TEST_F(Texts, DefaultsOfTheTypeAreRead) {
    TextC t;
    EXPECT_EQ(t.GoTypeId(), 4);
    EXPECT_EQ(t.TypeName().str(), "Text");
    EXPECT_EQ(t.FontName().str(), "Roman");
    EXPECT_EQ(t.GetFontSize(), 20);
    EXPECT_EQ(t.GetTextColor(), 3);
    EXPECT_EQ(t.NumberFormat().type, pvsFormatFull);
    EXPECT_EQ(t.NumberFormat().digits, 2);
    PVvalT v;
    t.Get("NumDataPoints", v);
    EXPECT_EQ(v.AsInt(), 3) << "a missing default keeps the built value";
}

// Makes the same text twice, once reading its defaults itself and once taking them from a
// SharedDefaultsT, and expects no difference between the two.
TEST_F(Texts, TextsMadeTogetherTakeTheDefaultsEachWouldRead) {
    // Defaults away from the built values, among them an outline that grows the box by its line width.
    SetDefault(4, "OutlineOnOff", PVvalT::InitInt(1));
    SetDefault(4, "LineThick", PVvalT::InitInt(7));
    SetDefault(4, "FillColor", PVvalT::InitInt(5));
    SetDefault(4, "ComplexNumberFormat", PVvalT::InitInt(2));
    SetDefault(4, "NumDataPoints", PVvalT::InitInt(9));
    SetDefault(4, "TextDataSeparator", PVvalT::InitChars(";"));
    const PVrectT box = PVrectT::Init(100, 200, 300, 400);
    // Made after the SetDefault calls, so that the changed values are there for it to take.
    const TextC::SharedDefaultsT shared;
    TextC read(StringC("a"), box, StringC("Roman"), 30);
    TextC given(StringC("a"), box, StringC("Roman"), 30, shared);
    EXPECT_TRUE(read.TextAttributesEqual(given));
    EXPECT_EQ(given.GetBbox(), read.GetBbox());
    // With the outline on, the line width of 7 is added on each side: (100, 200, 300, 400) becomes
    // (93, 193, 307, 407).
    EXPECT_EQ(given.GetBbox(), box.Grown(7));
    for (const char* name : {"TextColor", "OutlineOnOff", "LineThick", "FillColor", "FillPattern", "Format",
                             "NumDigits", "ComplexNumberFormat", "NumDataPoints", "TextDataSeparator"}) {
        PVvalT a, b;
        read.Get(name, a);
        given.Get(name, b);
        // The next check turns both values into strings, where an integer 5 and a text "5" would
        // look alike, so the types are compared on their own.
        EXPECT_EQ(a.Type(), b.Type()) << name;
        EXPECT_EQ(a.IsText() ? a.AsString().str() : std::to_string(a.AsInt()),
                  b.IsText() ? b.AsString().str() : std::to_string(b.AsInt()))
            << name;
    }
}

// The given box, top 100, left 50, bottom 400, right 60, only supplies the corner that stays
// fixed. Text at 0, -pi/2 and pi keeps the top left corner; text at pi/2 runs upwards and keeps
// the bottom left one, so its top becomes 400 - w.
TEST_F(Texts, TheBoxIsPlacedAtTheAngle) {
    // Measured with the same font and size as the text, so the expected boxes hold whatever widths
    // the font has.
    const int32_t w = TextWidth("Vout", 20);
    // Across its direction the box is as thick as the font size, here the default of 20.
    const int32_t h = 20;
    struct CaseT {
        double angle;
        PVrectT expected;
    } const cases[] = {
        {0, PVrectT::Init(100, 50, 100 + h, 50 + w)},
        {kPi / 2, PVrectT::Init(400 - w, 50, 400, 50 + h)},
        {-kPi / 2, PVrectT::Init(100, 50, 100 + w, 50 + h)},
        {kPi, PVrectT::Init(100, 50, 100 + h, 50 + w)},
    };
    for (const CaseT& c : cases) {
        auto t = MakeText("Vout", PVrectT::Init(100, 50, 400, 60), c.angle);
        // Fits the box without drawing; Draw leads to the same placement in the next test.
        t->UpdateTextBox(view.get());
        const PVrectT b = t->GetTextBox();
        EXPECT_EQ(b, c.expected) << c.angle << ": " << b.top << "," << b.left << "," << b.bottom << ","
                                 << b.right;
        // The outline is off by default, so nothing is added and the bounding box equals the text
        // box.
        EXPECT_EQ(t->GetBbox(), c.expected);
    }
}

// A recorded call holds x, y, size and, for turned text, the angle in thousandths of a radian:
// pi/2 gives 1571. At pi/2 the box becomes (200 - w, 50, 200, 70) and the anchor is its bottom
// right corner, 70 200. The angle 0.3 and also -pi, unlike pi, are anchored as at 0, at left 50
// and bottom 100 + 20 = 120.
TEST_F(Texts, DrawingAnchorsTheTextAtItsAngle) {
    const int32_t w = TextWidth("Vout", 20);
    struct CaseT {
        double angle;
        // Null where the string is put together in the loop below.
        const char* expected;
    } const cases[] = {
        {0, "write_ascii_text_world 50 120 20 \"Vout\""},
        {kPi / 2, "write_rotated_ascii_text_world 70 200 20 1571 \"Vout\""},
        {-kPi / 2, nullptr},
        {kPi, nullptr},
        {0.3, "write_rotated_ascii_text_world 50 120 20 300 \"Vout\""},
        {-kPi, "write_rotated_ascii_text_world 50 120 20 -3142 \"Vout\""},
    };
    for (const CaseT& c : cases) {
        gplot_clear_recording(dev.get());
        auto t = MakeText("Vout", PVrectT::Init(100, 50, 200, 60), c.angle);
        ASSERT_TRUE(t->Draw(view.get(), nullptr));
        // Unturned text goes out through a call of its own that has no angle argument, so the name
        // to look for depends on the angle.
        const std::vector<std::string> texts =
            calls(c.angle == 0 ? "write_ascii_text_world" : "write_rotated_ascii_text_world");
        ASSERT_EQ(texts.size(), 1u) << c.angle;
        std::string expected = c.expected ? c.expected : "";
        // Right edge 50 + 20 = 70 less the size 20 gives x = 50; y is the top, 100.
        if (c.angle == -kPi / 2) // box (100, 50, 100 + w, 70): anchor (R - FontSize, T)
            expected = "write_rotated_ascii_text_world 50 100 20 -1571 \"Vout\"";
        // Here x is the right edge 50 + w, and y is the bottom 120 less the size 20, which is 100.
        if (c.angle == kPi) // box (100, 50, 120, 50 + w): anchor (R, B - FontSize)
            expected = "write_rotated_ascii_text_world " + std::to_string(50 + w) + " 100 20 3142 \"Vout\"";
        EXPECT_EQ(texts[0], expected) << c.angle;
    }
}

// Mode 2 cuts the end of the text, mode 1 its beginning, and mode 0 leaves it whole. The recorded
// y is 120 in the three cases, the top 100 plus the size 20, even where the kept box reaches down
// to 130.
TEST_F(Texts, TruncationShortensTheTextAndKeepsTheBox) {
    struct CaseT {
        int32_t mode;
        const char* shown;
    } const cases[] = {{2, "ABC..."}, {1, "...DEF"}, {0, "ABCDEF"}};
    // Room for three letters, the dots and one unit more, so that a fourth letter no longer fits
    // beside the dots.
    const int32_t limit = TextWidth("ABC", 20) + TextWidth("...", 20) + 1;
    for (const CaseT& c : cases) {
        gplot_clear_recording(dev.get());
        auto t = MakeText("ABCDEF", PVrectT::Init(100, 10, 130, 10 + limit));
        t->SetTruncationMode(c.mode);
        ASSERT_TRUE(t->Draw(view.get(), nullptr));
        const std::vector<std::string> texts = calls("write_ascii_text_world");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "write_ascii_text_world 10 120 20 \"" + std::string(c.shown) + "\"") << c.mode;
        // Mode 0 fits the box to the text instead of the text to the box, so only the truncating
        // modes can be held to the given box.
        if (c.mode != 0) {
            EXPECT_EQ(t->GetTextBox(), PVrectT::Init(100, 10, 130, 10 + limit));
        }
    }
}

// The text box itself is not what grows: the outline's width is added around it to give the
// bounding box, and the lines run along the middle of that added band.
TEST_F(Texts, OutlineGrowsTheBoundingBoxAndRunsInsideIt) {
    auto t = MakeText("x", PVrectT::Init(0, 0, 100, 400));
    t->Set("LineThick", PVvalT::InitInt(4));
    t->Set("OutlineOnOff", PVvalT::InitInt(1));
    // The box is given again now that the outline is on; each edge of the bounding box then lies 4
    // units further out.
    t->SetBbox(PVrectT::Init(0, 0, 100, 400));
    EXPECT_EQ(t->GetBbox(), PVrectT::Init(-4, -4, 104, 404));
    t->SetBbox(PVrectT::Init(50, 20, 150, 300)); // away from the device's edges
    t->SetTruncationMode(1);                     // keeps the box while drawing
    gplot_clear_recording(dev.get());
    ASSERT_TRUE(t->Draw(view.get(), nullptr));
    // Searching backwards from position 0 can match only at the start, so this keeps the calls
    // that begin with "draw_" and passes over the one that writes the text.
    std::vector<std::string> lines;
    for (const std::string& l : gplot_get_recording(dev.get()))
        if (l.rfind("draw_", 0) == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "draw_line_world 18 48 302 48");
    // The lines go round the box, so the bottom edge runs back from right to left, at y = 154 - 2
    // = 152.
    EXPECT_EQ(lines[2], "draw_line_world 302 152 18 152");
}

// The box of 5 by 5 is far too small for the string, so a draw that fitted it would be noticed.
TEST_F(Texts, PrintingLeavesTheBoxAsItWas) {
    const PVrectT box = PVrectT::Init(10, 10, 15, 15);
    // Operation 0 is the opposite case: it shows that an ordinary draw does change this box,
    // without which the other three would prove little.
    for (int32_t op : {16, 17, 26, 0}) {
        auto t = MakeText("A longer text", box);
        CallContextT context;
        context.operation = op;
        t->Draw(view.get(), &context);
        if (op) {
            EXPECT_EQ(t->GetTextBox(), box) << op;
        } else {
            EXPECT_NE(t->GetTextBox(), box);
        }
    }
}

// Both margins fit the larger of ten pixel sizes and a tenth of the font size. For size 50 that is
// max(70, 5) = 70, and for size 1000 it is max(70, 100) = 100.
TEST_F(Texts, MarginFollowsHeightAndPixelSize) {
    view->Set("PixelSize", PVvalT::InitInt(7));
    for (auto [size, margin] : {std::pair{50, 70}, {1000, 100}}) {
        auto t = MakeText("H", PVrectT::Init(0, 0, 10, 10));
        t->Set("FontSize", PVvalT::InitInt(size));
        t->Draw(view.get(), nullptr);
        EXPECT_EQ(t->TextMargin(), margin) << size;
        // The outer box also holds the descenders below the frame: two fifths of the size.
        EXPECT_EQ(t->GetOuterBbox().top, t->GetBbox().top - std::max(margin, size * 2 / 5));
    }
}

TEST_F(Texts, NothingIsDrawnWithoutSizeOrWhenInvisible) {
    auto t = MakeText("x", PVrectT::Init(0, 0, 10, 10));
    // The amount is far above the default size of 20, and the size stops at 0 instead of turning
    // negative.
    t->Set("FontSizeSmaller", PVvalT::InitInt(500));
    PVvalT v;
    t->Get("FontSize", v);
    EXPECT_EQ(v.AsInt(), 0);
    EXPECT_FALSE(t->Draw(view.get(), nullptr));
    t->Set("FontSize", PVvalT::InitInt(-3));
    EXPECT_EQ(t->GetFontSize(), 0);
    // A drawable size again, so that the flag set next is the only reason left for Draw to refuse.
    t->Set("FontSize", PVvalT::InitInt(12));
    t->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_FALSE(t->Draw(view.get(), nullptr));
    // Looked at once at the end, which covers both refused draws.
    EXPECT_TRUE(drawCalls().empty());
}

// Points are given as x, y and the box as top, left, bottom, right. The edges belong to the box:
// (40, 20) is its bottom right corner and still hits, while x = 41 misses.
TEST_F(Texts, HitTestsCoverTheBoundingBoxOnly) {
    auto t = MakeText("x", PVrectT::Init(10, 10, 20, 40));
    EXPECT_EQ(t->HitTestPt({10, 10}, view.get(), 0), PVgocC::kHitInside);
    EXPECT_EQ(t->HitTestPt({40, 20}, view.get(), 0), PVgocC::kHitInside);
    EXPECT_EQ(t->HitTestPt({41, 20}, view.get(), 0), 0);
    // The last argument is an operation code. The same point lies well inside the box, so only the
    // code 148 can cause the miss.
    EXPECT_EQ(t->HitTestPt({20, 15}, view.get(), 148), 0) << "zoom tools pass through texts";
    // The property takes text as well as integers. Switching it off also sets kSelectableExtraE,
    // and switching it on clears both flags.
    t->Set("Selectable", PVvalT::InitChars("FALSE"));
    EXPECT_EQ(t->HitTestPt({20, 15}, view.get(), 0), 0);
    EXPECT_TRUE(t->HasFlag(TextC::kSelectableExtraE));
    t->Set("Selectable", PVvalT::InitInt(1));
    EXPECT_FALSE(t->HasFlag(PVbaseC::FlagNotSelectableE | TextC::kSelectableExtraE));
    // A real number is neither of the accepted kinds: Set returns 0, yet the text ends up not
    // selectable even though the value is 1.0.
    EXPECT_EQ(t->Set("Selectable", PVvalT::InitReal(1.0)), 0);
    EXPECT_TRUE(t->HasFlag(PVbaseC::FlagNotSelectableE));
    t->Set("Selectable", PVvalT::InitInt(1));
    // The offset is x, y: left and right go up by 5, top and bottom go down by 5.
    t->Move({5, -5}, nullptr);
    EXPECT_EQ(t->GetTextBox(), PVrectT::Init(5, 15, 15, 45));
}

TEST_F(Texts, PropertiesThatNeedAViewGoToTheBaseWithoutOne) {
    auto t = MakeText("Vout", PVrectT::Init(0, 0, 10, 10));
    // No width can be negative, so a value still at -7 shows that Get wrote nothing.
    PVvalT v = PVvalT::InitInt(-7);
    // An integer is passed where a view is expected. The width depends on the view's font
    // measuring, so the property is left to the base, which returns 0.
    EXPECT_EQ(t->Get("TextWidth", v, PVvalT::InitInt(1)), 0);
    EXPECT_EQ(v.AsInt(), -7);
    EXPECT_EQ(t->Get("TextWidth", v, PVvalT::InitView(*view)), 1);
    EXPECT_EQ(v.AsInt(), TextWidth("Vout", 20));
    // A format can be set by the name of its constant, but it reads back as an integer.
    t->Set("Format", PVvalT::InitChars("pvsFormatScientific"));
    t->Get("Format", v);
    EXPECT_EQ(v.AsInt(), pvsFormatScientific);
    t->Set("Format", PVvalT::InitReal(2.0));
    t->Get("Format", v);
    EXPECT_EQ(v.AsInt(), pvsFormatScientific) << "neither integer nor text: unchanged";
}

// Set has no parameter for a view, so the value itself carries a context that names one, and the
// new string is fitted at once without a draw.
TEST_F(Texts, FittingFollowsTheCallContextsView) {
    auto t = MakeText("x", PVrectT::Init(10, 10, 20, 20), kPi / 2);
    CallContextT context;
    context.SetView(view.get());
    PVvalT value = PVvalT::InitChars("Vout");
    value.SetContext(&context);
    t->Set("String", value);
    // The fit made by Set lays the box flat although the angle is pi/2: from the top left corner
    // (10, 10) it goes down by the size 20 and right by the text's width. Placed at the angle, it
    // would be (20 - w, 10, 20, 30).
    EXPECT_EQ(t->GetTextBox(), PVrectT::Init(10, 10, 30, 10 + TextWidth("Vout", 20)));
}

TEST_F(Texts, CopiesAreLeftJustifiedAndCompareEqual) {
    auto t = MakeText("Vout", PVrectT::Init(0, 0, 10, 10));
    t->SetJustification(2);
    PVgocC* made = nullptr;
    ASSERT_TRUE(t->Copy(made, nullptr));
    // Copy hands back a new object that the caller must delete. The cast gives null if it is not a
    // text, which the next line checks.
    std::unique_ptr<TextC> copy(dynamic_cast<TextC*>(made));
    ASSERT_TRUE(copy);
    // The source has justification 2; Copy does not carry it over.
    EXPECT_EQ(copy->Justification(), 0);
    EXPECT_TRUE(copy->NeedsEvaluation());
    // Put back so that both texts have the same justification when they are compared.
    copy->SetJustification(2);
    EXPECT_TRUE(t->TextAttributesEqual(*copy));
    // NaN is neither less than, greater than nor equal to any number, so the comparison has to
    // report a difference here.
    copy->SetAngle(std::nan(""));
    EXPECT_TRUE(t->TextAttributesDiffer(*copy));
    auto other = MakeText("Vref", PVrectT::Init(0, 0, 10, 10));
    // The strings part at the second letter, and "r" comes after "o".
    EXPECT_TRUE(other->StringGreater(*t) == 1 && other->StringLess(*t) == 0);
    EXPECT_TRUE(t->StringNotLess(*t) && t->StringNotGreater(*t));
}

// The argument "t" is the name of the variable that the written set lines use. Quotes inside the
// string must come out escaped, or the script could not be read back.
TEST_F(Texts, ScriptBlockComesBeforeTheBaseBlock) {
    auto t = MakeText("say \"hi\"", PVrectT::Init(0, 0, 10, 40), 1.5);
    PVvalT out;
    ASSERT_TRUE(t->Get("SelfSnapshot", out, PVvalT::InitChars("t")));
    const std::string s = out.AsString().str();
    // A result of 0 means that the script begins with exactly this text.
    EXPECT_EQ(s.rfind("// Text:\n\tset(t, \"String\", \"say \\\"hi\\\"\");\n\tset(t, \"Font\", \"Roman\");\n"
                      "\tset(t, \"FontSize\", 20);\n",
                      0),
              0u)
        << s;
    // The base block follows straight after the last line of the text's own block.
    EXPECT_NE(s.find("\tset(t, \"OutlineOnOff\", FALSE);\n// Base Class Object:"), std::string::npos) << s;
    EXPECT_NE(s.find("\tset(t, \"Xrot\", 1.500000);"), std::string::npos) << "the angle is saved: " << s;
    // The string holds no reference, so the block with the number format is left out.
    EXPECT_EQ(s.find("Embedded Expressions"), std::string::npos);

    CallContextT context;
    // Under this operation Get returns 1 without writing a script, so the return value alone does
    // not tell a caller that the output was filled.
    context.operation = 181;
    PVvalT untouched = PVvalT::InitInt(5);
    PVvalT arg = PVvalT::InitChars("t");
    arg.SetContext(&context);
    EXPECT_EQ(t->Get("SelfSnapshot", untouched, arg), 1);
    EXPECT_EQ(untouched.AsInt(), 5);
}

namespace {

// The box around the pixels of the recording device's image that are not the background.
PVrectT inkOf(GPlot* dev) {
    // The cast holds only while the device paints into a QImage; nothing checks this at run time.
    const QImage& img = *static_cast<QImage*>(gwinqt_getPainter(dev)->device());
    // The top left pixel stands for the background, so a test that measures ink must leave that
    // corner empty.
    const QRgb paper = img.pixel(0, 0);
    // Starts inside out, so that the first inked pixel sets all four edges. On an empty image it
    // stays that way, with bottom and right at -1. The edges found are the outermost inked pixels
    // themselves, not one past them.
    int top = img.height(), left = img.width(), bottom = -1, right = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != paper) {
                top = std::min(top, y), left = std::min(left, x);
                bottom = std::max(bottom, y), right = std::max(right, x);
            }
    return PVrectT::Init(top, left, bottom, right);
}

// Paints the recording device's image over with its background (its corner pixel, where no test draws).
void clearInk(GPlot* dev) {
    QPainter* painter = gwinqt_getPainter(dev);
    const QImage& img = *static_cast<QImage*>(painter->device());
    painter->save();
    // The rectangle below is in pixels, so the painter's own scale and offset must not apply, and
    // a clip left from drawing would keep old ink outside it. Save and restore give the device its
    // painter state back.
    painter->resetTransform();
    painter->setClipping(false);
    painter->fillRect(img.rect(), QColor::fromRgb(img.pixel(0, 0)));
    painter->restore();
}

} // namespace

// Compares pixels of the image with boxes in world units, which takes one unit as one pixel.
TEST_F(Texts, SelectionOutlineHoldsEverythingTheTextDraws) {
    // Set before the text is made, since a text takes its defaults when it is constructed.
    SetDefault(4, "FontSize", PVvalT::InitInt(60));
    auto t = MakeText("Hgpy(j)", PVrectT::Init(100, 50, 200, 60));
    ASSERT_TRUE(t->Draw(view.get(), nullptr));
    const PVrectT ink = inkOf(dev.get());
    const PVrectT frame = t->GetBbox();
    EXPECT_GT(ink.bottom, frame.bottom) << "the descenders reach below the frame";
    const PVrectT outline = t->GetOuterBbox();
    EXPECT_LE(outline.top, ink.top);
    EXPECT_LE(outline.left, ink.left);
    EXPECT_GE(outline.bottom, ink.bottom);
    EXPECT_GE(outline.right, ink.right);
    // The highlight is drawn on that outline.
    gplot_clear_recording(dev.get());
    t->Highlite(view.get(), PVvalT::Null());
    // The highlight is gathered in the view's batch and reaches the device, and so its recording,
    // only when that is flushed.
    view->FlushPrimitiveBatch();
    bool drawn = false;
    // Accepts a rectangle whose record names the outline's left and bottom edges. The left one
    // needs a blank on both sides, so 12 is not found in 120; the bottom one may end the record,
    // so no blank is asked for after it.
    for (const std::string& call : calls("draw_rectangle"))
        drawn |= call.find(" " + std::to_string(outline.left) + " ") != std::string::npos &&
                 call.find(" " + std::to_string(outline.bottom)) != std::string::npos;
    EXPECT_TRUE(drawn);
}

// Each justification places the drawn text in its box: at the left edge, in the middle or at the right
// edge, whether the box keeps its width (a truncating text) or is fitted to the text (which then keeps
// its left edge, middle or right edge). A code out of the table draws as a left-justified text. The
// glyphs' own side bearing is measured on the left-justified text.
TEST_F(Texts, JustificationPlacesTheTextInItsBox) {
    SetDefault(4, "FontSize", PVvalT::InitInt(40));
    const PVrectT box = PVrectT::Init(100, 20, 150, 380);
    const int32_t w = TextWidth("Mid", 40);
    // These two bounds keep the three positions apart: the box is 360 wide and w is below 260, so
    // centred text starts more than 50 units in, far beyond the tolerance of 1.
    ASSERT_GT(w, 40);
    ASSERT_LT(w, box.right - box.left - 100);
    // Draws a new text on a cleaned image and returns the box of its ink; the fitted or kept text
    // box comes back through the last parameter. The checks inside must be EXPECT ones, because an
    // ASSERT returns without a value.
    auto drawn = [&](int32_t justification, int32_t truncation, PVrectT& after) {
        auto t = MakeText("Mid", box);
        t->SetJustification(justification);
        t->SetTruncationMode(truncation);
        clearInk(dev.get());
        EXPECT_TRUE(t->Draw(view.get(), nullptr));
        after = t->GetTextBox();
        return inkOf(dev.get());
    };
    PVrectT unused;
    // The empty space between the box's left edge and the first inked pixel of "M". It is the same
    // wherever the text stands, so it is added to each expected position.
    const int32_t bearing = drawn(0, 1, unused).left - box.left;
    ASSERT_GE(bearing, 0);
    // A large gap would mean that the left-justified text is itself misplaced, and the cases below
    // would then measure from a wrong start.
    ASSERT_LT(bearing, w / 4);
    // If w were 100, the free room would be 260: centred text starts at 130 and right-justified
    // text at 260. The codes 7 and -1 are outside the table and start at 0.
    struct CaseT {
        int32_t justification;
        int32_t inkLeft; // relative to the box's left edge
    } const cases[] = {
        {0, 0}, {1, (box.right - box.left - w) / 2}, {2, box.right - box.left - w}, {7, 0}, {-1, 0},
    };
    for (const CaseT& c : cases)
        for (int32_t truncation : {1, 0}) {
            PVrectT after;
            const PVrectT ink = drawn(c.justification, truncation, after);
            // Halving the free room can round, hence the tolerance of one unit.
            EXPECT_NEAR(ink.left - box.left, c.inkLeft + bearing, 1)
                << "justification " << c.justification << ", truncation " << truncation;
            EXPECT_LE(ink.right, box.right) << c.justification;
            if (truncation == 0) {
                // Without truncation the box shrinks to the width of the text and moves to where
                // the text stands, so its left edge shifts by the same offset as the ink.
                EXPECT_NEAR(after.left, box.left + c.inkLeft, 1) << c.justification;
                EXPECT_EQ(after.right - after.left, w);
            } else {
                EXPECT_EQ(after, box);
            }
        }
}

// Text running up or down is placed along its box's height in the same way: a centred text sits in the
// middle of a box taller than the text, a right-justified one ends at the end of the box it runs to.
TEST_F(Texts, JustificationFollowsTheDirectionOfTheText) {
    SetDefault(4, "FontSize", PVvalT::InitInt(40));
    const PVrectT box = PVrectT::Init(20, 100, 280, 150);
    // Kept as a double, so that the halves and eighths taken below are not cut to whole numbers.
    const double w = TextWidth("Mid", 40);
    const double height = box.bottom - box.top;
    // The box is 260 high. Right-justified text ends at the top when it runs up and at the bottom
    // when it runs down: if w were 80, the middle of its ink would lie 40 or 220 below the box's
    // top.
    struct CaseT {
        double angle;
        int32_t justification;
        double inkMiddle; // from the box's top
    } const cases[] = {
        {kPi / 2, 1, height / 2},
        {-kPi / 2, 1, height / 2},
        {kPi / 2, 2, w / 2},
        {-kPi / 2, 2, height - w / 2},
    };
    for (const CaseT& c : cases) {
        auto t = MakeText("Mid", box, c.angle);
        t->SetJustification(c.justification);
        t->SetTruncationMode(1);
        clearInk(dev.get());
        ASSERT_TRUE(t->Draw(view.get(), nullptr));
        const PVrectT ink = inkOf(dev.get());
        // Side bearings shift the middle of the ink a little from the middle of the measured
        // width, so an eighth of the width is allowed.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0 - box.top, c.inkMiddle, w / 8)
            << c.angle << ", justification " << c.justification;
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.bottom);
    }
}

// A text made by a script and saved before any view drew it keeps the number format of its references.
TEST_F(Texts, AReferencingTextSavedBeforeItsFirstDrawKeepsItsNumberFormat) {
    // The test sets no variable peak_gain and never calls LoadData or Draw, so the block can
    // depend only on the reference being found in the string.
    const struct {
        const char* string;
        bool block;
    } cases[] = {{"Peak @peak_gain dB", true}, {"@peak_gain", true}, {"No reference", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.string);
        auto t = MakeText(c.string, PVrectT::Init(0, 0, 10, 40));
        t->Set("Format", PVvalT::InitChars("pvsFormatEngineering"));
        t->Set("NumDigits", PVvalT::InitInt(4));
        PVvalT out;
        ASSERT_TRUE(t->Get("SelfSnapshot", out, PVvalT::InitChars("t")));
        const std::string s = out.AsString().str();
        // Checked both ways: the block must be there with a reference and must be absent without
        // one.
        EXPECT_EQ(s.find("// Embedded Expressions:") != std::string::npos, c.block) << s;
        if (c.block) {
            EXPECT_NE(s.find("\tset(t, \"Format\", pvsFormatEngineering);"), std::string::npos) << s;
            EXPECT_NE(s.find("\tset(t, \"NumDigits\", 4);"), std::string::npos) << s;
        }
    }
}
