// The view box over a real page owner and the recording device: its defaults, drawing the page it lives
// on without drawing itself inside itself, the border switch, the deactivated frame, moving, copying
// and the properties it passes on to the object it serves.
#include "PlotTestSupport.h"
#include "ViewTestSupport.h"

#include "plot/PVviewBoxC.h"
#include "view/PVvoC.h"

#include <algorithm>

namespace {

// A shape that counts how often it is drawn.
class CountedC : public GraphObjC {
public:
    int draws = 0;
    CountedC() { SetGoTypeId(2); }
    // Neither argument is read, so null will do for both; the comma counts the call and then
    // answers 1, as a kid that was drawn does.
    int Draw(PVviewC*, CallContextT*) override { return ++draws, 1; }
};

// A view box that counts its draws and what they answered.
class CountedBoxC : public PVviewBoxC {
public:
    std::vector<int> answers;
    int Draw(PVviewC* view, CallContextT* context) override {
        // The slot is reserved before the base class draws, because that draw can come back into
        // this method through the page. The outer call therefore holds index 0 although it
        // finishes last: it pushes slot 0, the nested call pushes slot 1 and writes 0 there, then
        // the outer call writes 1 into slot 0, leaving {1, 0}.
        answers.push_back(-1);
        // An index is kept rather than a reference, since the nested push_back may move the
        // vector's storage.
        const size_t at = answers.size() - 1;
        answers[at] = PVviewBoxC::Draw(view, context);
        return answers[at];
    }
};

// The object a view box serves: it records the names it is given.
class ServedC : public PVbaseC {
public:
    std::vector<std::string> names;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT&) override {
        // Another name, or an invalid iterator, answers 0 and leaves `out` untouched.
        if (name != "Snapshot" || !it.IsValid()) return 0;
        return out = PVvalT::InitChars("// made by its marker\n"), 1;
    }
    // Accepts whatever it is sent and keeps the name but not the value, so a test can tell a
    // forwarded property from one the box handled itself.
    int Set(const StringC& name, const PVvalT&, const PVvalT& = PVvalT::Null(), PVvalT* = nullptr) override {
        names.push_back(name.str());
        return 1;
    }
};

class ViewBox : public viewtest::ViewOnRecorder {
protected:
    PVpageOwnerC document;
    // Borrowed from `document`, which owns it; set afresh in SetUp.
    PVpageC* page = nullptr;

    void SetUp() override {
        ViewOnRecorder::SetUp();
        // The assignment replaces the whole table, so nothing from an earlier test remains. Keys
        // pair a type id with a property name. Tests may add entries later, as long as they do so
        // before building the box that should read them.
        plottest::standIn().values = {{{-1, "DrawResolution"}, PVvalT::InitInt(1000)},
                                      {{PVviewBoxC::kGoType, "FillPattern"}, PVvalT::InitInt(-1)}};
        pvs_install_defaults(&plottest::standIn());
        PVbaseC::SetGlobalDefaultReader(plottest::readGlobal);
        page = document.Pages().at(0);
    }
    void TearDown() override {
        // The kids go first, while the defaults, the global reader and the base fixture still
        // stand, and before `document`, with which the boxes were registered, is destroyed. The
        // rest is undone in the reverse order of SetUp.
        page->DeleteAllKids();
        PVbaseC::SetGlobalDefaultReader(nullptr);
        pvs_install_defaults(nullptr);
        plottest::standIn().values.clear();
        ViewOnRecorder::TearDown();
    }
    // A view box on the page, showing that same page in its rectangle.
    template <class T = PVviewBoxC> T* BoxOnOwnPage(const PVrectT& r) {
        auto* box = new T();
        // Once added, the box belongs to the page and is deleted with its kids in TearDown. EXPECT
        // is used because the ASSERT macros return without a value and cannot stand in a function
        // that returns a pointer.
        EXPECT_FALSE(page->AddKid(box).IsEmpty());
        EXPECT_EQ(box->Set("RegisterPageOwner", PVvalT::InitPageOwner(&document)), 1);
        box->Set("ViewBoxActiveViewPageId", PVvalT::InitInt(page->Uid()));
        box->Set("ViewBoxExtent", PVvalT::InitRect(r));
        return box;
    }
    size_t Count(const char* call) const { return calls(call).size(); }
};

