// Display windows over the framework: construction through the script library's window factory, the
// title, zoom and the view geometry, the per-page view memory and the window's script block.
#include "WinTestSupport.h"

#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"
#include "system/MouseInC.h"
#include "system/PVwinC.h"
#include "ui/UiHandles.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVrawViewT.h"
#include "view/PVvoC.h"
#include "view/TextC.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using WinTest = WindowTest;

TEST_F(WinTest, TitleShowsDocumentPageAndModifiedMark) {
    const std::string name = doc->Name().str();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Title(), name + " [page 1]");
    doc->Set("PVOstateSet", PVvalT::InitInt(1));
    win->UpdateTitle(doc->Name());
    EXPECT_EQ(Title(), name + "* [page 1]");
}

TEST_F(WinTest, DrawnFromTheFirstRedrawUntilTheNextAttach) {
    EXPECT_FALSE(win->Drawn());
    win->MarkDrawn();
    EXPECT_TRUE(win->Drawn());
    ASSERT_TRUE(Run("o2 = get_new(sysId, \"Object\"); set(w, \"Object\", o2);"));
    EXPECT_FALSE(win->Drawn());
}

TEST_F(WinTest, LongTitlesKeepTheirEnd) {
    struct Case {
        size_t length;
        bool cut;
    };
    for (const Case c : {Case{1020 - 9, false}, Case{1021 - 9, true}}) {
        // " [page 1]" adds nine characters to the base.
        const std::string base(c.length - 1, 'a');
        win->UpdateTitle(StringC((base + "z").c_str()));
        const std::string title = Title();
        EXPECT_LE(title.size(), 1020u) << c.length;
        EXPECT_EQ(title.compare(0, 3, "...") == 0, c.cut) << c.length;
        EXPECT_EQ(title.size(), c.cut ? 1020u : c.length + 9) << c.length;
        EXPECT_EQ(title.substr(title.size() - 10), "z [page 1]");
    }
}

TEST_F(WinTest, NameRefusesEmptyText) {
    EXPECT_FALSE(win->Set("Name", PVvalT::InitChars("")));
    EXPECT_TRUE(win->Set("Name", PVvalT::InitChars("plots")));
    EXPECT_EQ(Title(), "plots [page 1]");
}

TEST_F(WinTest, ZoomOneAtScreenResolutionGivesPixelSizeTen) {
    ASSERT_FLOAT_EQ(win->ScreenResolution(), 96.0f);
    ASSERT_EQ(win->DrawResolution(), 1000);
    ASSERT_TRUE(win->Set("Zoom", PVvalT::InitInt(1)));
    EXPECT_DOUBLE_EQ(Get("Zoom").AsReal(), 1.0);
    PVvalT pixel;
    ASSERT_TRUE(win->ViewOwner()->Get("PixelSize", pixel));
    EXPECT_EQ(pixel.AsInt(), 10);
    // 1000 units per 96 pixels across the drawing area.
    int w = 0;
    gxwin_get_pixels_perinch(win->DeviceRef()->Live(), &w, nullptr, nullptr, nullptr);
    const PVrectT v = View();
    EXPECT_NEAR(v.right - v.left, 1000.0 * w / 96, 2);
}

TEST_F(WinTest, ZoomByKeepsCentreAndRefusesExtremes) {
    ASSERT_TRUE(win->SetZoom(1.0));
    const PVrectT before = View();
    const int32_t cx = (before.left + before.right) / 2;
    struct Case {
        double factor;
        bool changes;
    };
    for (const Case c :
         {Case{2.0, true}, Case{0.5, true}, Case{1e6, false}, Case{1e-7, false}, Case{0.0, false}}) {
        const double zoom = win->Zoom();
        const PVrectT prior = View();
        EXPECT_EQ(win->ZoomBy(c.factor), c.changes) << c.factor;
        const PVrectT after = View();
        if (c.changes) {
            EXPECT_DOUBLE_EQ(win->Zoom(), zoom * c.factor);
            EXPECT_NEAR((after.right - after.left) * c.factor, prior.right - prior.left, 4);
            EXPECT_NEAR((after.left + after.right) / 2, cx, 2);
        } else {
            EXPECT_DOUBLE_EQ(win->Zoom(), zoom);
            EXPECT_EQ(after.left, prior.left);
            EXPECT_EQ(after.right, prior.right);
        }
    }
}

