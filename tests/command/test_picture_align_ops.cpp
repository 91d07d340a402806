// Pictures placed from image files, and the alignment and arrangement of the selection, through the menu
// commands of a real display window.
#include "LayoutWorldTest.h"

#include "command/OpDefTable.h"
#include "command/opdefs_align_ops.h"
#include "command/opdefs_picture_ops.h"
#include "model/DragC.h"
#include "model/TransactionC.h"
#include "plot/RcsC.h"
#include "system/MouseInC.h"
#include "view/BoxC.h"
#include "view/PVpictureC.h"
#include "view/PVviewC.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

constexpr int32_t kInsertPicture = 233;
constexpr int32_t kAlignLeft = 111, kAlignRight = 112, kAlignTops = 113, kAlignBottoms = 114,
                  kAlignCentersVertical = 115, kAlignCentersHorizontal = 116;
constexpr int32_t kMoveToFront = 36, kSendToBack = 37;
// Flag bits given to objects before an alignment. An object with either bit is passed over as the
// reference and stays where it is.
constexpr int32_t kNotMoveable = 0x2000, kNotAligned = 0x8000000;

class PictureOps : public LayoutWorldTest {
protected:
    // Created anew for each test and removed with its files when the fixture goes, so images of
    // one test cannot be found by another.
    QTemporaryDir dir;

