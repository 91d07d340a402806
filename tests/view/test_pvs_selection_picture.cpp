/*
 * Checks that a selection, or a list of equations, becomes one picture, either on the clipboard or
 * drawn into a device the caller passes. The fixture builds a page with two boxes, a global
 * default reader that fixes the margin and pixel size, and a link that names the current view;
 * both hooks are taken out again after each test. The tests mark boxes deleted or move them, then
 * read the outcome from the clipboard image's size, from the drawing calls the device recorded, or
 * from the offsets written back into the list.
 */
#include "ViewTestSupport.h"

#include "model/HitRecordT.h"
#include "model/PVrootLinkT.h"
#include "view/BoxC.h"
#include "view/pvs_selection_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The installed link reads this at each call, so a test can take the current view away by setting
// it to null.
PVviewC* gCurrent = nullptr;

// Fixes the two values the expected image sizes rest on: with a margin of 10 and a pixel size of
// 1, an image measures its contents plus 20 pixels each way. Other names are answered false.
bool readMargin(const char* name, PVvalT& out) {
    if (StringC(name) == StringC("ClipboardMarginWidth")) return out.SetInt(10), true;
    if (StringC(name) == StringC("PVSpixelSize")) return out.SetInt(1), true;
    return false;
}

// A select owner with two boxes, both selected; the view on the recorder is the current view.
class SelectionPicture : public viewtest::ViewOnRecorder {
protected:
    PVgocC page;
    BoxC* first = new BoxC;
    BoxC* second = new BoxC;

    void SetUp() override {
        ViewOnRecorder::SetUp();
        PVbaseC::SetGlobalDefaultReader(readMargin);
        gCurrent = view.get();
        PVrootLinkT link;
        link.currentView = [] { return gCurrent; };
        PVrootLinkT::Install(link);
        page.SetKidMaskWord(-1);
        page.Set("IsSelectOwner", PVvalT::InitInt(1));
        // The order is top, left, bottom, right, so this box is 300 wide and 200 high.
        first->SetBbox(PVrectT::Init(100, 200, 300, 500));
        second->SetBbox(PVrectT::Init(0, 0, 20, 30));
        for (BoxC* b : {first, second})
            b->Set("FillPattern", PVvalT::InitInt(-1)); // one drawing call per box
        page.AddKid(first);
        page.AddKid(second);
    }
    void TearDown() override {
        PVrootLinkT::Install({});
        PVbaseC::SetGlobalDefaultReader(nullptr);
        ViewOnRecorder::TearDown();
    }
};

} // namespace

TEST_F(SelectionPicture, OneBoxGivesAClipboardImageAndSvgWithTheMargin) {
    second->SetFlagBits(PVbaseC::FlagDeletedE, true); // neither widens the picture nor is drawn
    page.SelectAll(view.get());
    ASSERT_TRUE(pvs_copy_selection_to_clipboard(page, nullptr, 42, PVpictureClipboardE));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasImage());
    // 300 + 2 * 10 by 200 + 2 * 10. Were the deleted box counted in, both together would span 500
    // by 300 and give 520 by 320.
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(320, 220));
    EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
    EXPECT_FALSE(mime->data("image/svg+xml").isEmpty());
    for (const auto& entry : *page.SelectList()) {
        if (entry->Object().GetObject() == first) {
            EXPECT_EQ(entry->GetCallContext()->operation, 42);
        }
    }
}

TEST_F(SelectionPicture, PrintingDrawsLiveObjectsIntoTheGivenDeviceAndLeavesItOpen) {
    page.SelectAll(view.get());
    // Marked after SelectAll, the other way round from the clipboard test, so the box has to be
    // skipped although it was live when selected.
    second->SetFlagBits(PVbaseC::FlagDeletedE, true);
    gplot_clear_recording(dev.get());
    ASSERT_TRUE(pvs_copy_selection_to_clipboard(page, dev.get(), 7, PVpicturePrintE));
    EXPECT_EQ(drawCalls().size(), 1u); // the first box only
    gplot_clear_recording(dev.get());
    EXPECT_TRUE(gplot_get_recording(dev.get()).empty()); // still open and usable
}

