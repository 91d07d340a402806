// A trace marker's readout: the mode line and the Smith-chart line by search type, mode and impedance
// settings, the number of lines a new box is placed for, the layout of the lines in the box (hidden
// lines closing up, the box hidden when nothing shows), the box kept inside the plot, and the name label
// above the indicator.
#include "MarkerWorld.h"

#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/pvs_readout_placement.h"
#include "model/CallContextT.h"
#include "plot/PVaxisC.h"
#include "plot/PVviewBoxC.h"

#include <span>

using markertest::MarkerWorld;
using markertest::number;

namespace {

// The program opens a document (its operation is a file open) while an object of this type lives.
struct OpeningT {
    OpeningT() { documenttest::gMode = 6; }
    ~OpeningT() { documenttest::gMode = 0; }
};

class MarkerReadout : public MarkerWorld {
protected:
    // A view of the plot's page in which texts measure themselves.
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{nullptr, gplot_close};
    std::unique_ptr<PVviewC> view;
    int32_t pixel = 1;

    void SetUp() override {
        MarkerWorld::SetUp();
        dev.reset(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300));
        ASSERT_TRUE(dev);
        gplot_set_world(dev.get(), 0, 300, 400, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
        view->SetDevice(holder);
        static int32_t* size = nullptr;
        size = &pixel;
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            if (std::string(name) == "PVSpixelSize") return out.SetInt(*size), true;
            return documenttest::readMode(name, out);
        });
    }
    void TearDown() override {
        view.reset();
        dev.reset();
        MarkerWorld::TearDown();
    }
    std::string Line(PVtraceMarkerC* m, const char* role) {
        PVreadoutTextC* t = m->FindInternalTextKid(StringC(role));
        return t ? t->GetString().str() : std::string("<none>");
    }
    PVviewBoxC* Box(PVtraceMarkerC* m) { return dynamic_cast<PVviewBoxC*>(m->ReadoutViewBox()); }
    void Load(PVtraceMarkerC* m) {
        m->LoadData(view.get(), nullptr);
        m->LoadViewboxData(view.get());
    }
};

} // namespace

TEST_F(MarkerReadout, TheModeLineNamesTheSearchAndTheMode) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    const struct {
        int32_t search, mode;
        bool shown;
        const char* text;
    } cases[] = {
        {1, 0, false, ""},           {1, 1, true, "Delta Mode ON"},      {2, 0, true, "Peak"},
        {2, 1, true, "Peak, Delta Mode ON"}, {4, 0, true, "Valley"}, {16, 1, true, "Min, Delta Mode ON"},
        {8, 2, true, "Offset Mode ON"},      {1, 2, true, "Offset Mode ON"},
    };
    for (const auto& c : cases) {
        m->Set("SearchType", PVvalT::InitInt(c.search));
        m->Set("MkrMode", PVvalT::InitInt(c.mode));
        StringC text;
        EXPECT_EQ(m->GetModeText(text), c.shown) << c.search << "/" << c.mode;
        EXPECT_EQ(text.str(), c.text) << c.search << "/" << c.mode;
    }
    // The line is the readout's last extra line while the type switch is on.
    m->Set("SearchType", PVvalT::InitInt(2));
    m->Set("MkrMode", PVvalT::InitInt(1));
    m->LoadMarkerData();
    EXPECT_EQ(Line(m, "MarkerOtherStuff"), "Peak, Delta Mode ON");
    m->Set("ReadoutTypeVisualLabel", PVvalT::InitInt(0));
    m->LoadMarkerData();
    EXPECT_EQ(Line(m, "MarkerOtherStuff"), "");
}

TEST_F(MarkerReadout, TheSmithLineShowsImpedanceOrAdmittanceNormalisedOrNot) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    PVvalT v;
    m->Get("AuxFormattedValue", v);
    const std::string value = v.AsString().str();
    const struct {
        const char* z;
        int32_t type, mode;
        std::string line;
    } cases[] = {
        {"1", 0, 0, "impedance = Z0 * (" + value + ")"}, {"50", 0, 0, "impedance = " + value},
        {"1", 1, 0, "admittance = Y0 * (" + value + ")"}, {"50", 1, 0, "admittance = " + value},
        {"1", 0, 1, "imped delta = Z0 * (" + value + ")"}, {"1", 1, 1, "admit delta = Y0 * (" + value + ")"},
    };
    for (const auto& c : cases) {
        m->Set("AuxZ", PVvalT::InitChars(c.z));
        m->Set("AuxType", PVvalT::InitInt(c.type));
        m->Set("MkrMode", PVvalT::InitInt(c.mode));
        StringC line("start: ");
        EXPECT_TRUE(m->GetSmithReadout(line));
        EXPECT_EQ(line.str(), "start: " + c.line);
    }
}