    // A 96 x 48 pixel image, as a file of the format.
    QString WriteImage(const char* name, const char* format) {
        // At 96 pixels and 1000 units per inch this image measures 1000 by 500 page units, the
        // size the placing tests build their boxes on.
        QImage image(96, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    std::vector<PVpictureC*> Pictures() {
        std::vector<PVpictureC*> out;
        for (PVgocC* kid : Kids())
            if (auto* p = dynamic_cast<PVpictureC*>(kid)) out.push_back(p);
        return out;
    }
    // The view the pictures are measured in shows 96 pixels per inch at 1000 units per inch.
    void ExpectScreenOf96Dpi() {
        // The expected boxes hold only for these two resolutions. Checking them first makes a
        // different screen setup fail here, rather than as a puzzling difference in a picture's
        // box.
        PVvalT internal;
        Entry().MainView()->Get("InternalResolution", internal);
        ASSERT_EQ(internal.AsInt(), 1000);
        ASSERT_EQ(Entry().MainView()->PortLengthToExtent(int32_t(Entry().MainView()->ScreenResolution())), 96);
    }
};

TEST(PictureSize, PixelsBecomePageUnitsAtTheViewsResolution) {
    struct {
        QSize pixels;
        int32_t screen, units;
        QSize expected;
    } const cases[] = {
        {{96, 48}, 96, 1000, {1000, 500}},
        // Zoomed in twice: the screen shows 192 pixels per inch, the picture half the size.
        {{96, 48}, 192, 1000, {500, 250}},
        // Truncated, not rounded.
        {{100, 7}, 96, 1000, {1041, 72}},
    };
    // Each side is pixels times units divided by screen resolution. For the last case 100 * 1000 /
    // 96 is 1041.67 and 7 * 1000 / 96 is 72.9, which truncate to 1041 and 72.
    for (const auto& c : cases)
        EXPECT_EQ(opdefs_picture_page_size(c.pixels, c.screen, c.units), c.expected) << c.screen;
    // A resolution of 0 would be a division by zero; the answer is an invalid size that callers
    // can test for.
    EXPECT_FALSE(opdefs_picture_page_size({96, 48}, 0, 1000).isValid());
}

TEST_F(PictureOps, ADragPlacesThePictureKeepingItsShapeInOneUndoStep) {
    ExpectScreenOf96Dpi();
    for (const char* format : {"png", "jpg", "bmp"}) {
        chosen = WriteImage((std::string("wide.") + format).c_str(), format);
        Action(kInsertPicture);
        // The insertion waits on top of the default command, with the drag command above it to
        // take the mouse events that follow.
        ASSERT_EQ(CommandStack(), (std::vector<std::string>{"DefaultCmd", "MenuInsertPicture", "DragCmd"}))
            << format;
        // Dragged further down than the 2:1 image is tall: the width decides and the shape stays.
        Mouse(MouseInC::MoveE, 1000, 1000);
        DragFromTo({1000, 1000}, {3000, 2500});
        ASSERT_EQ(Pictures().size(), 1u) << format;
        PVpictureC* picture = Pictures()[0];
        // PVrectT::Init takes top, left, bottom, right. The drag spans 2000 by 1500, and a width
        // of 2000 at 2:1 gives a height of 1000, so the box ends at 2000 down and 3000 across.
        EXPECT_EQ(picture->GetBbox(), PVrectT::Init(1000, 1000, 2000, 3000)) << format;
        EXPECT_EQ(QString(picture->ImageName().c_str()), chosen);
        EXPECT_EQ(UndoNames().front(), "Insert Picture");
        EXPECT_TRUE(Modified());
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        Entry().undoStack->Undo();
        EXPECT_TRUE(Pictures().empty()) << format;
        // The next round expects the insertion directly above the default command again, so
        // nothing of this round may stay on the stack.
        Key(-1000);
    }
}

TEST_F(PictureOps, AClickPlacesThePictureAtItsOwnSize) {
    ExpectScreenOf96Dpi();
    chosen = WriteImage("wide.png", "png");
    Action(kInsertPicture);
    // The box of the image's size travels with the pointer; the click drops it there.
    Mouse(MouseInC::MoveE, 500, 500);
    Mouse(MouseInC::MoveE, 2000, 1500);
    Mouse(MouseInC::LeftClickE, 2000, 1500);
    ASSERT_EQ(Pictures().size(), 1u);
    // The image's 1000 by 500 box has its top left corner at the click: 1500 + 500 is the bottom
    // and 2000 + 1000 the right. The earlier move to 500, 500 leaves no trace.
    EXPECT_EQ(Pictures()[0]->GetBbox(), PVrectT::Init(1500, 2000, 2000, 3000));
    EXPECT_EQ(UndoNames().front(), "Insert Picture");
}

TEST_F(PictureOps, AFlatDragInsertsNothing) {
    chosen = WriteImage("wide.png", "png");
    // The first drag has no width and the second no height. Neither gives a box that an image
    // could keep its shape in.
    for (PVpointT to : {PVpointT{1000, 3000}, PVpointT{3000, 1000}}) {
        Action(kInsertPicture);
        Mouse(MouseInC::MoveE, 1000, 1000);
        DragFromTo({1000, 1000}, to);
        EXPECT_TRUE(Pictures().empty()) << to.x << "," << to.y;
        EXPECT_TRUE(UndoNames().empty());
        Key(-1000);
    }
    // Run by itself on such a drag it answers 0.
    OpContextT op;
    // The operation is run without the menu here, so the test fills in the directory and file name
    // that the user's choice would otherwise supply.
    op.directory = StringC(dir.path().toStdString());
    op.fileName = "wide.png";
    MouseInC start;
    start.eventType = MouseInC::LeftDragStartE;
    // This has to come first, because the lines below write through op.drag.
    ASSERT_EQ(RunOp("DRAGINIT", 0, &op), PVopNullE);
    op.drag->startPoint = PVpointT::Init(100, 100);
    // The x of both points is 100, so the drag is 800 units tall and has no width.
    op.drag->dropPoint = PVpointT::Init(100, 900);
    MouseInC stop;
    stop.eventType = MouseInC::LeftDragStopE;
    OpContextT* p = &op;
    EXPECT_EQ(LookupOp("INSERTPICTURE", nullptr)(doc, &stop, nullptr, nullptr, &p), PVopNullE);
    EXPECT_TRUE(Pictures().empty());
    // The counterpart of DRAGINIT, run after the last use of op.drag.
    RunOp("DRAGCLEANUP", 0, &op);
}

TEST_F(PictureOps, AFileThatIsNoImageIsNamedAndNothingIsInserted) {
    QFile text(dir.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are words, not pixels\n");
    // Closing writes out buffered bytes, so the insertion finds the complete text on disk.
    text.close();
    // A real image cut short after its header.
    const QString whole = WriteImage("whole.png", "png");
    QFile full(whole);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    // A PNG's signature and header chunk take 33 bytes. With 60 the format and size can still be
    // read, so a check of the header alone would take this file for an image.
    const QByteArray head = full.read(60);
    QFile cut(dir.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(head);
    cut.close();

    // Three ways to fail: a file with the wrong content, one that breaks off, and one that does
    // not exist.
    for (const QString& path : {dir.filePath("notes.png"), dir.filePath("cut.png"), dir.filePath("gone.png")}) {
        shown.clear();
        chosen = path;
        Action(kInsertPicture);
        ASSERT_EQ(shown.size(), 1) << path.toStdString();
        EXPECT_TRUE(shown[0].startsWith("Insert Picture: ")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QFileInfo(path).fileName())) << shown[0].toStdString();
        // The insertion gave up before the drag command was started, so the drag below is an
        // ordinary one and must leave no picture.
        EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
        DragFromTo({1000, 1000}, {3000, 2500});
        EXPECT_TRUE(Pictures().empty());
        EXPECT_TRUE(UndoNames().empty());
    }
}

// Both edges of a direction move by the same amount, which keeps the size. The y values come first
// because Init takes top before left.
PVrectT movedBy(const PVrectT& r, const PVpointT& d) {
    return PVrectT::Init(r.top + d.y, r.left + d.x, r.bottom + d.y, r.right + d.x);
}

// The order of the fields matters to the tables: {box, 0, 300} is a plot without flags and with a
// left margin of 300, while {box, kNotMoveable} is a plain box. A margin of 0 still makes a plot.
struct AlignObjectT {
    PVrectT box;
    int32_t flags = 0;
    // A plot with these margins when leftMargin is not negative.
    int32_t leftMargin = -1, rightMargin = 0;
};

// Boxes and plots selected in turn; each alignment as the menu runs it.
class AlignOps : public LayoutWorldTest {
protected:
    // Objects are selected in the order of the list, and that order decides which one the others
    // line up with. The result has the same order, so its indexes match those of the case.
    std::vector<PVgocC*> Place(const std::vector<AlignObjectT>& objects) {
        std::vector<PVgocC*> made;
        for (const AlignObjectT& o : objects) {
            PVgocC* object = nullptr;
            if (o.leftMargin >= 0) {
                object = AddPlot(o.box, o.leftMargin, o.rightMargin);
            } else {
                IterIdC it;
                EXPECT_TRUE(Page().GetNew("Box", it, PVvalT::Null(), PVvalT::Null()));
                object = dynamic_cast<PVgocC*>(it.GetObject());
                object->Set("Bbox", PVvalT::InitRect(o.box));
            }
            object->SetFlagBits(o.flags, true);
            Select(&Page(), object);
            made.push_back(object);
        }
        return made;
    }
};

struct AlignCaseT {
    const char* what;
    int32_t command;
    std::vector<AlignObjectT> objects;
    // How far each object moves.
    std::vector<PVpointT> moves;
    const char* undo;
};

// GoogleTest finds this function by the type of its argument and prints the case's description in
// place of the raw bytes of the structure.
void PrintTo(const AlignCaseT& c, std::ostream* os) {
    *os << c.what;
}

// Rectangles are top, left, bottom, right, but moves are x, y. A move is the reference's line
// minus the object's: left sides give 500 - 200 = 300, bottoms 300 - 700 = -400, and vertical
// centre lines (500 + 900) / 2 - (200 + 400) / 2 = 400. The reference itself moves by 0.
const AlignCaseT kAlignCases[] = {
    {"left sides", kAlignLeft,
     {{PVrectT::Init(100, 500, 300, 900)}, {PVrectT::Init(400, 200, 600, 400)}}, {{0, 0}, {300, 0}}, "Align Left"},
    {"right sides", kAlignRight,
     {{PVrectT::Init(100, 500, 300, 900)}, {PVrectT::Init(400, 200, 600, 400)}}, {{0, 0}, {500, 0}}, "Align Right"},
    {"tops", kAlignTops,
     {{PVrectT::Init(100, 500, 300, 900)}, {PVrectT::Init(400, 200, 600, 400)}}, {{0, 0}, {0, -300}}, "Align Tops"},
    {"bottoms", kAlignBottoms,
     {{PVrectT::Init(100, 500, 300, 900)}, {PVrectT::Init(400, 200, 700, 400)}}, {{0, 0}, {0, -400}},
     "Align Bottoms"},
    {"vertical centre lines", kAlignCentersVertical,
     {{PVrectT::Init(100, 500, 300, 900)}, {PVrectT::Init(400, 200, 600, 400)}}, {{0, 0}, {400, 0}},
     "Align Centers Vertical"},
    {"horizontal centre lines", kAlignCentersHorizontal,
     {{PVrectT::Init(100, 500, 300, 900)}, {PVrectT::Init(400, 200, 500, 400)}}, {{0, 0}, {0, -250}},
     "Align Centers Horizontal"},
    {"the first moveable object is the reference", kAlignLeft,
     {{PVrectT::Init(0, 50, 10, 60), kNotMoveable},
      {PVrectT::Init(0, 70, 10, 80), kNotAligned},
      {PVrectT::Init(0, 300, 10, 400)},
      {PVrectT::Init(0, 900, 10, 950), kNotMoveable},
      {PVrectT::Init(20, 600, 30, 700)}},
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {-300, 0}}, "Align Left"},
    // Halves truncate: centres (0 + 10) / 2 and (0 + 11) / 2 are both 5.
    {"an object one unit wider", kAlignCentersVertical,
     {{PVrectT::Init(0, 0, 10, 10)}, {PVrectT::Init(20, 0, 30, 11)}}, {{0, 0}, {0, 0}}, "Align Centers Vertical"},
    // (-5 + 0) / 2 is -2, not -3.
    {"negative coordinates", kAlignCentersVertical,
     {{PVrectT::Init(0, -5, 10, 0)}, {PVrectT::Init(20, 0, 30, 10)}}, {{0, 0}, {-7, 0}}, "Align Centers Vertical"},
    // Plots line up their plot areas: 1000 + 300 = 2000 + 200 - 900.
    {"plots of different left margins", kAlignLeft,
     {{PVrectT::Init(1000, 1000, 3000, 4000), 0, 300}, {PVrectT::Init(4000, 2000, 6000, 5000), 0, 200}},
     {{0, 0}, {-900, 0}}, "Align Left"},
    // A box lines up with the plot's bounding box, not its plot area.
    {"a box against a plot", kAlignLeft,
     {{PVrectT::Init(1000, 1000, 3000, 4000), 0, 300}, {PVrectT::Init(4000, 2000, 4500, 2500)}},
     {{0, 0}, {-1000, 0}}, "Align Left"},
};

class AlignTable : public AlignOps, public testing::WithParamInterface<AlignCaseT> {};

TEST_P(AlignTable, TheSelectionLinesUpWithItsFirstMoveableObject) {
    const AlignCaseT& c = GetParam();
    const std::vector<PVgocC*> objects = Place(c.objects);
    std::vector<PVrectT> before;
    // Positions are read back from the objects, so the checks compare moves and do not depend on
    // how a plot took over the box it was given.
    for (PVgocC* object : objects)
        before.push_back(object->GetBbox());
    // Cleared after the objects are placed, so that the modified mark checked below can only come
    // from the alignment.
    ClearModified();
    Action(c.command);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->GetBbox(), movedBy(before[i], c.moves[i])) << "object " << i;
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), c.undo);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    // One undo puts every object back.
    Entry().undoStack->Undo();
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->GetBbox(), before[i]) << "undone " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignTable, testing::ValuesIn(kAlignCases));

