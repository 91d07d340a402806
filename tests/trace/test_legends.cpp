// Legends of a rectangular plot over an imported run: a legend made by the plot is placed right of the
// plot and shown there by a view box, its table is built from the plot's traces (names and icons, the
// indented form for repeated names, the row limit), its settings refuse bad values, it is written into
// the plot's script with its offset in the right place and reads back to the same text, and copies get
// a view box of their own when pasted.
#include "PlotRunWorld.h"

#include "app/pvs_vocabulary.h"

#include "model/CallContextT.h"
#include "plot/PVlegendC.h"
#include "plot/PVlegendCellC.h"
#include "plot/PVlegendColumnC.h"
#include "plot/PVviewBoxC.h"
#include "view/TextC.h"

#include <string>
#include <vector>

using namespace documenttest;

namespace {

// The document's text without the lines that carry the time of saving.
std::string withoutSaveTimes(const std::string& text) {
    std::string out, line;
    for (char c : text) {
        line += c;
        if (c != '\n') continue;
        if (line.find("DateAndTime") == std::string::npos) out += line;
        line.clear();
    }
    return out + line;
}

int32_t drawResolutionTenth() {
    return PVbaseC::GlobalDefault("DrawResolution").AsInt() / 10;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

PVrectT rectOf(GraphObjC* object, const char* name) {
    PVvalT v;
    object->Get(name, v);
    return v.GetRect();
}

// The texts a column shows, in row order; "" for cells whose content went (square indents).
std::vector<std::string> texts(PVlegendColumnC* column) {
    std::vector<std::string> out;
    for (PVlegendCellC* cell : column->Cells()) {
        auto* text = dynamic_cast<TextC*>(cell->Content());
        out.push_back(text ? text->GetString().str() : std::string());
    }
    return out;
}

// A stand-in plot that answers the legend texts it is given: one column of names.
class NamesPlotC : public GraphObjC {
public:
    explicit NamesPlotC(int n) {
        for (int i = 0; i < n; ++i)
            names.push_back("trace " + std::to_string(i));
    }
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == "LegendGetStrings") return out = list({"LegendTraceNames"}), 1;
        if (name == "LegendTraceNames") return out = list(names), 1;
        return GraphObjC::Get(name, out, arg);
    }
    static PVvalT list(const std::vector<std::string>& items) {
        std::vector<PVvalT> values;
        for (const std::string& s : items)
            values.push_back(PVvalT::InitString(StringC(s)));
        PVvalT::ListT ptrs;
        for (PVvalT& v : values)
            ptrs.push_back(&v);
        return PVvalT::InitList(ptrs);
    }
    std::vector<std::string> names;
};

class Legends : public plotrun::PlotRunWorld {
protected:
    PVlegendC* legend = nullptr;

    void SetUp() override {
        PlotRunWorld::SetUp();
        // Traces of different colours: their icons differ.
        Run("set(t, \"LineColor\", 1); set(u, \"LineColor\", 2);"
            "decl l; l = get_new(g, \"Legend\"); set(l, \"Uid\", 7001);");
        legend = dynamic_cast<PVlegendC*>(ObjectOf("l"));
        ASSERT_NE(legend, nullptr);
    }
    void TearDown() override {
        Run("l = NULL;");
        PlotRunWorld::TearDown();
    }
    std::vector<PVlegendColumnC*> Shown() {
        std::vector<PVlegendColumnC*> out;
        for (const GOdrawC& entry : legend->DrawList())
            if (auto* c = dynamic_cast<PVlegendColumnC*>(entry.Kid()); c && c->IsShown()) out.push_back(c);
        return out;
    }
};

} // namespace