TEST_F(SelectionPicture, NothingToDrawAnswersFalse) {
    EXPECT_FALSE(pvs_copy_selection_to_clipboard(page, dev.get(), 7, PVpicturePrintE)); // empty selection
    page.SelectAll(view.get());
    first->SetFlagBits(PVbaseC::FlagDeletedE, true);
    second->SetFlagBits(PVbaseC::FlagDeletedE, true);
    EXPECT_FALSE(pvs_copy_selection_to_clipboard(page, dev.get(), 7, PVpicturePrintE));
    // With one box live again, the missing view is the only reason left for the false answer
    // below.
    first->SetFlagBits(PVbaseC::FlagDeletedE, false);
    gCurrent = nullptr; // no current view to make the picture's view from
    EXPECT_FALSE(pvs_copy_selection_to_clipboard(page, nullptr, 7, PVpictureClipboardE));

    PVgocC plain; // not a select owner
    EXPECT_FALSE(pvs_copy_selection_to_clipboard(plain, dev.get(), 7, PVpicturePrintE));
}

TEST_F(SelectionPicture, EquationsAreStackedInOneColumn) {
    first->SetBbox(PVrectT::Init(1000, 700, 1050, 1100)); // 400 wide, 50 high
    second->SetBbox(PVrectT::Init(2000, 100, 2080, 400)); // 300 wide, 80 high
    BoxC gone;
    gone.SetFlagBits(PVbaseC::FlagDeletedE, true);
    PVeqItemListT list;
    list.items = {{"first"}, {"unknown"}, {"gone"}, {"second"}};
    auto resolve = [&](const StringC& id) -> PVbaseC* {
        if (id == StringC("first")) return first;
        if (id == StringC("second")) return second;
        if (id == StringC("gone")) return &gone;
        return nullptr;
    };
    gplot_clear_recording(dev.get());
    ASSERT_TRUE(pvs_copy_selection_for_equation_manager(dev.get(), 249, PVpicturePrintE, list, resolve));
    // Each live equation is moved to left edge 0 with 120 units of room above it. The first starts
    // at 120 (120 - 1000 = -880) and ends at 170; the second starts at 290 (290 - 2000 = -1710)
    // and ends at 370. The unknown and deleted entries between them take no room.
    EXPECT_EQ(list.items[0].xOffset, -700);
    EXPECT_EQ(list.items[0].yOffset, -880);
    EXPECT_EQ(list.items[3].xOffset, -100);
    EXPECT_EQ(list.items[3].yOffset, -1710);
    EXPECT_EQ(list.items[1].yOffset, 0);
    EXPECT_EQ(drawCalls().size(), 2u);

    PVeqItemListT nothing;
    EXPECT_FALSE(pvs_copy_selection_for_equation_manager(dev.get(), 249, PVpicturePrintE, nothing, resolve));
    nothing.items = {{"unknown"}, {"gone"}};
    EXPECT_FALSE(pvs_copy_selection_for_equation_manager(dev.get(), 249, PVpicturePrintE, nothing, resolve));
}

TEST_F(SelectionPicture, EquationColumnOnTheClipboardCoversTheColumnAndTheMargin) {
    first->SetBbox(PVrectT::Init(1000, 700, 1050, 1100));
    second->SetBbox(PVrectT::Init(2000, 100, 2080, 400));
    PVeqItemListT list;
    list.items = {{"first"}, {"second"}};
    auto resolve = [&](const StringC& id) -> PVbaseC* { return id == StringC("first") ? first : second; };
    ASSERT_TRUE(pvs_copy_selection_for_equation_manager(nullptr, 249, PVpictureClipboardE, list, resolve));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // As wide as the widest equation, 400, and 120 + 50 + 120 + 80 = 370 high, with the margin of
    // 10 on every side.
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(420, 390)); // {0, 0, 370, 400} + 10
}