TEST_F(AlignOps, WithNothingToAlignToNothingMoves) {
    struct {
        const char* what;
        std::vector<AlignObjectT> objects;
        PVopResultE result;
    } const cases[] = {
        {"one object", {{PVrectT::Init(0, 100, 10, 200)}}, PVopCancelE},
        {"the only other object cannot move",
         {{PVrectT::Init(0, 100, 10, 200), kNotMoveable}, {PVrectT::Init(20, 300, 30, 400)}}, PVopCancelE},
        {"nothing alignable", {{PVrectT::Init(0, 100, 10, 200), kNotAligned}}, PVopCancelE},
        // An empty selection changes nothing, so the document is not marked modified either.
        {"nothing selected", {}, PVopNullE},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty page and an empty selection. A leftover object that was
        // still selected would become the reference for the next case.
        for (PVgocC* kid : Kids())
            Page().DeleteKid(kid);
        Entry().selectOwner->Set("UnselectAll", PVvalT::Null());
        const std::vector<PVgocC*> objects = Place(c.objects);
        ClearModified();
        // Run as an operation instead of a menu action, because the result tells a cancelled
        // alignment from an empty selection. In the second case the moveable box becomes the
        // reference, and no other object is left to line up with it.
        EXPECT_EQ(RunOp("ALIGNLEFTSIDES", kAlignLeft), c.result) << c.what;
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i]->GetBbox(), c.objects[i].box) << c.what;
        EXPECT_TRUE(UndoNames().empty()) << c.what;
        EXPECT_FALSE(Modified()) << c.what;
    }
    // Without the menu's action there is nothing to run for.
    Place({{PVrectT::Init(0, 100, 10, 200)}, {PVrectT::Init(20, 300, 30, 400)}});
    EXPECT_EQ(RunOp("ALIGNLEFTSIDES"), PVopErrorE);
    EXPECT_TRUE(UndoNames().empty());
}