TEST_F(Legends, PlacedRightOfThePlotAndShownByItsViewBox) {
    // Right of the plot box by a tenth of the resolution, level with the top of the plot area.
    PVvalT top;
    plot->Get("TopMargin", top);
    const PVpointT offset = legend->Offset();
    EXPECT_EQ(offset.x, drawResolutionTenth() + 400 + plot->LineWidth());
    EXPECT_EQ(offset.y, top.AsInt());
    auto* box = dynamic_cast<PVviewBoxC*>(legend->ViewBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetOwner(), plot);
    EXPECT_EQ(box->ApplicationOwner(), legend);
    EXPECT_EQ(legend->GetOwner()->GoTypeId(), 25) << "the legend lives on the plot's inner page";

    DrawOnce();
    // After the layout the view box shows the legend's whole table at its size, at the same place.
    const PVrectT b = legend->GetBbox();
    const PVrectT e = rectOf(box, "ViewBoxExtent");
    EXPECT_EQ(e.left, offset.x);
    EXPECT_EQ(e.top, offset.y);
    EXPECT_EQ(e.right - e.left, b.right - b.left);
    EXPECT_EQ(e.bottom - e.top, b.bottom - b.top);
    EXPECT_GT(b.right - b.left, 0);
    EXPECT_EQ(rectOf(box, "ViewBoxPort"), b);
    EXPECT_LT(b.left, -1000000000) << "the table lies far from every page";
    EXPECT_EQ(legend->LayerId(), box->Uid());
    EXPECT_EQ(box->ViewLayerId(), box->Uid());
    // Two traces with different names: names and icons, no repeats, the plain grid.
    const std::vector<PVlegendColumnC*> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->LegendText().str(), "LegendTraceNames");
    EXPECT_EQ(shown[1]->LegendText().str(), "LegendTraceIcons");
    EXPECT_FALSE(legend->Indented());
    EXPECT_EQ(shown[1]->Cells().size(), 2u);
    EXPECT_EQ(shown[1]->Cells()[0]->Content()->GoTypeId(), PVlegendCellC::kGoTypeTraceIcon);
    // The rows do not overlap, and the icon column sits right of the names.
    EXPECT_LE(shown[0]->Cells()[0]->GetBbox().bottom, shown[0]->Cells()[1]->GetBbox().top);
    EXPECT_LE(shown[0]->GetBbox().right, shown[1]->GetBbox().left);
}

TEST_F(Legends, RepeatedNamesGiveTheIndentedForm) {
    // Traces named a, a, b (by their equations), each in its own colour: the names column repeats once
    // and goes first.
    Run("decl r, ra, rt, rl; r = get_new(p, \"Plot\"); set(r, \"Right\", 400); set(r, \"Bottom\", 300);"
        "ra = get_new(r, \"Axis\", 1, \"X Axis\"); ra = get_new(r, \"Axis\", 2, \"Y Axis\");"
        "rt = get_new(r, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\"); set(rt, \"LineColor\", 1);"
        "rt = get_new(r, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\"); set(rt, \"LineColor\", 2);"
        "rt = get_new(r, \"Trace\", \"v(a)*2\", \"X Axis\", \"Y Axis\"); set(rt, \"LineColor\", 3);"
        "rl = get_new(r, \"Legend\"); set(r, \"InitPlot\", 0);");
    plot = dynamic_cast<RcsC*>(ObjectOf("r"));
    legend = dynamic_cast<PVlegendC*>(ObjectOf("rl"));
    Run("r = NULL; ra = NULL; rt = NULL; rl = NULL;");
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(legend, nullptr);
    DrawOnce();
    const std::vector<PVlegendColumnC*> shown = Shown();
    ASSERT_GE(shown.size(), 2u);
    ASSERT_EQ(shown[0]->LegendText().str(), "LegendTraceNames");
    EXPECT_EQ(shown[0]->LongestRun(), 1);
    EXPECT_TRUE(legend->Indented());
    // Heading a, a square indent for trace 2, heading b.
    EXPECT_EQ(texts(shown[0]), (std::vector<std::string>{"v(a)", "", "v(a)*2"}));
    const std::vector<PVlegendCellC*>& names = shown[0]->Cells();
    const std::vector<PVlegendCellC*>& icons = shown[1]->Cells();
    const int32_t h = legend->RowHeight();
    EXPECT_TRUE(names[0]->FullWidth());
    EXPECT_EQ(icons[0]->GetBbox().top - names[0]->GetBbox().top, h) << "trace 1 one row under its heading";
    EXPECT_EQ(icons[0]->GetBbox().left - names[0]->GetBbox().left, h) << "and indented by a row height";
    EXPECT_EQ(names[1]->GetBbox().right - names[1]->GetBbox().left, h - 2 * legend->InterCellMargin())
        << "a square indent";
    EXPECT_EQ(icons[1]->GetBbox().top - icons[0]->GetBbox().top, h);
    EXPECT_EQ(names[2]->GetBbox().top - icons[1]->GetBbox().top, h);
    EXPECT_EQ(icons[2]->GetBbox().top - names[2]->GetBbox().top, h);
    // Headings reach to the legend's right edge.
    EXPECT_EQ(names[0]->GetBbox().right, legend->GetBbox().right - 2 * legend->InterCellMargin());

    // Switched off, the same traces give the plain grid.
    ASSERT_EQ(legend->Set("LegendIndentableOnOff", PVvalT::InitInt(0)), 1);
    EXPECT_TRUE(legend->NeedsRebuild());
    plot->SetDataChanged(1);
    DrawOnce();
    EXPECT_FALSE(legend->Indented());
    EXPECT_EQ(texts(Shown()[0]), (std::vector<std::string>{"v(a)", "v(a)", "v(a)*2"}));
}