// Real defaults are rounded to whole numbers: 2.5 becomes 3 and 6.4 becomes 6, while the integer 5
// passes through. The fill pattern of -1 comes from the table in SetUp.
TEST_F(ViewBox, ANewBoxTakesTheLineAndFillDefaultsRounded) {
    plottest::standIn().values[{PVviewBoxC::kGoType, "LineColor"}] = PVvalT::InitInt(5);
    plottest::standIn().values[{PVviewBoxC::kGoType, "LineThick"}] = PVvalT::InitReal(2.5);
    plottest::standIn().values[{PVviewBoxC::kGoType, "FillColor"}] = PVvalT::InitReal(6.4);
    PVviewBoxC box;
    EXPECT_EQ(box.Color(), 5);
    EXPECT_EQ(box.LineWidth(), 3);
    EXPECT_EQ(box.FillColor(), 6);
    EXPECT_EQ(box.FillPattern(), -1);
    EXPECT_EQ(box.GoTypeId(), 23);
    ASSERT_TRUE(box.ViewOwner());
    EXPECT_FLOAT_EQ(box.ViewOwner()->DefaultScale(), 1.0f);
}

TEST_F(ViewBox, ABoxOnThePageItShowsDrawsThatPageOnceWithoutItself) {
    auto* content = new CountedC();
    content->SetBbox(PVrectT::Init(10, 10, 40, 40));
    ASSERT_FALSE(page->AddKid(content).IsEmpty());
    auto* box = BoxOnOwnPage<CountedBoxC>(PVrectT::Init(100, 100, 200, 300));
    document.DrawKidInView(page->Uid(), view.get());
    // The page draws the content and the box; the box draws the page once more, where it meets itself
    // and stops.
    EXPECT_EQ(content->draws, 2);
    // Slot 0 is the outer draw, which succeeded; slot 1 is the box meeting itself, answered with
    // 0.
    EXPECT_EQ(box->answers, (std::vector<int>{1, 0}));
    // The bit must be clear again once the outer draw returns, or it would outlast the draw it
    // marks.
    EXPECT_EQ(box->ViewBoxFlags() & PVviewBoxC::kDrawingE, 0u);
}

// The third case switches the border back on, which shows that the switch can be undone and not
// merely set once.
TEST_F(ViewBox, TheBorderSwitchHidesOnlyTheOutline) {
    PVviewBoxC* box = BoxOnOwnPage(PVrectT::Init(100, 100, 200, 300));
    auto* content = new CountedC();
    ASSERT_FALSE(page->AddKid(content).IsEmpty());
    PVvalT on;
    const struct {
        int32_t border;
        size_t rects;
    } cases[] = {{1, 1}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        box->Set("ViewBoxBorderOnOff", PVvalT::InitInt(c.border));
        ASSERT_TRUE(box->Get("ViewBoxBorderOnOff", on));
        EXPECT_EQ(on.AsInt(), c.border);
        // Count looks at the whole recording, so what the previous round drew has to be cleared
        // first.
        gplot_clear_recording(dev.get());
        content->draws = 0;
        // The box is drawn directly here, not through its page, so the content is drawn once
        // instead of twice.
        EXPECT_EQ(box->Draw(view.get(), nullptr), 1);
        EXPECT_EQ(content->draws, 1) << "the page is drawn either way";
        EXPECT_EQ(Count("draw_rect"), c.rects) << "border " << c.border;
    }
}

TEST_F(ViewBox, ADeactivatedBoxDrawsOnlyACrossedFrame) {
    PVviewBoxC* box = BoxOnOwnPage(PVrectT::Init(100, 100, 200, 300));
    auto* content = new CountedC();
    ASSERT_FALSE(page->AddKid(content).IsEmpty());
    // The command takes an empty value and flips the present state, so sending it again below
    // brings the box back.
    box->Set("ToggleActivationState", PVvalT());
    EXPECT_TRUE(box->IsDeactivatedGo());
    EXPECT_TRUE(box->GocState() & 0x10);
    gplot_clear_recording(dev.get());
    EXPECT_EQ(box->Draw(view.get(), nullptr), 1);
    EXPECT_EQ(content->draws, 0);
    // The two lines are the cross; the content was not reached at all.
    EXPECT_EQ(Count("draw_line"), 2u);
    box->Set("ToggleActivationState", PVvalT());
    EXPECT_FALSE(box->IsDeactivatedGo());
    EXPECT_FALSE(box->GocState() & 0x10);
}