TEST_F(AlignOps, EveryAlignedObjectGetsItsMoveRecordEvenWhenAlreadyInLine) {
    Place({{PVrectT::Init(0, 100, 10, 200)}, {PVrectT::Init(20, 100, 30, 300)}, {PVrectT::Init(40, 50, 50, 90)}});
    EXPECT_EQ(RunOp("ALIGNLEFTSIDES", kAlignLeft), PVopNullE);
    const XactionIDC& step = Entry().undoStack->UndoHistory().front();
    EXPECT_EQ(step.Name().str(), "Align Left");
    // The reference at left 100 gets no record. The second box is also at 100 and is recorded with
    // a move of 0, the third at 50 with a move of 50, which makes two.
    EXPECT_EQ(step.Records().size(), 2u) << "one record per aligned object, the one in line too";
}

TEST_F(AlignOps, TwoIdenticalPlotsCentredMoveOneUnitLeft) {
    // The reference's centre adds its truncated margin halves to its truncated centre; the other plot's is
    // the sum of two truncated halves of its plot area: 3001 + 150 against 651 + 2501.
    const std::vector<PVgocC*> plots = Place({{PVrectT::Init(1000, 1001, 3000, 5002), 0, 301},
                                              {PVrectT::Init(1000, 1001, 3000, 5002), 0, 301}});
    const PVrectT box = plots[0]->GetBbox();
    // The roundings differ when the left edge and margin are odd and the right edge is even.
    ASSERT_EQ(box.left, 1001);
    // The one-unit move depends on these parities, so they are checked on the box the plot really
    // has before the result is judged.
    ASSERT_EQ(box.right % 2, 0);
    // The reference's centre is (1001 + 5002) / 2 + 301 / 2 = 3001 + 150 = 3151. The other plot's
    // is (1001 + 301) / 2 + 5002 / 2 = 651 + 2501 = 3152, so it moves by 3151 - 3152 = -1.
    Action(kAlignCentersVertical);
    EXPECT_EQ(plots[0]->GetBbox(), box);
    EXPECT_EQ(plots[1]->GetBbox(), movedBy(box, {-1, 0}));
}