TEST_F(Legends, RowLimitAddsItsMessageOnlyWhenExceeded) {
    const struct {
        int rows;
        size_t cells;
        bool message;
    } cases[] = {{100, 100, false}, {101, 102, true}};
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300),
                                                gplot_close);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    view.SetDevice(holder);
    for (const auto& c : cases) {
        NamesPlotC names(c.rows);
        legend->BuildColumns(&view, nullptr, &names);
        const std::vector<PVlegendColumnC*> shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << c.rows;
        EXPECT_EQ(shown[0]->MaxRows(), 100);
        const std::vector<std::string> t = texts(shown[0]);
        ASSERT_EQ(t.size(), c.cells) << c.rows;
        EXPECT_EQ(t[size_t(c.rows) - 1], "trace " + std::to_string(c.rows - 1)) << "every value is shown";
        EXPECT_EQ(t.back() == "Max Number of Rows Exceeded", c.message) << c.rows;
    }
}

TEST_F(Legends, SettingsRefuseBadValuesAndChangeNothing) {
    ASSERT_EQ(legend->Set("FontSize", PVvalT::InitReal(150.9)), 1);
    EXPECT_EQ(legend->FontSize(), 150);
    // Smaller by more than the size gives 0, never a negative size.
    ASSERT_EQ(legend->Set("FontSizeSmaller", PVvalT::InitInt(1000)), 1);
    EXPECT_EQ(legend->FontSize(), 0);
    ASSERT_EQ(legend->Set("FontSizeLarger", PVvalT::InitInt(120)), 1);
    EXPECT_EQ(legend->FontSize(), 120);

    const PVpointT before = legend->Offset();
    const PVrectT boxBefore = legend->ViewBox()->GetBbox();
    std::vector<PVvalT> two{PVvalT::InitInt(1), PVvalT::InitInt(2)};
    std::vector<PVvalT> mixed{PVvalT::InitInt(1), PVvalT::InitChars("2")};
    std::vector<PVvalT> reals{PVvalT::InitReal(1.5), PVvalT::InitReal(2.0)};
    std::vector<PVvalT> one{PVvalT::InitInt(1)};
    std::vector<PVvalT> three{PVvalT::InitInt(1), PVvalT::InitInt(2), PVvalT::InitInt(3)};
    auto listOf = [](std::vector<PVvalT>& items) {
        PVvalT::ListT p;
        for (PVvalT& v : items)
            p.push_back(&v);
        return PVvalT::InitList(p);
    };
    const struct {
        const char* what;
        const char* name;
        PVvalT value;
    } refused[] = {
        {"font of a number", "Font", PVvalT::InitInt(3)},
        {"size of a text", "FontSize", PVvalT::InitChars("big")},
        {"margin of a text", "LegendCellMargin", PVvalT::InitChars("1")},
        {"inter margin of a text", "LegendInterCellMargin", PVvalT::InitChars("1")},
        {"indentable of a text", "LegendIndentableOnOff", PVvalT::InitChars("TRUE")},
        {"offset of a text", "LegendViewBoxOffset", PVvalT::InitChars("1,2")},
        {"offset of a number", "LegendViewBoxOffset", PVvalT::InitInt(5)},
        {"offset of one item", "LegendViewBoxOffset", listOf(one)},
        {"offset of three items", "LegendViewBoxOffset", listOf(three)},
        {"offset with a text item", "LegendViewBoxOffset", listOf(mixed)},
        {"offset of reals", "LegendViewBoxOffset", listOf(reals)},
    };
    const StringC font = legend->FontName();
    const int32_t margin = legend->CellMargin();
    for (const auto& c : refused) {
        EXPECT_EQ(legend->Set(c.name, c.value), 0) << c.what;
        EXPECT_EQ(legend->Offset(), before) << c.what;
        EXPECT_EQ(legend->ViewBox()->GetBbox(), boxBefore) << c.what;
        EXPECT_EQ(legend->FontName(), font) << c.what;
        EXPECT_EQ(legend->FontSize(), 120) << c.what;
        EXPECT_EQ(legend->CellMargin(), margin) << c.what;
        EXPECT_TRUE(legend->Indentable()) << c.what;
    }
    // Two integers move the view box to that offset from the plot's corner.
    ASSERT_EQ(legend->Set("LegendViewBoxOffset", listOf(two)), 1);
    EXPECT_EQ(legend->Offset(), PVpointT::Init(1, 2));
    EXPECT_EQ(legend->ViewBox()->GetBbox().left, plot->GetBbox().left + 1);
    EXPECT_EQ(legend->ViewBox()->GetBbox().top, plot->GetBbox().top + 2);
    PVvalT asked;
    ASSERT_TRUE(legend->Get("LegendViewBoxOffset", asked));
    EXPECT_EQ(asked.GetPoint(), PVpointT::Init(1, 2));
}