TEST_F(MarkerReadout, ABoxForFourLinesHoldsTheLinesThatShowAndClosesUpOverHiddenOnes) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    // A normal marker on a rectangular plot without sweeps: 4 lines; a peak marker 5.
    EXPECT_EQ(m->ReadoutLineCount(), 4);
    m->Set("SearchType", PVvalT::InitInt(2));
    EXPECT_EQ(m->ReadoutLineCount(), 5);
    m->Set("SearchType", PVvalT::InitInt(1));

    PVviewBoxC* box = Box(m);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetOwner(), plot);
    EXPECT_EQ(box->ViewLayerId(), box->Uid());
    Load(m);
    EXPECT_EQ(Line(m, "MarkerName"), "m1");
    EXPECT_EQ(Line(m, "MarkerIndependentVarName"), "time=");
    EXPECT_EQ(number(StringC(Line(m, "MarkerIndependentVarValue"))), 20);
    PVreadoutTextC* name = m->FindInternalTextKid(StringC("MarkerName"));
    PVreadoutTextC* ind = m->FindInternalTextKid(StringC("MarkerIndependentVarName"));
    PVreadoutTextC* value = m->FindInternalTextKid(StringC("MarkerIndependentVarValue"));
    PVreadoutTextC* dep = m->FindInternalTextKid(StringC("MarkerDependentVar"));
    ASSERT_TRUE(name && ind && value && dep);
    // Stacked from the first line's top, the value right of its name; the box as large as the lines plus
    // a margin of two margin units all round, in page units whatever the view.
    EXPECT_EQ(ind->GetBbox().top, name->GetBbox().bottom);
    EXPECT_EQ(dep->GetBbox().top, ind->GetBbox().bottom);
    EXPECT_EQ(value->GetBbox().left, ind->GetBbox().right);
    EXPECT_EQ(value->GetBbox().top, ind->GetBbox().top);
    // However small a view measures them, the lines keep at least their font's line height apart.
    for (PVreadoutTextC* line : {name, ind, dep})
        EXPECT_GE(line->GetBbox().bottom - line->GetBbox().top, line->GetFontSize() * 13 / 10)
            << line->Role().c_str();
    const int32_t total = dep->GetBbox().bottom - name->GetBbox().top;
    const int32_t margin = PVtraceMarkerC::kReadoutMargin;
    EXPECT_EQ(box->Extent().bottom - box->Extent().top, total + 4 * margin);
    EXPECT_EQ(box->Port().top, name->GetBbox().top - 2 * margin);
    EXPECT_EQ(box->Port().bottom, dep->GetBbox().bottom + 2 * margin);
    EXPECT_FALSE(box->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_FALSE(value->HasFlag(PVbaseC::FlagNotSelectableE));

    // Without the independent line the dependent line moves up under the name.
    m->Set("ReadoutIndeVisualLabel", PVvalT::InitInt(0));
    Load(m);
    EXPECT_TRUE(ind->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_TRUE(value->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_TRUE(value->HasFlag(PVbaseC::FlagNotSelectableE));
    EXPECT_EQ(dep->GetBbox().top, name->GetBbox().bottom);
    EXPECT_EQ(box->Extent().bottom - box->Extent().top, dep->GetBbox().bottom - name->GetBbox().top + 4 * margin);

    // Nothing left to show: the box hides even with the readout on; a readout switched off hides it too.
    m->Set("ReadoutNameVisualLabel", PVvalT::InitInt(0));
    m->Set("ReadoutDepeVisualLabel", PVvalT::InitInt(0));
    Load(m);
    EXPECT_TRUE(box->HasFlag(PVbaseC::FlagInvisibleE));
    m->Set("ReadoutNameVisualLabel", PVvalT::InitInt(1));
    Load(m);
    EXPECT_FALSE(box->HasFlag(PVbaseC::FlagInvisibleE));
    m->Set("ReadoutVisualLabel", PVvalT::InitInt(0));
    Load(m);
    EXPECT_TRUE(box->HasFlag(PVbaseC::FlagInvisibleE));
    // A switch takes an integer only.
    EXPECT_EQ(m->Set("ReadoutVisualLabel", PVvalT::InitChars("1")), 0);
}

// A marker asked for a value past either end of the sweep (time 0 .. 49) reads that end's point, as its
// expression finds it, and its readout says the value was clamped and what was asked; a value within the
// sweep adds nothing. A value typed into the readout does the same.
TEST_F(MarkerReadout, AValuePastTheSweepReadsItsEndAndTheReadoutSaysSo) {
    const struct {
        const char* asked;
        double read;
        const char* note;
    } cases[] = {
        {"1e9", 49, "clamped to sweep end (asked 1e9)"},
        {"-5", 0, "clamped to sweep start (asked -5)"},
        {"20", 20, ""},
    };
    for (const auto& c : cases) {
        Run(std::string("mk = get_new(t, \"MarkerNew\", \"k\", \"") + c.asked +
            "\", 0, \"\", \"\", 1, \"\");");
        PVtraceMarkerC* m = MarkerOf("mk");
        ASSERT_NE(m, nullptr) << c.asked;
        Load(m);
        EXPECT_EQ(number(m->FormattedValue(PVexpressC::kIndependent)), c.read) << c.asked;
        EXPECT_EQ(Line(m, "MarkerOtherStuff"), c.note) << c.asked;
    }
    PVtraceMarkerC* typed = PlaceAt(20);
    ASSERT_NE(typed, nullptr);
    t->Set("MoveMarkerToIndVal",
           markertest::listOf({PVvalT::InitVoidPtr(static_cast<PVbaseC*>(typed)), PVvalT::InitChars("75")}));
    Load(typed);
    EXPECT_EQ(number(typed->FormattedValue(PVexpressC::kIndependent)), 49);
    EXPECT_EQ(Line(typed, "MarkerOtherStuff"), "clamped to sweep end (asked 75)");
    // Typed into the readout as the user does: the text's new string reaches the marker through a handle
    // on the text, and the marker moves; its other texts only change their string.
    PVtraceMarkerC* edited = PlaceAt(20);
    ASSERT_NE(edited, nullptr);
    Load(edited);
    const struct {
        const char* role;
        const char* typed;
        double read;
        const char* note;
    } edits[] = {
        {"MarkerIndependentVarValue", "1e9", 49, "clamped to sweep end (asked 1e9)"},
        {"MarkerIndependentVarValue", "30", 30, ""},
        {"MarkerName", "70", 30, ""},
    };
    for (const auto& e : edits) {
        IterIdC handle;
        ASSERT_TRUE(edited->GetIterOn(handle, "Kid", edited->FindInternalTextKid(StringC(e.role))));
        edited->SetIter("String", PVvalT::InitChars(e.typed), handle, PVvalT::Null());
        Load(edited);
        EXPECT_EQ(number(edited->FormattedValue(PVexpressC::kIndependent)), e.read) << e.role << " " << e.typed;
        EXPECT_EQ(Line(edited, "MarkerOtherStuff"), e.note) << e.role << " " << e.typed;
    }
}

TEST_F(MarkerReadout, TheBoxStandsBesideTheMarkerInsideThePlot) {
    const PVrectT area = PVrectT::Init(100, 100, 1100, 2100);
    const struct {
        const char* why;
        PVrectT extent, marker, expected;
    } beside[] = {
        {"room on the right", PVrectT::Init(0, 0, 200, 500), PVrectT::Init(400, 600, 480, 680),
         PVrectT::Init(400, 720, 600, 1220)},
        {"no room on the right", PVrectT::Init(0, 0, 200, 500), PVrectT::Init(400, 1800, 480, 1880),
         PVrectT::Init(400, 1260, 600, 1760)},
        // Wider than the room on either side: below the marker, which it must not hide.
        {"no room on either side", PVrectT::Init(0, 0, 200, 1900), PVrectT::Init(400, 1000, 480, 1080),
         PVrectT::Init(520, 1000, 720, 2900)},
        {"no room on either side nor below", PVrectT::Init(0, 0, 200, 1900),
         PVrectT::Init(950, 1000, 1030, 1080), PVrectT::Init(710, 1000, 910, 2900)},
    };
    for (const auto& c : beside) {
        const PVrectT r = pvs_place_readout_beside(c.extent, c.marker, area);
        EXPECT_EQ(std::make_tuple(r.top, r.left, r.bottom, r.right),
                  std::make_tuple(c.expected.top, c.expected.left, c.expected.bottom, c.expected.right))
            << c.why;
    }
    const struct {
        PVrectT extent, expected;
    } inside[] = {
        {PVrectT::Init(50, 2000, 250, 2500), PVrectT::Init(100, 1600, 300, 2100)},
        {PVrectT::Init(1000, 0, 1200, 500), PVrectT::Init(900, 100, 1100, 600)},
        {PVrectT::Init(500, 500, 700, 1000), PVrectT::Init(500, 500, 700, 1000)},
        // Larger than the area: its top-left corner on the area's.
        {PVrectT::Init(0, 0, 3000, 5000), PVrectT::Init(100, 100, 3100, 5100)},
    };
    for (const auto& c : inside) {
        const PVrectT r = pvs_keep_readout_inside(c.extent, area);
        EXPECT_EQ(std::make_tuple(r.top, r.left, r.bottom, r.right),
                  std::make_tuple(c.expected.top, c.expected.left, c.expected.bottom, c.expected.right));
    }
}

// A drag's readout goes beside the point being dragged: below and right of it, on the other side of the
// point where it would leave the data area, always inside the area; with no area it is not held back.
// A line's role is kept by number for the marker's own six and as text for any other: both read back
// as given, by Role and by name, through a change of role and in a copy.
TEST(ReadoutLineRole, ReadsBackAsGivenThroughChangesAndCopies) {
    const struct {
        const char* role;
        bool own;
    } cases[] = {{"MarkerName", true},
                 {"MarkerIndependentVarName", true},
                 {"MarkerDependentVar", true},
                 {"MarkerOtherStuff", true},
                 {"Readout", true},
                 {"MarkerIndependentVarValue", true},
                 {"MarkerNames", false},
                 {"", false},
                 {"A role of a script's own", false}};
    for (const auto& c : cases) {
        const char* role = c.role;
        SCOPED_TRACE(role);
        PVreadoutTextC line{StringC(role)};
        EXPECT_EQ(line.Role(), StringC(role));
        const bool own = line.RoleId() != PVreadoutTextC::OtherRoleE;
        EXPECT_EQ(own, c.own);
        if (own) {
            EXPECT_EQ(PVreadoutTextC::RoleName(line.RoleId()), StringC(role));
        }
        PVvalT out;
        ASSERT_EQ(line.Get("PVSinternalReadoutObjName", out), 1);
        EXPECT_EQ(out.AsString(), StringC(role));
        // Renamed to a role of the other kind and back.
        const StringC other(own ? "Elsewhere" : "Readout");
        ASSERT_EQ(line.Set("PVSinternalReadoutObjName", PVvalT::InitString(other)), 1);
        EXPECT_EQ(line.Role(), other);
        PVreadoutTextC renamed(line);
        EXPECT_EQ(renamed.Role(), other);
        line.Set("PVSinternalReadoutObjName", PVvalT::InitString(StringC(role)));
        const PVreadoutTextC copy(line);
        EXPECT_EQ(copy.Role(), StringC(role));
        EXPECT_EQ(copy.RoleId(), line.RoleId());
    }
}

TEST(DragReadoutPlacement, BesideThePointOnTheSideWhereItFits) {
    const PVrectT area = PVrectT::Init(0, 0, 1000, 2000);
    const struct {
        const char* why;
        PVpointT point;
        PVrectT area;
        PVrectT expected;
    } cases[] = {
        {"room right and below", PVpointT::Init(500, 400), area, PVrectT::Init(440, 540, 540, 840)},
        {"near the right edge: left of the point", PVpointT::Init(1900, 400), area,
         PVrectT::Init(440, 1560, 540, 1860)},
        {"near the bottom: above the point", PVpointT::Init(500, 950), area, PVrectT::Init(810, 540, 910, 840)},
        {"in the bottom-right corner: left of and above", PVpointT::Init(1990, 990), area,
         PVrectT::Init(850, 1650, 950, 1950)},
        {"near the left edge of a narrow area: kept inside", PVpointT::Init(100, 400), PVrectT::Init(0, 0, 1000, 350),
         PVrectT::Init(440, 0, 540, 300)},
        {"no area", PVpointT::Init(1990, 990), PVrectT(), PVrectT::Init(1030, 2030, 1130, 2330)},
    };
    for (const auto& c : cases) {
        const PVrectT r = pvs_place_readout_at_point(c.point, 300, 100, 40, c.area);
        EXPECT_EQ(std::make_tuple(r.top, r.left, r.bottom, r.right),
                  std::make_tuple(c.expected.top, c.expected.left, c.expected.bottom, c.expected.right))
            << c.why;
    }
}

TEST_F(MarkerReadout, BoxesStepDownBelowTheBoxesAndSymbolsTheyWouldCover) {
    const PVrectT area = PVrectT::Init(0, 0, 1000, 1000);
    const PVrectT box = PVrectT::Init(100, 100, 200, 400);
    const struct {
        const char* why;
        std::vector<PVrectT> others;
        int32_t top;
    } cases[] = {
        {"nothing in the way", {PVrectT::Init(100, 500, 200, 700)}, 100},
        {"one box", {PVrectT::Init(150, 300, 250, 600)}, 261},
        {"two boxes in a column, given bottom first",
         {PVrectT::Init(262, 0, 400, 150), PVrectT::Init(150, 300, 250, 600)}, 411},
        {"no room below: it stays", {PVrectT::Init(150, 300, 950, 600)}, 100},
        {"boxes above it or beside its column are never in its way",
         {PVrectT::Init(0, 100, 100, 400), PVrectT::Init(150, 400, 250, 600), PVrectT::Init(150, 0, 250, 100)}, 100},
        // Equal tops go in the order given: below the first, then no room below the second.
        {"equal tops, the short one first",
         {PVrectT::Init(150, 300, 250, 600), PVrectT::Init(150, 300, 900, 600)},
         261},
        {"equal tops, the tall one first",
         {PVrectT::Init(150, 300, 900, 600), PVrectT::Init(150, 300, 250, 600)},
         100},
    };
    for (const auto& c : cases) {
        const PVrectT r = pvs_place_readout_clear_of(box, c.others, area);
        EXPECT_EQ(r.top, c.top) << c.why;
        EXPECT_EQ(r.bottom - r.top, 100) << c.why;
        EXPECT_EQ(r.left, 100) << c.why;
        // The same list given in two runs (a plot's list with the marker's own entries cut out).
        const std::span<const PVrectT> all(c.others);
        for (size_t cut = 0; cut <= all.size(); ++cut)
            EXPECT_EQ(pvs_place_readout_clear_of(box, all.first(cut), area, all.subspan(cut)).top, c.top)
                << c.why << ", cut at " << cut;
    }
}

TEST_F(MarkerReadout, ANameThatWouldLeaveTheDataAreaGoesBesideTheSymbolClearOfTheTitle) {
    // The marker on the trace's highest point: the name above its symbol would run into the title.
    PVtraceMarkerC* m = PlaceAt(49);
    ASSERT_NE(m, nullptr);
    DrawOnce();
    m->LabelText()->Set("FontSize", PVvalT::InitInt(1000));
    const PVrectT region = plot->GetPlotRegion();
    const PVrectT symbol = m->Indicator()->GetBbox();
    PVvalT height;
    ASSERT_EQ(m->LabelText()->Get("TextHeight", height, PVvalT::InitView(*view)), 1);
    ASSERT_LT(symbol.top - 2 - height.AsInt(), region.top) << "the marker is not near the top";
    const PVrectT label = m->GetLabelRect(view.get());
    EXPECT_GE(label.top, region.top);
    EXPECT_GT(label.left, symbol.right);
    // Lower down it sits above the symbol as always.
    PVtraceMarkerC* low = PlaceAt(10);
    ASSERT_NE(low, nullptr);
    const PVrectT under = low->GetLabelRect(view.get());
    EXPECT_EQ(under.bottom, low->Indicator()->GetBbox().top - 2);
}

TEST_F(MarkerReadout, TheNameSitsTwoOrSixUnitsAboveTheIndicator) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    const struct {
        int32_t pixel, gap;
    } cases[] = {{1, 2}, {4, 6}};
    for (const auto& c : cases) {
        pixel = c.pixel;
        const PVrectT label = m->GetLabelRect(view.get());
        const PVpointT anchor = m->GetIndicatorAnchor();
        EXPECT_EQ(label.bottom, anchor.y - c.gap) << c.pixel;
        EXPECT_EQ(label.left + (label.right - label.left) / 2, anchor.x) << c.pixel;
        EXPECT_EQ(anchor.y, m->Indicator()->GetBbox().top);
    }
}

// A trace's load lays every readout out again, each placed against the boxes the others have by then:
// the boxes of markers close together step clear of each other, however often the plot loads.
TEST_F(MarkerReadout, ALoadPlacesEachBoxClearOfTheBoxesLaidOutBeforeIt) {
    plot->Set("Bbox", PVvalT::InitRect(PVrectT::Init(0, 0, 6000, 9000)));
    DrawOnce();
    std::vector<PVtraceMarkerC*> markers;
    for (double x : {20.0, 20.5, 21.0, 21.5}) {
        markers.push_back(PlaceAt(x));
        ASSERT_NE(markers.back(), nullptr) << x;
    }
    auto overlap = [](const PVrectT& a, const PVrectT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (int load = 0; load < 3; ++load) {
        plot->SetDataChanged(1);
        DrawOnce();
        for (size_t i = 0; i < markers.size(); ++i)
            for (size_t k = i + 1; k < markers.size(); ++k) {
                PVviewBoxC* a = Box(markers[i]);
                PVviewBoxC* b = Box(markers[k]);
                ASSERT_TRUE(a && b);
                ASSERT_FALSE(a->HasFlag(GraphObjC::FlagInvisibleE) || b->HasFlag(GraphObjC::FlagInvisibleE));
                EXPECT_FALSE(overlap(a->Extent(), b->Extent())) << "load " << load << ": boxes " << i << " and " << k;
            }
    }
}

TEST_F(MarkerReadout, ACopiedPlotKeepsItsMarkersReadoutAtTheSameOffsetFromThePlot) {
    // A plot large enough for the readout beside the marker.
    plot->Set("Bbox", PVvalT::InitRect(PVrectT::Init(0, 0, 6000, 9000)));
    DrawOnce();
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    DrawOnce();
    PVviewBoxC* box = Box(m);
    ASSERT_NE(box, nullptr);
    const PVrectT from = plot->GetBbox();
    const PVpointT offset = PVpointT::Init(box->Extent().left - from.left, box->Extent().top - from.top);

    // The copy as the commands make it: told before, pasted on the page further down, told after.
    CallContextT before;
    before.operation = 26;
    plot->PreHandleEvent(&before);
    PVgocC* made = nullptr;
    ASSERT_EQ(plot->Copy(made, nullptr), 1);
    auto* copy = dynamic_cast<RcsC*>(made);
    ASSERT_NE(copy, nullptr);
    copy->Set("Bbox", PVvalT::InitRect(PVrectT::Init(from.top + 400, from.left + 50, from.bottom + 400,
                                                     from.right + 50)));
    ASSERT_FALSE(doc->PageOwner()->Pages().at(0)->AddKid(copy).IsEmpty());
    CallContextT pasted;
    pasted.operation = PVpagedGoC::kOpPaste;
    copy->HandleEvent(&pasted);
    copy->Draw(view.get(), nullptr);

    std::vector<PVtraceMarkerC*> copied;
    for (GraphObjC* trace : copy->Traces())
        if (auto* tr = dynamic_cast<PVtraceC*>(trace))
            for (PVtraceMarkerC* k : MarkersOf(tr))
                copied.push_back(k);
    ASSERT_EQ(copied.size(), 1u);
    PVviewBoxC* copiedBox = Box(copied[0]);
    ASSERT_NE(copiedBox, nullptr);
    EXPECT_NE(copiedBox, box);
    EXPECT_EQ(copiedBox->GetOwner(), copy);
    const PVrectT to = copy->GetBbox();
    EXPECT_EQ(copiedBox->Extent().left - to.left, offset.x);
    EXPECT_EQ(copiedBox->Extent().top - to.top, offset.y);
    // One readout box each: the copy did not take the source's box along.
    int boxes = 0;
    IterIdC it;
    if (copy->GetFirst("Kid", it)) do
            if (auto* b = dynamic_cast<PVviewBoxC*>(it.GetObject()); b && b->ViewLayerId() != 0) ++boxes;
        while (copy->GetNext(it));
    EXPECT_LE(boxes, 1);
}

namespace {

// A line's property as text, for comparing fonts and numbers alike.
std::string propertyOf(PVbaseC* line, const char* property) {
    PVvalT v;
    if (!line || !line->Get(property, v)) return "<none>";
    return v.IsText() ? v.AsString().str() : std::to_string(v.AsInt());
}

constexpr const char* kReadoutRoles[] = {"MarkerName",       "MarkerIndependentVarName", "MarkerDependentVar",
                                         "MarkerOtherStuff", "Readout",                  "MarkerIndependentVarValue"};

} // namespace

TEST_F(MarkerReadout, FontAndColourLinesStyleAllSixLinesAndALineStyledAloneKeepsItUntilTheNextLine) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    Load(m);
    std::vector<PVreadoutTextC*> lines;
    for (const char* role : kReadoutRoles) {
        lines.push_back(m->FindInternalTextKid(StringC(role)));
        ASSERT_NE(lines.back(), nullptr) << role;
    }
    struct CaseT {
        const char* line;
        PVvalT value;
        const char* property;
        std::string expected;
        PVvalT alone; // set on one line by itself afterwards
        bool label;   // the name label takes it too
    } const cases[] = {
        {"MkrReadoutFont", PVvalT::InitChars("hersheygothic"), "Font", "hersheygothic",
         PVvalT::InitChars("hersheyscript"), false},
        {"MkrReadoutFontSize", PVvalT::InitInt(140), "FontSize", "140", PVvalT::InitInt(90), false},
        // A negative size is none: the lines take 0.
        {"MkrReadoutFontSize", PVvalT::InitInt(-5), "FontSize", "0", PVvalT::InitInt(90), false},
        {"MkrReadoutColor", PVvalT::InitInt(6), "TextColor", "6", PVvalT::InitInt(2), false},
        {"AllFonts", PVvalT::InitChars("hersheyitalic"), "Font", "hersheyitalic", PVvalT::InitChars("Roman"),
         true},
        {"FontSize", PVvalT::InitReal(150.4), "FontSize", "150", PVvalT::InitInt(60), true},
    };
    for (const CaseT& c : cases) {
        const std::string labelBefore = propertyOf(m->LabelText(), c.property);
        ASSERT_EQ(m->Set(c.line, c.value), 1) << c.line;
        for (size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(propertyOf(lines[k], c.property), c.expected) << c.line << " " << kReadoutRoles[k];
        EXPECT_EQ(propertyOf(m->LabelText(), c.property), c.label ? c.expected : labelBefore) << c.line;
        // One line styled by itself: the others keep the marker's style, and the marker still answers it.
        ASSERT_EQ(lines[2]->Set(c.property, c.alone), 1);
        const std::string alone = propertyOf(lines[2], c.property);
        EXPECT_NE(alone, c.expected) << c.line;
        for (size_t k = 0; k < lines.size(); ++k) {
            if (k == 2) continue;
            EXPECT_EQ(propertyOf(lines[k], c.property), c.expected) << c.line << " " << kReadoutRoles[k];
        }
        Load(m);
        EXPECT_EQ(propertyOf(lines[2], c.property), alone) << c.line << ": a load keeps the line's own style";
        // The marker's line again: all six alike once more.
        ASSERT_EQ(m->Set(c.line, c.value), 1);
        for (size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(propertyOf(lines[k], c.property), c.expected) << c.line << " " << kReadoutRoles[k];
    }
    // Wrong types are refused and change no line.
    EXPECT_EQ(m->Set("MkrReadoutFont", PVvalT::InitInt(3)), 0);
    EXPECT_EQ(m->Set("MkrReadoutColor", PVvalT::InitChars("red")), 0);
    for (PVreadoutTextC* line : lines) {
        EXPECT_EQ(propertyOf(line, "Font"), "hersheyitalic");
        EXPECT_EQ(propertyOf(line, "TextColor"), "6");
    }
}

TEST_F(MarkerReadout, LinesSetWhileADocumentOpensStyleTheTextsAndALaterLineLaysTheBoxOutAgain) {
    // While a document opens, the lines style the texts but lay nothing out; its load does.
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    {
        const OpeningT opening;
        EXPECT_EQ(m->Set("MkrReadoutFontSize", PVvalT::InitInt(100)), 1);
        EXPECT_EQ(m->Set("MkrReadoutColor", PVvalT::InitInt(5)), 1);
    }
    for (const char* role : kReadoutRoles) {
        PVreadoutTextC* line = m->FindInternalTextKid(StringC(role));
        ASSERT_NE(line, nullptr) << role;
        EXPECT_EQ(line->GetFontSize(), 100) << role;
        EXPECT_EQ(line->GetTextColor(), 5) << role;
    }
    Load(m);
    PVviewBoxC* box = Box(m);
    ASSERT_NE(box, nullptr);
    PVreadoutTextC* name = m->FindInternalTextKid(StringC("MarkerName"));
    PVreadoutTextC* dep = m->FindInternalTextKid(StringC("MarkerDependentVar"));
    const int32_t height = box->Extent().bottom - box->Extent().top;
    EXPECT_GE(name->GetBbox().bottom - name->GetBbox().top, 130);

    // After the open a larger size lays the readout out at once: taller lines, a taller box.
    ASSERT_EQ(m->Set("MkrReadoutFontSize", PVvalT::InitInt(200)), 1);
    EXPECT_GE(name->GetBbox().bottom - name->GetBbox().top, 260);
    EXPECT_GT(box->Extent().bottom - box->Extent().top, height);
    // A switch does too: the dependent line closes up under the name.
    ASSERT_EQ(m->Set("ReadoutIndeVisualLabel", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(dep->GetBbox().top, name->GetBbox().bottom);
}

TEST_F(MarkerReadout, AMarkerReadWhileADocumentOpensIsLaidOutByItsLoadEvenWhenItsLinesCameAfterTheOpening) {
    // A document's marker line read while the document opens; a readout line comes only after the opening
    // ended, before its trace loads: the load lays the readout out as the line left it, not the line.
    PVtraceMarkerC* m = nullptr;
    {
        const OpeningT opening;
        IterIdC it;
        ASSERT_EQ(t->GetNew("MarkerNew", it,
                            markertest::listOf({PVvalT::InitChars("m1"), PVvalT::InitChars("20"), PVvalT::InitInt(0),
                                    PVvalT::InitChars(""), PVvalT::InitChars(""),
                                    PVvalT::InitInt(PVtraceMarkerC::kSearchNormal), PVvalT::InitChars("")}),
                            PVvalT::Null()),
                  1);
        m = dynamic_cast<PVtraceMarkerC*>(it.GetObject());
    }
    ASSERT_NE(m, nullptr);
    PVreadoutTextC* name = m->FindInternalTextKid(StringC("MarkerName"));
    PVreadoutTextC* dep = m->FindInternalTextKid(StringC("MarkerDependentVar"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(dep, nullptr);
    const int32_t depTop = dep->GetBbox().top;
    ASSERT_EQ(m->Set("ReadoutIndeVisualLabel", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(dep->GetBbox().top, depTop) << "laid out before its trace loaded it";
    Load(m);
    EXPECT_EQ(dep->GetBbox().top, name->GetBbox().bottom);
    // Once laid out, a line lays it out again at once: the independent line opens up between them.
    ASSERT_EQ(m->Set("ReadoutIndeVisualLabel", PVvalT::InitInt(1)), 1);
    EXPECT_GT(dep->GetBbox().top, name->GetBbox().bottom);
}

// A plot zoomed or panned so that a marker's point lies off its data area shows neither the marker's
// name nor its symbol: drawn where the point would be, they stood in the margin over the axes. On the
// data area both show as before.
TEST_F(MarkerReadout, AMarkerOffTheDataAreaDrawsNoNameAndNoSymbol) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->LabelText(), nullptr);
    PVaxisC* x = plot->FindAxisByName("X Axis");
    const struct {
        const char* what;
        double x0, x1;
        bool shown;
    } cases[] = {
        {"the point on the data area", 10, 30, true},
        {"panned right, past the point", 30, 49, false},
        {"panned left, short of the point", 0, 10, false},
        {"zoomed back out", 0, 49, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x->SetTrialRange(c.x0, c.x1);
        DrawOnce();
        EXPECT_EQ(m->OnPlotRegion(plot->GetPlotRegion()), c.shown);
        // The marker drawn alone: its symbol (and name), or nothing at all.
        gplot_clear_recording(dev.get());
        m->Draw(view.get(), nullptr);
        int drawn = 0;
        for (const std::string& call : gplot_get_recording(dev.get()))
            if (call.rfind("draw_", 0) == 0 || call.rfind("write_", 0) == 0) ++drawn;
        EXPECT_EQ(drawn > 0, c.shown);
    }
}