TEST_F(WinTest, ShowRectKeepsTheWindowsAspect) {
    int w = 0, h = 0;
    gxwin_get_pixels_perinch(win->DeviceRef()->Live(), &w, &h, nullptr, nullptr);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct Case {
        PVrectT given;
    };
    for (const Case c :
         {Case{PVrectT::Init(1000, 1000, 2000, 5000)}, Case{PVrectT::Init(5000, 5000, 1000, 1000)},
          Case{PVrectT::Init(100, 100, 8000, 600)}}) {
        win->ShowRect(c.given);
        const PVrectT v = View();
        const double aspect = double(v.right - v.left) / (v.bottom - v.top);
        EXPECT_NEAR(aspect, double(w) / h, 0.02) << c.given.left;
        // The whole rectangle asked for is visible.
        EXPECT_LE(v.left, std::min(c.given.left, c.given.right));
        EXPECT_GE(v.right, std::max(c.given.left, c.given.right));
        EXPECT_LE(v.top, std::min(c.given.top, c.given.bottom) + 1);
        EXPECT_GE(v.bottom, std::max(c.given.top, c.given.bottom) - 1);
        EXPECT_NEAR(win->Zoom(), w / 96.0 * 1000 / (v.right - v.left), 1e-6);
    }
}

TEST_F(WinTest, ScrollingMovesTheViewByPixels) {
    ASSERT_TRUE(win->SetZoom(1.0));
    const PVrectT before = View();
    ASSERT_TRUE(win->Set("HorizontalScroll", PVvalT::InitInt(96)));
    PVrectT after = View();
    EXPECT_EQ(after.left, 1000);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    ASSERT_TRUE(win->Set("VerticalScroll", PVvalT::InitInt(192)));
    after = View();
    EXPECT_EQ(after.top, 2000);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(Get("HorizontalScroll").AsInt(), 1000);
}

TEST_F(WinTest, PageViewComesBackWithItsPage) {
    ASSERT_TRUE(Run("p2 = get_new(o, \"Page\");"));
    PVpageOwnerC* owner = doc->PageOwner();
    ASSERT_NE(owner, nullptr);
    const int32_t first = win->CurrentPage();
    ASSERT_NE(first, 0);
    win->ShowRect(PVrectT::Init(3000, 2000, 4000, 3000));
    const PVrectT shown = View();
    int32_t second = 0;
    for (PVpageC* page : owner->Pages())
        if (page->Uid() != first) second = page->Uid();
    ASSERT_NE(second, 0);
    ASSERT_TRUE(win->Set("CurrentPage", PVvalT::InitInt(second)));
    EXPECT_EQ(win->CurrentPage(), second);
    // A page never shown opens on the page's top-left corner.
    EXPECT_EQ(View().left, 0);
    EXPECT_EQ(View().top, 0);
    ASSERT_TRUE(win->Set("CurrentPage", PVvalT::InitInt(first)));
    EXPECT_EQ(View().left, shown.left);
    EXPECT_EQ(View().top, shown.top);
    EXPECT_EQ(View().right, shown.right);
    EXPECT_TRUE(win->Set("CurrentPage", PVvalT::InitInt(first)));
}