TEST_F(Legends, BorderSwitchReachesTheViewBoxOnlyWhenItChanges) {
    GraphObjC* box = legend->ViewBox();
    PVvalT border;
    ASSERT_EQ(legend->Set("LegendBorderOnOff", PVvalT::InitInt(0)), 1);
    box->Get("ViewBoxBorderOnOff", border);
    EXPECT_EQ(border.AsInt(), 0);
    // The box is switched behind the legend's back: an unchanged legend setting must not send it again.
    box->Set("ViewBoxBorderOnOff", PVvalT::InitInt(1));
    ASSERT_EQ(legend->Set("LegendBorderOnOff", PVvalT::InitInt(0)), 1);
    box->Get("ViewBoxBorderOnOff", border);
    EXPECT_EQ(border.AsInt(), 1);
    ASSERT_EQ(legend->Set("LegendBorderOnOff", PVvalT::InitInt(5)), 1);
    EXPECT_TRUE(legend->Border());
}

TEST_F(Legends, BlockHasOneUidAndItsOffsetWithTheCreationOnSaveOrAsASetInUndo) {
    DrawOnce();
    const PVpointT at = legend->ComputeOffset();
    const std::string getNew = "\"Legend\", " + std::to_string(at.x) + ", " + std::to_string(at.y) + ");";
    const std::string offsetSet = "set(legendID, \"LegendViewBoxOffset\", list(" + std::to_string(at.x) +
                                  "," + std::to_string(at.y) + "));";
    const struct {
        int32_t mode;
        bool inCreation;
    } cases[] = {{8, true}, {0, true}, {7, true}, {3, false}, {24, false}};
    for (const auto& c : cases) {
        CallContextT context;
        context.operation = c.mode;
        PVvalT arg = PVvalT::InitString(StringC("g"));
        arg.SetContext(&context);
        PVvalT kids;
        ASSERT_TRUE(plot->Get("KidSnapshot", kids, arg)) << c.mode;
        const std::string text = kids.AsString().str();
        EXPECT_EQ(count(text, getNew), c.inCreation ? 1u : 0u) << c.mode << "\n" << text;
        EXPECT_EQ(count(text, offsetSet), c.inCreation ? 0u : 1u) << c.mode << "\n" << text;
        EXPECT_EQ(count(text, "// Legend\n\tif(legendID != NULL) {\n"), 1u) << c.mode;
        EXPECT_EQ(count(text, "\t\tset(legendID, \"Uid\", 7001);\n\t}\n"), 1u) << c.mode;
        // The block is the legend's own: no base lines ahead of it write a second Uid.
        EXPECT_EQ(count(text, "set(legendID, \"Uid\""), 1u) << c.mode << "\n" << text;
        EXPECT_EQ(count(text, "set(legendID, \"Name\""), 0u) << c.mode << "\n" << text;
    }
}