TEST_F(AlignOps, ShiftClickedPlotsLineUpTheirPlotAreasAndOneUndoRestoresThem) {
    RcsC* first = AddPlot(PVrectT::Init(1000, 1000, 3000, 4000), 600, 100);
    RcsC* second = AddPlot(PVrectT::Init(3500, 2500, 5500, 5500), 200, 100);
    const PVrectT firstBox = first->GetBbox(), secondBox = second->GetBbox();
    // The plots are picked with the mouse in their middle. Shift adds to the selection, so the
    // first plot stays selected and remains the reference.
    for (RcsC* plot : {first, second}) {
        const PVrectT area = plot->GetPageRegion();
        const PVpointT middle = PVpointT::Init((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        Mouse(MouseInC::MoveE, middle.x, middle.y);
        Mouse(MouseInC::LeftClickE, middle.x, middle.y, MouseInC::ShiftE);
    }
    ASSERT_EQ(SelectedObjects(), (std::vector<PVbaseC*>{first, second}));
    Action(kAlignLeft);
    // The plot area: the box inside the margins.
    auto areaLeft = [](RcsC* plot) {
        PVvalT margin;
        plot->Get("LeftMargin", margin);
        return plot->GetBbox().left + margin.AsInt();
    };
    EXPECT_EQ(areaLeft(second), areaLeft(first));
    EXPECT_EQ(first->GetBbox(), firstBox);
    // The plot areas start at 1000 + 600 = 1600 and 2500 + 200 = 2700, so the second plot moves by
    // 1600 - 2700 = -1100.
    EXPECT_EQ(second->GetBbox(), movedBy(secondBox, {-1100, 0}));
    EXPECT_EQ(UndoNames().front(), "Align Left");
    Entry().undoStack->Undo();
    EXPECT_EQ(first->GetBbox(), firstBox);
    EXPECT_EQ(second->GetBbox(), secondBox);
}

TEST(AlignRules, OffsetsOfTheSixKinds) {
    const PVrectT reference = PVrectT::Init(-5, 1, 7, 2);
    // The order is left, right, top, bottom. The plot references follow from it: left 1 + 1 = 2,
    // right 2 - 0 = 2, top -5 + 3 = -2 and bottom 7 - 2 = 5.
    const AlignMarginsT margins{1, 0, 3, 2};
    struct {
        AlignE kind;
        int32_t box, plot;
    } const references[] = {
        {AlignE::LeftE, 1, 2},  {AlignE::RightE, 2, 2},          {AlignE::TopE, -5, -2},
        {AlignE::BottomE, 7, 5}, {AlignE::CenterVerticalE, 1, 1}, {AlignE::CenterHorizontalE, 1, 1},
    };
    for (const auto& r : references) {
        // Null margins mean a plain box, whose own edges count. With margins the same rectangle is
        // measured by its plot area.
        EXPECT_EQ(opdefs_align_reference(r.kind, reference, nullptr), r.box) << int(r.kind);
        EXPECT_EQ(opdefs_align_reference(r.kind, reference, &margins), r.plot) << int(r.kind);
    }
    // The identical plot centred on the plot reference moves one unit.
    EXPECT_EQ(opdefs_align_offset(AlignE::CenterVerticalE, 1, reference, &margins), -1);
}

// Three boxes on the page, drawn A, B, C from back to front.
class ArrangeOps : public LayoutWorldTest {
protected:
    std::vector<PVgocC*> boxes;
    void SetUp() override {
        // The base class goes first, because the page that the boxes are added to comes from its
        // setup.
        LayoutWorldTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            IterIdC it;
            ASSERT_TRUE(Page().GetNew("Box", it, PVvalT::Null(), PVvalT::Null()));
            boxes.push_back(dynamic_cast<PVgocC*>(it.GetObject()));
            // Boxes are 300 units wide and start 100 apart, so all three overlap and their drawing
            // order would be visible.
            boxes.back()->Set("Bbox", PVvalT::InitRect(PVrectT::Init(100 * i, 100 * i, 100 * i + 300, 100 * i + 300)));
        }
    }
    std::vector<PVgocC*> Order() {
        std::vector<PVgocC*> order;
        // Entries of the draw list that hold no such object are skipped; the rest keep their order
        // from back to front.
        for (const GOdrawC& e : Page().DrawList())
            if (auto* kid = dynamic_cast<PVgocC*>(e.Kid())) order.push_back(kid);
        return order;
    }
};

TEST_F(ArrangeOps, OnlyTheFirstSelectedObjectIsRearranged) {
    // Selecting A, C, B makes the order of selection differ from the drawing order, so the test
    // can tell the first selected object from the others.
    for (int i : {0, 2, 1})
        Select(&Page(), boxes[size_t(i)]);
    ClearModified();
    Action(kMoveToFront);
    // Only A goes to the front, giving B, C, A. The selection keeps its own order, as checked
    // below.
    EXPECT_EQ(Order(), (std::vector<PVgocC*>{boxes[1], boxes[2], boxes[0]}));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Edit:Arrange:Move To Front"});
    EXPECT_TRUE(Modified());
    EXPECT_EQ(SelectedObjects(), (std::vector<PVbaseC*>{boxes[0], boxes[2], boxes[1]}));
    Entry().undoStack->Undo();
    EXPECT_EQ(Order(), (std::vector<PVgocC*>{boxes[0], boxes[1], boxes[2]}));
    // A is still the first selected object after the undo, and it is at the back already, so the
    // order stays A, B, C.
    Action(kSendToBack);
    EXPECT_EQ(Order(), (std::vector<PVgocC*>{boxes[0], boxes[1], boxes[2]})) << "already at the back";
}

TEST_F(ArrangeOps, TheFrontMostObjectStaysAndNothingIsRecorded) {
    Select(&Page(), boxes[2]);
    ClearModified();
    // Having nothing to move is a success and not a cancellation, so only the empty history and
    // the unmodified document show that nothing was done.
    EXPECT_EQ(RunOp("ARRANGEMOVETOFRONT"), PVopNullE);
    EXPECT_EQ(Order(), (std::vector<PVgocC*>{boxes[0], boxes[1], boxes[2]}));
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_FALSE(Modified());
    // Nothing selected: nothing to do, and no document is an error.
    Entry().selectOwner->Set("UnselectAll", PVvalT::Null());
    EXPECT_EQ(RunOp("ARRANGEMOVEBACK"), PVopNullE);
    // Called through the table instead of RunOp so that the document argument can be null.
    EXPECT_EQ(LookupOp("ARRANGEMOVEFORWARD", nullptr)(nullptr, nullptr, nullptr, nullptr, nullptr), PVopErrorE);
    EXPECT_TRUE(UndoNames().empty());
}

} // namespace