TEST_F(WinTest, SelfSnapshotWritesAndRestoresTheWindow) {
    win->Show();
    ASSERT_TRUE(
        Run("set(w, \"Frame\", list(40, 50, 600, 400)); set(w, \"WindowPageOrder\", list(\"page 1\"));"));
    win->ShowRect(PVrectT::Init(3000, 2000, 4000, 3000));
    const PVrectT shown = View();
    PVvalT block;
    ASSERT_TRUE(win->Get("SelfSnapshot", block, PVvalT::InitChars("w")));
    const std::string text = block.AsString().str();
    const std::string page = std::to_string(win->CurrentPage());
    EXPECT_NE(text.find("\tset(w, \"CurrentPage\", " + page + ");\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tset(w, \"PageViewRect_" + page + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("\tset(w, \"Frame\", list(40, 50, 600, 400));\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tset(w, \"ForegroundColor\", "), std::string::npos) << text;
    EXPECT_NE(text.find("\tset(w, \"BackgroundColor\", "), std::string::npos) << text;
    EXPECT_NE(text.find("\tset(w, \"WindowPageOrder\", list(\"page 1\"));\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("_save"), std::string::npos);
    EXPECT_FALSE(win->Get("SelfSnapshot", block, PVvalT::InitInt(0)));

    win->ShowRect(PVrectT::Init(0, 0, 9000, 7000));
    ASSERT_TRUE(Run("set(w, \"Frame\", list(10, 10, 300, 300));"));
    ASSERT_TRUE(Run(text));
    // The page's view comes back about the same centre; the drawing area's new size may still be on its
    // way, so the aspect is the one the device has now.
    const PVrectT back = View();
    EXPECT_NEAR(back.left + back.right, shown.left + shown.right, 4);
    EXPECT_NEAR(back.top + back.bottom, shown.top + shown.bottom, 4);
    EXPECT_GE(std::min(back.right - back.left, back.bottom - back.top), 1000 - 2);
    EXPECT_EQ(Ui()->geometry().width(), 600);
}

TEST_F(WinTest, TabNamesAreQuotedInTheBlock) {
    ASSERT_TRUE(Run("set(w, \"WindowPageOrder\", list(\"a\\\"b\", \"c\"));"));
    PVvalT block;
    ASSERT_TRUE(win->Get("SelfSnapshot", block));
    EXPECT_NE(block.AsString().str().find("\tset(pvWinId, \"WindowPageOrder\", list(\"a\\\"b\",\"c\"));\n"),
              std::string::npos)
        << block.AsString().str();
}

struct RectCaseT {
    int32_t left, top, width, height;
    PVrectT Rect() const { return PVrectT::Init(top, left, top + height, left + width); }
};

bool SameRect(const PVrectT& a, const PVrectT& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(WinTest, ViewChangesKeepTheLastViewToGoBackTo) {
    const StringC name = PVwinC::PageViewName(win->CurrentPage());
    const auto entry = [&](const char* suffix) {
        const PVpropValC* e = win->Props()->FindProp(name + suffix);
        return e ? e->Value().GetRect() : PVrectT();
    };
    const RectCaseT r0{1000, 1000, 2000, 1500};
    struct Step {
        RectCaseT view;
        RectCaseT save;
        RectCaseT last;
    };
    const RectCaseT moved{2000, 1000, 2000, 1500}, again{3000, 1000, 2000, 1500},
        bigger{3000, 1000, 4000, 3000};
    const Step steps[] = {
        {r0, r0, r0},                       // the first view is both
        {{1005, 1008, 2004, 1503}, r0, r0}, // a change within ten units is no change
        {moved, moved, moved},              // the first move latches
        {again, again, moved},              // later moves keep the latched view
        {bigger, bigger, again},            // a new size: the previous view is the last one
    };
    for (const Step& s : steps) {
        win->RecordViewChange(s.view.Rect());
        EXPECT_TRUE(SameRect(entry("_save"), s.save.Rect())) << s.view.left;
        EXPECT_TRUE(SameRect(entry("_last"), s.last.Rect())) << s.view.left;
    }
    ASSERT_TRUE(win->Set("RestoreLastView", PVvalT::InitInt(1)));
    const PVrectT v = View();
    EXPECT_LE(v.left, 3000);
    EXPECT_GE(v.right, 5000);
    // Neither entry is written with the window.
    PVvalT block;
    ASSERT_TRUE(win->Get("SelfSnapshot", block));
    EXPECT_EQ(block.AsString().str().find("_last"), std::string::npos);
}

TEST_F(WinTest, RestoreLastViewWithoutEntryChangesNothing) {
    const PVrectT before = View();
    EXPECT_TRUE(win->Set("RestoreLastView", PVvalT::InitInt(1)));
    EXPECT_TRUE(SameRect(View(), before));
}

TEST_F(WinTest, DragNearTheBorderScrolls) {
    ASSERT_TRUE(win->SetZoom(1.0));
    ASSERT_TRUE(win->Set("HorizontalScroll", PVvalT::InitInt(96)));
    struct Case {
        int32_t type;
        int side; // -1 near the left edge, 1 near the right edge, 0 in the middle
        int scrolls;
    };
    for (const Case c : {Case{4, 0, 0}, Case{4, -1, 1}, Case{4, 1, 1}, Case{3, -1, 0}}) {
        const PVrectT before = View();
        const int32_t x = c.side < 0   ? before.left + 5
                          : c.side > 0 ? before.right - 5
                                       : (before.left + before.right) / 2;
        const int32_t y = 10000 - (before.top + before.bottom) / 2;
        MouseInC e;
        e.eventType = c.type, e.x = x, e.y = y;
        EXPECT_EQ(win->AutoScroll(e), c.scrolls) << c.side;
        const PVrectT after = View();
        EXPECT_EQ(after.left < before.left, c.scrolls && c.side < 0) << c.side;
        EXPECT_EQ(after.left > before.left, c.scrolls && c.side > 0) << c.side;
    }
}

TEST_F(WinTest, ViewRectanglesInPageCoordinates) {
    win->ShowRect(PVrectT::Init(3000, 2000, 4000, 3000));
    const PVrectT v = View();
    PVvalT named = Get("NamedViewRect");
    ASSERT_EQ(named.Type(), PVrectE);
    // Named views keep the graph's order: the top field holds the lower edge.
    EXPECT_TRUE(SameRect(named.GetRect(), PVrectT::Init(v.bottom, v.left, v.top, v.right)));
    PVvalT raw = Get("RawView");
    ASSERT_NE(raw.GetRawView(), nullptr);
    EXPECT_EQ(raw.GetRawView()->viewOwner, win->ViewOwner());
    EXPECT_EQ(raw.GetRawView()->pageId, win->CurrentPage());
    EXPECT_TRUE(SameRect(raw.GetRawView()->port, v));
    // The world covers the page with a margin of three inches.
    EXPECT_LE(raw.GetRawView()->extent.left, -3000);
    EXPECT_GE(raw.GetRawView()->extent.top, 10000 + 3000);
    PVvalT list = Get("ActivePageViewRect");
    ASSERT_NE(list.GetList(), nullptr);
    ASSERT_EQ(list.GetList()->size(), 4u);
    EXPECT_EQ((*list.GetList())[0]->AsInt(), v.left);
    EXPECT_EQ((*list.GetList())[1]->AsInt(), v.top);
}

TEST_F(WinTest, ToolTipOnTheDrawingWidget) {
    ASSERT_NE(win->ViewWidget(), nullptr);
    win->SetToolTip("x = 3");
    EXPECT_EQ(win->ViewWidget()->toolTip(), "x = 3");
    win->ClearToolTip();
    EXPECT_TRUE(win->ViewWidget()->toolTip().isEmpty());
}

TEST_F(WinTest, DetachedWindowHasNoPageOrDocument) {
    win->SetDocument(nullptr);
    EXPECT_EQ(win->CurrentPage(), 0);
    PVvalT out;
    EXPECT_FALSE(win->Get("Name", out));
    // Attached again through its page owner it shows the first page.
    ASSERT_TRUE(win->Set("PageOwner", PVvalT::InitPageOwner(doc->PageOwner())));
    EXPECT_NE(win->CurrentPage(), 0);
}

TEST_F(WinTest, StateBitsAndRedrawMark) {
    PVvalT out;
    EXPECT_FALSE(win->Get("MarkedForRedraw", out));
    EXPECT_EQ(out.AsInt(), 0);
    ASSERT_TRUE(win->Set("MarkForRedraw", PVvalT::InitInt(1)));
    EXPECT_TRUE(win->Get("MarkedForRedraw", out));
    ASSERT_TRUE(win->Set("StateSet", PVvalT::InitInt(4)));
    ASSERT_TRUE(win->Set("StateClear", PVvalT::InitInt(8)));
    EXPECT_EQ(Get("State").AsInt(), 5);
    EXPECT_EQ(Get("State", PVvalT::InitInt(4)).AsInt(), 1);
    ASSERT_TRUE(win->Set("StateClear", PVvalT::InitInt(4)));
    EXPECT_EQ(Get("State").AsInt(), 1);
    EXPECT_TRUE(win->Set("Extent", PVvalT::InitInt(7)));
}

// Smoothed text edges darken when a text is drawn over itself, so every redraw of the window must leave
// the page as a fresh draw of it leaves it: after a change elsewhere on the page, after a change under
// the text, and after a redraw with nothing changed.
// A device resized (the window's drawing area changed size) keeps one world length per pixel across and
// down, so circles on the page stay round; the width shown, and with it the zoom, stays.
TEST_F(WinTest, AResizedDeviceKeepsOneScaleAcrossAndDown) {
    GPlot* device = win->DeviceRef()->Live();
    ASSERT_TRUE(device && device->image);
    win->ShowRect(PVrectT::Init(0, 0, 6000, 6000));
    const PVrectT before = View();
    for (const auto& [w, h] : {std::pair{900, 300}, std::pair{300, 900}, std::pair{640, 480}}) {
        ASSERT_TRUE(device->resize(w, h));
        win->SyncViewToDevice();
        const PVrectT v = View();
        EXPECT_EQ(v.right - v.left, before.right - before.left) << w << " x " << h;
        EXPECT_EQ(v.left, before.left);
        EXPECT_EQ(v.top, before.top);
        EXPECT_NEAR(double(v.right - v.left) / w, double(v.bottom - v.top) / h, 0.01 * (v.right - v.left) / w)
            << w << " x " << h;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(gplot_get_world(device, &x1, &y1, &x2, &y2), 0);
        EXPECT_NEAR(double(x2 - x1) / w, double(y2 - y1) / h, 0.01 * (x2 - x1) / w);
    }
}

TEST_F(WinTest, RedrawsLeaveTextsAsAFreshDrawDoes) {
    PVpageC* page = doc->PageOwner()->FindPage(win->CurrentPage());
    ASSERT_NE(page, nullptr);
    auto* text = new TextC();
    text->Set("String", PVvalT::InitChars("Series RLC band-pass filter"));
    text->Set("FontSize", PVvalT::InitInt(222));
    text->SetBbox(PVrectT::Init(300, 400, 522, 5000));
    page->AddKid(text);
    GPlot* device = win->DeviceRef()->Live();
    ASSERT_TRUE(device && device->image);
    win->ShowRect(PVrectT::Init(0, 0, 6000, 6000));
    win->EraseActivePage();
    const QImage blank = device->image->copy();
    win->DrawActivePage();
    const QImage fresh = device->image->copy();
    ASSERT_NE(fresh, blank) << "the text was not drawn";

    struct Case {
        const char* what;
        bool changed;
        PVrectT marked; // the page area that changed before the redraw
    };
    for (const Case& c : {Case{"change elsewhere", true, PVrectT::Init(4000, 4000, 4500, 4500)},
                          Case{"change under the text", true, PVrectT::Init(250, 350, 600, 1000)},
                          Case{"nothing changed", false, PVrectT()}}) {
        for (int round = 0; round < 2; ++round) {
            if (c.changed) page->MarkForRedraw(c.marked, 0, 0);
            doc->Set("DrawRedraw", PVvalT::Null());
            EXPECT_EQ(*device->image, fresh) << c.what << ", redraw " << round + 1;
        }
    }
}

} // namespace

namespace {

// A text that takes its place only as it draws, as a plot places its title and labels in its layout.
class PlacedWhenDrawnC : public TextC {
public:
    int Draw(PVviewC* view, CallContextT* context) override {
        SetBbox(PVrectT::Init(300, 9000, 522, 14000));
        return TextC::Draw(view, context);
    }
};

using WinFirstView = WindowTest;

// A page shown for the first time is widened to what its objects laid out in that first draw, not only to
// where they stood before it (a small window cut a polar or Smith page's title off at the right).
TEST_F(WinFirstView, APageFirstShownTakesInWhatItsDrawLaidOut) {
    ASSERT_TRUE(Run("p2 = get_new(o, \"Page\");"));
    int32_t second = 0;
    for (PVpageC* page : doc->PageOwner()->Pages())
        if (page->Uid() != win->CurrentPage()) second = page->Uid();
    ASSERT_NE(second, 0);
    PVpageC* page = doc->PageOwner()->FindPage(second);
    auto* text = new PlacedWhenDrawnC();
    text->Set("String", PVvalT::InitChars("S-parameters, 100 kHz to 10 MHz"));
    text->SetBbox(PVrectT::Init(300, 400, 522, 2000));
    page->AddKid(text);
    auto* footnote = new TextC();
    footnote->Set("String", PVvalT::InitChars("over 1001 points"));
    footnote->SetBbox(PVrectT::Init(6000, 400, 6222, 2000));
    page->AddKid(footnote);
    ASSERT_TRUE(win->Set("CurrentPage", PVvalT::InitInt(second)));
    ASSERT_LT(View().right, 11000) << "the window is too wide to show the fault";
    win->DrawActivePage();
    // Shown on the window's pixels, the view may come out a few per cent narrower than asked.
    EXPECT_GE(View().right, 14000 - 14000 / 20);
    EXPECT_EQ(View().left, 0);
    EXPECT_EQ(View().top, 0);
    // The window takes its final size after that first draw, wide and low or narrow and tall: the page
    // stays whole in it.
    GPlot* device = win->DeviceRef()->Live();
    ASSERT_TRUE(device && device->image);
    for (const auto& [w, h] : {std::pair{1300, 300}, std::pair{400, 900}}) {
        ASSERT_TRUE(device->resize(w, h));
        win->SyncViewToDevice();
        EXPECT_GE(View().right, 14000 - 14000 / 20) << w << " x " << h;
        EXPECT_GE(View().bottom, 6222) << w << " x " << h;
        // On the window's pixels the corner may come out a unit off.
        EXPECT_NEAR(View().left, 0, 2);
        EXPECT_NEAR(View().top, 0, 2);
    }
    // Later draws and resizes leave the view the user has.
    win->ShowRect(PVrectT::Init(0, 0, 3000, 4000));
    const PVrectT chosen = View();
    win->DrawActivePage();
    EXPECT_EQ(View(), chosen);
    ASSERT_TRUE(device->resize(900, 300));
    win->SyncViewToDevice();
    EXPECT_EQ(View().right - View().left, chosen.right - chosen.left);
}

} // namespace