TEST_F(Legends, SavedReopenedAndSavedAgainGivesTheSameText) {
    static const int words = pvs_register_vocabulary(); // the saved text names the program's constants
    (void)words;
    DrawOnce();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "legend.pvs");
    ASSERT_EQ(count(saved, "\"Legend\", "), 1u) << saved;
    ASSERT_EQ(count(saved, "set(legendID, \"LegendIndentableOnOff\", TRUE);"), 1u);

    Run("g = NULL; t = NULL; u = NULL; l = NULL;");
    Fresh();
    const std::string path = runs.Path("");
    doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                            StringC("run"));
    gMode = 6;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/legend.pvs").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every line of the legend reads back";
    plot = nullptr;
    for (PVpageC* page : doc->PageOwner()->Pages())
        for (const auto& slot : *page->Kids())
            if (auto* p = dynamic_cast<RcsC*>(slot->GetTarget())) plot = p;
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->InnerKids(LcsC::kGoTypeLegend).size(), 1u);
    DrawOnce();
    gMode = 8;
    EXPECT_EQ(withoutSaveTimes(Save("PVOSnapShot", "legend2.pvs")), withoutSaveTimes(saved));
}

TEST_F(Legends, APlotWithoutTracesShowsNoLegendData) {
    Run("decl e, ea, el; e = get_new(p, \"Plot\"); set(e, \"Right\", 300); set(e, \"Bottom\", 200);"
        "ea = get_new(e, \"Axis\", 1, \"X Axis\"); el = get_new(e, \"Legend\"); set(e, \"InitPlot\", 0);");
    auto* empty = dynamic_cast<RcsC*>(ObjectOf("e"));
    auto* l = dynamic_cast<PVlegendC*>(ObjectOf("el"));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->ViewBox(), nullptr);
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300),
                                                gplot_close);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    view.SetDevice(holder);
    auto saved = [&] {
        CallContextT context;
        context.operation = 8;
        PVvalT arg = PVvalT::InitString(StringC("e"));
        arg.SetContext(&context);
        PVvalT kids;
        EXPECT_TRUE(empty->Get("KidSnapshot", kids, arg));
        // The legend's lines: the plot adds its default axes when it first draws.
        const std::string text = kids.AsString().str();
        const size_t from = text.find("legendID = get_new");
        return from == std::string::npos ? std::string() : text.substr(from, text.find("\t}\n", from) - from);
    };
    const std::string before = saved();
    empty->Draw(&view, nullptr);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(saved(), before) << "drawing changes nothing of the legend that is saved";
    // One column, one row: the message, and the view box at the legend's size.
    std::vector<PVlegendColumnC*> shown;
    for (PVlegendColumnC* c : l->Columns())
        if (c->IsShown()) shown.push_back(c);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(texts(shown[0]), std::vector<std::string>{"No Legend Data"});
    EXPECT_FALSE(l->Indented());
    const PVrectT e = rectOf(l->ViewBox(), "ViewBoxExtent");
    EXPECT_EQ(e.right - e.left, l->GetBbox().right - l->GetBbox().left);
    Run("e = NULL; ea = NULL; el = NULL;");
}

