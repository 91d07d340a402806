/*
 * Checks how a picture turns an image name into a pixmap, fits it to its box and lets the user
 * reshape that box. A name is looked up among the registered icons and then as a file, for a
 * relative name beside the document that holds the picture. The loaded image is scaled to the
 * box's size on the view, and the result is kept until that size changes. Moving a corner asks for
 * a refit, and the next scaling with a locked ratio shrinks the box to the image. Without an
 * image, drawing falls back to an outline, which the tests find in the recording device.
 */
#include "ViewTestSupport.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "ui/UiIcons.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVpictureC.h"

#include <string>

namespace {

// The fixture image is 40 x 20 pixels; the view maps one page unit to one pixel.
const std::string kImage = std::string(PVS_FIXTURES) + "/m7/wide_40x20.png";

// The base fixture supplies the view and the recording device; this one adds a picture on the
// fixture image and a call context for a given hit.
class Picture : public viewtest::ViewOnRecorder {
protected:
    PVpictureC MakePicture(const PVrectT& box, bool lock) {
        PVpictureC p;
        p.SetImageName(kImage.c_str());
        // A zero line width keeps the frame from adding to the sizes compared below.
        p.SetLineWidth(0);
        p.SetLockAspectRatio(lock);
        p.SetBbox(box);
        return p;
    }
    CallContextT Context(int32_t hit) {
        CallContextT c;
        c.SetView(view.get());
        c.hitCode = hit;
        return c;
    }
};

} // namespace

TEST_F(Picture, LoadsAFileAndScalesKeepingItsRatioThenRefits) {
    PVpictureC p = MakePicture(PVrectT::Init(10, 10, 30, 90), true); // 80 x 20: twice the image's ratio
    EXPECT_EQ(p.GoTypeId(), 39);
    EXPECT_EQ(p.TypeName(), StringC("Picture"));
    const QPixmap* loaded = p.LoadPixmap();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), QSize(40, 20));

    // The height sets the scale: 80 / 40 is 2 but 20 / 20 is 1, and the smaller factor keeps the
    // image inside the box at 40 x 20.
    const QPixmap* scaled = p.GetScaledPixmap(view.get());
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->size(), QSize(40, 20));
    EXPECT_EQ(p.GetBbox().right, 90); // no refit asked

    // Stretched box, refit asked: the scaled image fits the box and the box shrinks to it.
    PVpictureC q = MakePicture(PVrectT::Init(0, 0, 40, 160), true);
    // The box is 160 x 40, so the factors are 4 and 2 and the image becomes 80 x 40. The box takes
    // that size, and the request is dropped once it has been met.
    q.SetRefit(true);
    scaled = q.GetScaledPixmap(view.get());
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->size(), QSize(80, 40));
    EXPECT_EQ(q.GetBbox().right - q.GetBbox().left, 80);
    EXPECT_EQ(q.GetBbox().bottom - q.GetBbox().top, 40);
    EXPECT_FALSE(q.Refit());

    // Without the lock the image is stretched to the whole box, 160 x 40.
    PVpictureC free = MakePicture(PVrectT::Init(0, 0, 40, 160), false);
    ASSERT_NE(free.GetScaledPixmap(view.get()), nullptr);
    EXPECT_EQ(free.GetScaledPixmap(view.get())->size(), QSize(160, 40));
}

TEST_F(Picture, ScaledPixmapIsReusedUntilTheDeviceSizeChanges) {
    PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), false);
    const QPixmap* first = p.GetScaledPixmap(view.get());
    ASSERT_NE(first, nullptr);
    // The same address means that the second call did not scale again.
    EXPECT_EQ(p.GetScaledPixmap(view.get()), first);
    p.SetBbox(PVrectT::Init(0, 0, 60, 120));
    const QPixmap* second = p.GetScaledPixmap(view.get());
    ASSERT_NE(second, nullptr);
    // The size is compared and not the address, since a new pixmap may well land where the old one
    // was.
    EXPECT_EQ(second->size(), QSize(120, 60));
}

TEST_F(Picture, WithoutAnImageOnlyTheOutlineIsDrawn) {
    struct Case {
        const char* what;
        const char* image;
        bool cached;
    };
    const Case cases[] = {
        {"missing file", "/nonexistent/picture.png", false},
        {"not an image", PVS_FIXTURES "/m7", false},
        {"cached file", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), false);
        // The "cached file" case keeps the valid fixture image, so its failure to load comes from
        // the cached-file setting alone.
        if (c.image) p.SetImageName(c.image);
        p.SetUseCachedFile(c.cached);
        // The picture's own rectangle is switched off, so what gets drawn can only be the outline
        // that stands in for the image.
        p.SetDrawRectangle(false);
        EXPECT_EQ(p.LoadPixmap(), nullptr);
        // Earlier drawing is dropped so that the calls found below come from this Draw.
        gplot_clear_recording(dev.get());
        EXPECT_EQ(p.Draw(view.get(), nullptr), 1);
        EXPECT_FALSE(drawCalls().empty()); // the outline
    }
}

TEST_F(Picture, DeleteFreesThePixmapsAndTheNextLoadReadsAgain) {
    PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), false);
    ASSERT_NE(p.GetScaledPixmap(view.get()), nullptr);
    EXPECT_EQ(p.Set("ContainerDelete", PVvalT::InitInt(1)), 1);
    // The command frees the pixmaps but does not mark the picture deleted, so the next load can
    // read the file again.
    EXPECT_FALSE(p.IsDeleted());
    EXPECT_NE(p.LoadPixmap(), nullptr);
}