// A box outside a page already has a view owner, but that has no page owner until one is
// registered. Draw then answers 0, and a value of the wrong type is refused.
TEST_F(ViewBox, WithoutAPageOwnerNothingIsDrawn) {
    PVviewBoxC box;
    box.SetBbox(PVrectT::Init(0, 0, 10, 10));
    EXPECT_EQ(box.Draw(view.get(), nullptr), 0);
    EXPECT_EQ(box.Set("RegisterPageOwner", PVvalT::InitInt(3)), 0) << "not a page owner";
}

TEST_F(ViewBox, MovingTheBoxMovesTheExtentItShows) {
    PVviewBoxC* box = BoxOnOwnPage(PVrectT::Init(100, 100, 200, 300));
    // Points are given as x, y and rectangles as top, left, bottom, right. So 10 is added to left
    // and right (100 to 110, 300 to 310) and 20 is taken from top and bottom (100 to 80, 200 to
    // 180).
    box->Move({10, -20}, nullptr);
    EXPECT_EQ(box->Extent(), PVrectT::Init(80, 110, 180, 310));
    // Setting one edge as a property must also keep the extent and the bounding box equal.
    box->Set("Left", PVvalT::InitInt(50));
    EXPECT_EQ(box->Extent(), box->GetBbox());
}

TEST_F(ViewBox, ACopyShowsTheSamePageOwner) {
    PVviewBoxC* box = BoxOnOwnPage(PVrectT::Init(100, 100, 200, 300));
    box->Set("ViewBoxBorderOnOff", PVvalT::InitInt(0));
    PVgocC* made = nullptr;
    ASSERT_EQ(box->Copy(made, nullptr), 1);
    // The copy is on no page, so the test owns it and deletes it before `document` goes.
    std::unique_ptr<PVviewBoxC> copy(dynamic_cast<PVviewBoxC*>(made));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetBbox(), box->GetBbox());
    // Comparing the whole word shows that the border switch was copied and that no other flag came
    // along.
    EXPECT_EQ(copy->ViewBoxFlags(), PVviewBoxC::kBorderOffE);
    // The copy needs a view owner of its own, yet one registered with the same document; the
    // search below proves that the document knows it.
    ASSERT_NE(copy->ViewOwner(), box->ViewOwner());
    EXPECT_EQ(copy->ViewOwner()->PageOwner(), &document);
    const std::vector<PVvoC*> owners = document.ViewOwners();
    EXPECT_NE(std::find(owners.begin(), owners.end(), copy->ViewOwner()), owners.end());
}

TEST_F(ViewBox, DisplayPropertiesGoToTheServedObject) {
    PVviewBoxC box;
    EXPECT_EQ(box.Set("MkrLabelFont", PVvalT::InitChars("f")), 1) << "accepted without an owner";
    EXPECT_EQ(box.Set("LegendFont", PVvalT::InitChars("f")), 0) << "legend names need an owner";
    ServedC served;
    box.SetApplicationOwner(&served);
    EXPECT_EQ(box.Set("MkrLabelFont", PVvalT::InitChars("f")), 1);
    EXPECT_EQ(box.Set("LegendFont", PVvalT::InitChars("f")), 1);
    // This name is answered with 0 even with an owner present, and the list below shows it was not
    // passed on.
    EXPECT_EQ(box.Set("MarkWindowForDraw", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(served.names, (std::vector<std::string>{"MkrLabelFont", "LegendFont"}));
    // The flag is set after the owner was registered, so the box has to look at it when the
    // property arrives.
    served.SetFlagBits(PVbaseC::FlagDeletedE, true);
    EXPECT_EQ(box.Set("LegendFont", PVvalT::InitChars("f")), 0) << "a deleted owner is none";
    // `served` is declared after `box` and so destroyed before it; the box must not still point to
    // it by then.
    box.SetApplicationOwner(nullptr);
}

TEST_F(ViewBox, TheServedObjectWritesTheBoxFirstInASnapshot) {
    PVviewBoxC* box = BoxOnOwnPage(PVrectT::Init(100, 100, 200, 300));
    PVvalT own, text;
    // The qualified call bypasses the view box's own Get and yields the plain box text to compare
    // with.
    box->BoxC::Get("Snapshot", own);
    ServedC served;
    box->SetApplicationOwner(&served);
    ASSERT_EQ(box->Get("Snapshot", text), 1);
    EXPECT_EQ(text.AsString().str(), "// made by its marker\n" + own.AsString().str());
    // The box lives on the page until TearDown, longer than the local `served`, so the link is cut
    // here. The same request then yields the box text alone.
    box->SetApplicationOwner(nullptr);
    box->Get("Snapshot", text);
    EXPECT_EQ(text.AsString().str(), own.AsString().str());
}

} // namespace