TEST_F(Legends, ALegendWithoutViewBoxLaysOutAlone) {
    // A copy has no view box until pasted: building it must not reach for one.
    PVgocC* made = nullptr;
    ASSERT_EQ(legend->Copy(made, nullptr), 1);
    std::unique_ptr<PVlegendC> copy(dynamic_cast<PVlegendC*>(made));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ViewBox(), nullptr);
    EXPECT_TRUE(copy->NeedsRebuild());
    EXPECT_EQ(copy->Offset(), legend->Offset());
    NamesPlotC names(3);
    copy->BuildColumns(nullptr, nullptr, &names);
    EXPECT_FALSE(copy->NeedsRebuild());
    // Nor can it be attached while it is on no page.
    EXPECT_EQ(copy->AttachViewBox(PVpointT(), nullptr), 0);
    EXPECT_EQ(copy->ViewBox(), nullptr);
}

TEST_F(Legends, APastedPlotsLegendGetsItsOwnViewBoxAtTheSameOffset) {
    DrawOnce();
    CallContextT copying;
    copying.operation = 26;
    plot->PreHandleEvent(&copying);
    const PVpointT offset = legend->Offset();
    PVgocC* made = nullptr;
    ASSERT_EQ(plot->Copy(made, nullptr), 1);
    auto* copy = dynamic_cast<RcsC*>(made);
    ASSERT_NE(copy, nullptr);
    ASSERT_FALSE(doc->PageOwner()->Pages().empty());
    doc->PageOwner()->Pages().front()->AddKid(copy);
    copy->Move(PVpointT::Init(500, 700), nullptr);
    CallContextT pasting;
    pasting.operation = 27;
    copy->HandleEvent(&pasting);
    const std::vector<GraphObjC*> legends = copy->InnerKids(LcsC::kGoTypeLegend);
    ASSERT_EQ(legends.size(), 1u);
    auto* pasted = dynamic_cast<PVlegendC*>(legends[0]);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted->ViewBox(), nullptr);
    EXPECT_NE(pasted->ViewBox(), legend->ViewBox());
    EXPECT_EQ(pasted->ViewBox()->GetOwner(), copy);
    const PVrectT e = rectOf(pasted->ViewBox(), "ViewBoxExtent");
    EXPECT_EQ(e.left - copy->GetBbox().left, offset.x);
    EXPECT_EQ(e.top - copy->GetBbox().top, offset.y);
    // The original's view box did not come along with the copy.
    int boxes = 0;
    for (const auto& slot : *copy->Kids())
        if (slot->IsLive() && slot->GetTarget()->GoTypeId() == LcsC::kGoTypeViewBox) ++boxes;
    EXPECT_EQ(boxes, 1);
}