TEST_F(Picture, IconsComeBeforeFiles) {
    QPixmap icon(8, 4);
    icon.fill(Qt::green);
    // The name is that of no file, and the odd 8 x 4 size shows that the pixmap comes from the
    // icon.
    api_register_icon("m7-test-icon", icon);
    PVpictureC p;
    p.SetImageName("m7-test-icon");
    ASSERT_NE(p.LoadPixmap(), nullptr);
    EXPECT_EQ(p.LoadPixmap()->size(), QSize(8, 4));
}

TEST_F(Picture, MovingACornerKeepsTheRatioWhenLocked) {
    struct Case {
        bool lock;
        int32_t hit;
        PVpointT offset;
        PVrectT expected; // top, left, bottom, right
    };
    // Unlocked, the corner follows the offset: right 100 + 10 and bottom 50 + 30 give 110 and 80.
    // Locked, the ratio of 2 to 1 is kept and the opposite corner stays: moving the top left by
    // -100 makes the box 200 wide and so 100 high, which puts its top at 50 - 100 = -50. With the
    // code 100000001 the whole box shifts and keeps its size.
    const Case cases[] = {
        {false, BoxC::HitBottomRightE, {10, 30}, PVrectT::Init(0, 0, 80, 110)},
        {false, BoxC::HitTopLeftE, {10, 5}, PVrectT::Init(5, 10, 50, 100)},
        {false, 100000001, {10, 5}, PVrectT::Init(5, 10, 55, 110)},
        {true, BoxC::HitBottomRightE, {100, 0}, PVrectT::Init(0, 0, 100, 200)},
        {true, BoxC::HitTopLeftE, {-100, 0}, PVrectT::Init(-50, -100, 50, 100)},
        {true, 100000001, {10, 5}, PVrectT::Init(5, 10, 55, 110)},
    };
    for (const Case& c : cases) {
        // Move changes both the box and the refit request, so each case starts from a fresh
        // picture.
        PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), c.lock);
        CallContextT k = Context(c.hit);
        EXPECT_EQ(p.Move(c.offset, &k), 1);
        const PVrectT b = p.GetBbox();
        EXPECT_EQ(b.top, c.expected.top) << c.hit;
        EXPECT_EQ(b.left, c.expected.left) << c.hit;
        EXPECT_EQ(b.bottom, c.expected.bottom) << c.hit;
        EXPECT_EQ(b.right, c.expected.right) << c.hit;
        // Only the corner moves change the size and so ask for a refit.
        EXPECT_EQ(p.Refit(), c.hit != 100000001);
    }
}

TEST_F(Picture, LockedDragAddsTheRatioKeepingImage) {
    PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), true);
    DragC drag;
    CallContextT k = Context(BoxC::HitBottomLeftE);
    EXPECT_EQ(p.Drag(&drag, &k), 1);
    ASSERT_EQ(drag.Images().size(), 1u);
    EXPECT_EQ(drag.Images()[0]->flags, 0x400032);
}

TEST_F(Picture, UnselectablePictureDrawsNoHighlight) {
    PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), false);
    p.SetFlagBits(PVbaseC::FlagNotSelectableE, true);
    gplot_clear_recording(dev.get());
    // Drawing nothing still counts as handled, so the answer is 1.
    EXPECT_EQ(p.Highlite(view.get(), PVvalT::Null()), 1);
    EXPECT_TRUE(drawCalls().empty());
}

TEST_F(Picture, CopyKeepsTheImageNameAndSavesIt) {
    PVpictureC p = MakePicture(PVrectT::Init(0, 0, 50, 100), false);
    PVgocC* out = nullptr;
    ASSERT_EQ(p.Copy(out, nullptr), 1);
    // Copy hands back a bare pointer that the caller has to delete.
    std::unique_ptr<PVgocC> copy(out);
    PVvalT name;
    ASSERT_EQ(copy->Get("ImageName", name), 1);
    EXPECT_EQ(name.AsString(), StringC(kImage.c_str()));
    EXPECT_FALSE(static_cast<PVpictureC*>(copy.get())->LockAspectRatio());
    EXPECT_EQ(copy->Set("ImageName", PVvalT::InitInt(3)), 0); // not a text: refused, nothing lost
    copy->Get("ImageName", name);
    EXPECT_EQ(name.AsString(), StringC(kImage.c_str()));
}

// A relative image name is found beside the document, whatever the working folder (the tests run in the
// build folder, where the fixture is not).
TEST(PictureInDocument, RelativeImageNameIsTheDocumentsFolder) {
    PVobjC doc;
    doc.Set("Path", PVvalT::InitString(std::string(PVS_FIXTURES) + "/m7"));
    PVpageC* page = doc.PageOwner()->Pages().at(0);
    auto* picture = new PVpictureC;
    picture->SetImageName("wide_40x20.png");
    // The page takes the picture over, and being on it is what links the picture to the document's
    // folder. The load therefore comes after this step.
    ASSERT_FALSE(page->AddKid(picture).IsEmpty());
    ASSERT_NE(picture->LoadPixmap(), nullptr);
    EXPECT_EQ(picture->LoadPixmap()->size(), QSize(40, 20));

    PVpictureC alone; // no document: the name as given, which is not here
    alone.SetImageName("wide_40x20.png");
    EXPECT_EQ(alone.LoadPixmap(), nullptr);
}