TEST_F(Legends, EveryPlotKindShowsItsLegendThroughItsViewBox) {
    const struct {
        const char* kind;
        const char* script;
    } cases[] = {
        {"polar plot",
         "k = get_new(p, \"PolarPlot\"); set(k, \"Right\", 300); set(k, \"Bottom\", 300);"
         "kt = get_new(k, \"Trace\", \"v(a)\"); kl = get_new(k, \"Legend\"); set(k, \"InitPlot\", 0);"},
        {"Smith chart",
         "k = get_new(p, \"SmithChart\"); set(k, \"Right\", 300); set(k, \"Bottom\", 300);"
         "kt = get_new(k, \"Trace\", \"v(a)\"); kl = get_new(k, \"Legend\"); set(k, \"InitPlot\", 0);"},
        {"stacked plot",
         "k = get_new(p, \"StackedPlot\"); set(k, \"Right\", 400); set(k, \"Bottom\", 300);"
         "kt = get_new(k, \"Plot\"); kt = get_new(kt, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\");"
         "kl = get_new(k, \"Legend\");"},
    };
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300),
                                                gplot_close);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    view.SetDevice(holder);
    for (const auto& c : cases) {
        Run((std::string("decl k, kt, kl;") + c.script).c_str());
        auto* owner = dynamic_cast<GraphObjC*>(ObjectOf("k"));
        auto* l = dynamic_cast<PVlegendC*>(ObjectOf("kl"));
        Run("k = NULL; kt = NULL; kl = NULL;");
        ASSERT_NE(owner, nullptr) << c.kind;
        ASSERT_NE(l, nullptr) << c.kind;
        ASSERT_NE(l->ViewBox(), nullptr) << c.kind;
        EXPECT_EQ(l->ViewBox()->GetOwner(), owner) << c.kind;
        EXPECT_EQ(l->Plot(), owner) << c.kind;
        // Right of its plot, a tenth of the resolution away.
        EXPECT_EQ(l->Offset().x,
                  drawResolutionTenth() + owner->GetBbox().right - owner->GetBbox().left + owner->LineWidth())
            << c.kind;
        owner->Draw(&view, nullptr);
        if (l->NeedsRebuild()) owner->LoadData(&view, nullptr);
        std::vector<std::string> names;
        for (PVlegendColumnC* column : l->Columns())
            if (column->IsShown() && column->LegendText() == "LegendTraceNames") names = texts(column);
        EXPECT_EQ(names, std::vector<std::string>{"v(a)"}) << c.kind;
        const PVrectT e = rectOf(l->ViewBox(), "ViewBoxExtent");
        EXPECT_EQ(e.right - e.left, l->GetBbox().right - l->GetBbox().left) << c.kind;
        EXPECT_GT(e.right - e.left, 0) << c.kind;
        EXPECT_EQ(l->LayerId(), l->ViewBox()->Uid()) << c.kind;
    }
}

TEST_F(Legends, TheTableIsDrawnThroughItsViewBoxAndHidesWithIt) {
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 300),
                                                gplot_close);
    gplot_set_world(dev.get(), 0, 300, 1000, 0);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 300, 1000), PVrectT::Init(0, 0, 300, 1000), 1.0, 1);
    view.SetDevice(holder);
    // The names as texts drawn: the axis labels name the traces too, the legend once more.
    auto drawnNames = [&] {
        gplot_clear_recording(dev.get());
        plot->Draw(&view, nullptr);
        int n = 0;
        for (const std::string& call : gplot_get_recording(dev.get()))
            if (call.find("\"v(a)*2\"") != std::string::npos) ++n;
        return n;
    };
    const int shown = drawnNames();
    legend->ViewBox()->Set("Invisible", PVvalT::InitInt(1));
    const int hidden = drawnNames();
    EXPECT_EQ(shown, hidden + 1);
    legend->ViewBox()->Set("Invisible", PVvalT::InitInt(0));
    EXPECT_EQ(drawnNames(), shown) << "drawn again, from the same table";
}

TEST_F(Legends, DeletedThroughItsViewBoxAndFoundAgain) {
    GraphObjC* box = legend->ViewBox();
    IterIdC onBox;
    ASSERT_TRUE(plot->GetIterOn(onBox, StringC("Kid"), box));
    // The edit command deletes the selected view box from the plot; the legend goes with it, once.
    PVvalT record;
    ASSERT_EQ(plot->SetIter("Delete", PVvalT::Null(), onBox, PVvalT::Null(), &record), 1);
    EXPECT_TRUE(box->IsDeleted());
    EXPECT_TRUE(legend->IsDeleted());
    // A deleted legend answers for the live object of its id, here none.
    IterIdC found;
    EXPECT_EQ(legend->SetIter("FindMyObject", PVvalT::Null(), found, PVvalT::Null()), 0);
    EXPECT_FALSE(found.IsValid());
    // Asked again while nothing is left to delete, it refuses instead of recursing.
    EXPECT_EQ(legend->Set("Delete", PVvalT::Null()), 0);
}
