// Shape traces in documents: the band-pass Bode plot gains a pass-band mask and a limit line above the
// stop band by script lines; saved, reopened and saved again it gives the same text and draws the same;
// the script blocks of each kind; and a vertex text that gives no data stays in the document as written.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"
#include "TraceTestSupport.h"

#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/pvs_text_utils.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"

#include "shape/PVboxTraceC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVsimGoalC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include "expr/aexpr.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace documenttest;

namespace {

// Fixture that keeps one simulation run on disk and one open document linked to it. A test builds
// the plot with AddBodePlot, then usually the two shapes with AddMaskAndLimit, which needs the
// script variable g left by the first. Script variables are the handles to the objects: ObjectOf
// turns them into C++ pointers, which hold only until Reopen replaces the document. After that,
// objects are found again through ThePlot and Shapes.
class ShapeTraceDocuments : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    // Fills the function tables once for the suite, because the shapes' equations are calls of
    // plot_vs.
    static void SetUpTestSuite() { genfunlib_init(1); }
    void SetUp() override {
        // The defaults object is shared between tests, so values left by another test are removed
        // before these are entered.
        auto& d = tracetest::defaults();
        d.values.clear();
        // The entry that spells out std::pair fixes the element type for the plain braces after
        // it.
        for (const auto& [name, value] :
             {std::pair{"MaskFilledOnOff", 1}, {"MaskFillPattern", 1}, {"MaskColor", 55}, {"MaskHideOnAxisOnOff", 1},
              {"MaskHideOnLegendOnOff", 1}, {"MaskHideEquationOnOff", 1}, {"IndicatorFilledOnOff", 1},
              {"IndicatorSize", 100}, {"UpdateInternalExpressionOnOff", 1}, {"LimitLineColor", 40},
              {"LimitLineGreaterThanFillPattern", 58}, {"LimitLineLessThanFillPattern", 57}})
            d.values[{14, name}] = PVvalT::InitInt(value);
        pvs_install_defaults(&d);
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        // The static makes the vocabulary register once per process, although SetUp runs before
        // every test; the stored result is still checked each time.
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        // Answers DssTransferMode with 1 and passes every other name on to readMode.
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        runs.Import("rlc_bandpass.raw", readFile(std::string(PVS_FIXTURES) + "/plot/rlc_bandpass.raw"), DioSpiceRawK,
                    "rlc_bandpass");
        // Link sets properties on the current document, so it has to come after Fresh and after
        // the import that puts the data on disk.
        Fresh();
        Link();
    }
    // The script variables are released before the objects they refer to are deleted. They are
    // declared first because not every test has declared all of them. The defaults are uninstalled
    // before their map is emptied.
    void TearDown() override {
        Run("decl g, a, t, m, l; g = NULL; a = NULL; t = NULL; m = NULL; l = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages()) page->DeleteAllKids();
        DocumentWorld::TearDown();
        pvs_install_defaults(nullptr);
        tracetest::defaults().values.clear();
    }
    // Points the document at the imported run. Path("") ends in a separator, which is cut off, and
    // quoting keeps special characters in the path from breaking the script line.
    void Link() {
        const std::string path = runs.Path("");
        Run("set(pvoId, \"DefaultDatasetPath\", " + quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"rlc_bandpass\");");
    }
    // The Bode plot of the band-pass filter: gain in dB over a log frequency axis.
    void AddBodePlot() {
        // Both axes have autoscaling off, so their ranges do not depend on the data and the shapes
        // added later lie inside them. The fixed Uids leave nothing to chance when saved texts are
        // compared. The variables stay declared for later script lines.
        Run("decl p, g, a, t; p = get_first(pvoId, \"Page\"); set(p, \"Uid\", 1001);"
            "g = get_new(p, \"Plot\"); set(g, \"Uid\", 5000);"
            "set(g, \"Left\", 0); set(g, \"Top\", 0); set(g, \"Right\", 6000); set(g, \"Bottom\", 4000);"
            "a = get_new(g, \"Axis\", 1, \"X Axis\"); set(a, \"Uid\", 5001);"
            "set(a, \"Logarithmic\", 1); set(a, \"AutoscaleOnOff\", 0);"
            "set(a, \"MinValue\", 1000); set(a, \"MaxValue\", 100000000);"
            "a = get_new(g, \"Axis\", 2, \"Y Axis\"); set(a, \"Uid\", 5002);"
            "set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -65); set(a, \"MaxValue\", -5);"
            "t = get_new(g, \"Trace\", \"dB(v(out))\", \"X Axis\", \"Y Axis\"); set(t, \"Uid\", 5003);"
            "set(g, \"InitPlot\", 0);");
    }
    // What a user adds by script: the pass band as a mask, the stop band's ceiling as a limit line.
    void AddMaskAndLimit() {
        // Each DataPointsList gives the x values, then the y values: the mask has corners (700e3,
        // -6) and (1.4e6, -12), the limit line runs from 10e6 to 100e6 at -30. The numbers are
        // passed as texts so that tests can check that their spelling is kept.
        Run("decl m, l;"
            "m = get_new(g, \"BoxTrace\", \"PassBand\", \"X Axis\", \"Y Axis\"); set(m, \"Uid\", 5004);"
            "set(m, \"DataPointsList\", list(list(\"700e3\", \"1.4e6\"), list(\"-6\", \"-12\")));"
            "set(m, \"GateIndicator\", 1);"
            "l = get_new(g, \"SimGoalTrace\", \"StopBand\", \"X Axis\", \"Y Axis\"); set(l, \"Uid\", 5005);"
            "set(l, \"DataPointsList\", list(list(\"10e6\", \"100e6\"), list(\"-30\", \"-30\")));"
            "set(l, \"LimitLineType\", \"LessThan\");");
    }
    // Looks the plot up afresh on every call, since Reopen replaces the document. Pages without
    // kids are passed over, and a slot that is not live gives a null pointer that the cast lets
    // through as null. Returns the first plot found, or nullptr.
    RcsC* ThePlot() {
        for (PVpageC* page : doc->PageOwner()->Pages())
            if (page->Kids())
                for (const auto& slot : *page->Kids())
                    if (auto* plot = dynamic_cast<RcsC*>(slot->IsLive() ? slot->GetTarget() : nullptr)) return plot;
        return nullptr;
    }
    // Opens a new recording device of the same size each time, so that two recordings can be
    // compared call by call. 600 by 400 device units cover the 6000 by 4000 plot, ten page units
    // to one, with y reversed.
    std::vector<std::string> DrawAll() {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 600, 400),
                                                     gplot_close);
        EXPECT_TRUE(dev);
        // EXPECT_TRUE does not end the function, and ASSERT_TRUE cannot be used in one that
        // returns a value, so a failed open has to return here by hand.
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, 4000, 6000, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 4000, 6000), PVrectT::Init(0, 0, 4000, 6000), 1.0, 1);
        view.SetDevice(holder);
        // Drops what the set-up recorded, so that the result holds only the calls of the draw.
        gplot_clear_recording(dev.get());
        if (RcsC* plot = ThePlot()) plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    // Makes two saves comparable: beyond what withoutTimes removes, it leaves out lines with a
    // property name ending in DateAndTime, which differ from one save to the next.
    static std::string Stable(const std::string& text) {
        std::istringstream in(withoutTimes(text));
        std::string line, out;
        while (std::getline(in, line))
            if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
        return out;
    }
    // Releases the script variables first, as they refer to objects of the old document. Link is
    // not called again, so the dataset settings must come from the file itself. A failed assertion
    // leaves only this helper, not the calling test.
    void Reopen(const std::string& file) {
        Run("decl p, g, a, t, m, l; p = NULL; g = NULL; a = NULL; t = NULL; m = NULL; l = NULL;");
        Fresh();
        gMode = 6;
        ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/" + file).c_str()));
    }
    // Picks traces by dynamic_cast, so objects of derived classes are included. Without a plot the
    // result is empty.
    template <class T>
    std::vector<T*> Shapes() {
        std::vector<T*> out;
        if (RcsC* plot = ThePlot())
            for (GraphObjC* t : plot->Traces())
                if (auto* s = dynamic_cast<T*>(t)) out.push_back(s);
        return out;
    }
};

TEST_F(ShapeTraceDocuments, BodePlotWithMaskAndLimitSavesReopensAndSavesTheSame) {
    AddBodePlot();
    AddMaskAndLimit();
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    auto* mask = dynamic_cast<PVboxTraceC*>(ObjectOf("m"));
    auto* limit = dynamic_cast<PVsimGoalC*>(ObjectOf("l"));
    ASSERT_TRUE(mask && limit);
    // Corners (700e3, -6) and (1.4e6, -12) become the closed five-point path, y list first. The
    // items keep the spelling of the script, 700e3 and not 700000.
    EXPECT_EQ(mask->GetInternalExpressionText().str(), "plot_vs([-6,-12,-12,-6,-6],[700e3,700e3,1.4e6,1.4e6,700e3])");
    EXPECT_EQ(mask->EquationText().str(), "PassBand");
    const std::vector<std::string> drawn = DrawAll();
    int bands = 0;
    // Counts rectangles drawn directly after pattern 57, the LessThan pattern among the defaults.
    // Writing i + 1 < size keeps the unsigned bound right for an empty recording.
    for (size_t i = 0; i + 1 < drawn.size(); ++i)
        bands += drawn[i] == "set_fill_pattern 57" && drawn[i + 1].rfind("draw_rectangle2_world", 0) == 0;
    EXPECT_EQ(bands, 1) << "the band above the stop-band limit";
    EXPECT_EQ(mask->GetInternalExpressionText().str(), "plot_vs([-6,-12,-12,-6,-6],[700e3,700e3,1.4e6,1.4e6,700e3])")
        << "drawing does not rewrite the text";

    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "bode.pvs");
    EXPECT_TRUE(hasSaveFileShape(saved));
    for (const char* line : {"get_new(goId0, \"BoxTrace\", \"PassBand\", \"X Axis\", \"Y Axis\")",
                             "\"InternalExpression\", \"plot_vs([-6,-12,-12,-6,-6],[700e3,700e3,1.4e6,1.4e6,700e3])\"",
                             "\"GateIndicator\", 1", "\"LimitLineType\", \"LessThan\""})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;

    Reopen("bode.pvs");
    // Two, although only one BoxTrace was made: the limit line is a PVboxTraceC as well.
    ASSERT_EQ(Shapes<PVboxTraceC>().size(), 2u);
    ASSERT_EQ(Shapes<PVsimGoalC>().size(), 1u);
    EXPECT_EQ(Shapes<PVsimGoalC>()[0]->LimitLineType(), PVsimGoalC::LessThanE);
    // Compares the complete recordings, so order, styles and coordinates all have to survive the
    // save, not just the shapes.
    EXPECT_EQ(DrawAll(), drawn);
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "again.pvs")), Stable(saved));
}

TEST_F(ShapeTraceDocuments, ScriptBlocksOfEachKind) {
    AddBodePlot();
    AddMaskAndLimit();
    // Asks an object for the script block that would recreate its settings, written for a variable
    // called goId.
    auto block = [&](const char* var) {
        PVvalT out;
        EXPECT_TRUE(ObjectOf(var)->Get("SelfSnapshot", out, PVvalT::InitChars("goId")));
        return out.AsString().str();
    };
    const std::string mask = block("m");
    EXPECT_NE(mask.find("// Rect trace:"), std::string::npos);
    EXPECT_NE(mask.find("// Graphical Trace:\n\tif (goId != NULL) {\n"
                        "\t\tset(goId, \"UpdateInternalExpressionOnOff\", TRUE);\n"
                        "\t\tset(goId, \"UpdateInternalExpressionUsingGraphicsOnOff\", FALSE);\n"
                        "\t\tset(goId, \"MaskFilledOnOff\", TRUE);\n"
                        "\t\tset(goId, \"InternalExpression\", "
                        "\"plot_vs([-6,-12,-12,-6,-6],[700e3,700e3,1.4e6,1.4e6,700e3])\");\n\t}\n"
                        "// Rectangle Mask:\n\tif (goId != NULL) {\n\t\tset(goId, \"GateIndicator\", 1);\n"
                        "\t\tset(goId, \"IndicatorSize\", 100);\n\t\tset(goId, \"IndicatorFilledOnOff\", TRUE);\n\t}\n"),
              std::string::npos)
        << mask;
    const std::string limit = block("l");
    EXPECT_EQ(limit.find("// Rectangle Mask:"), std::string::npos) << "a limit line writes no rectangle block";
    EXPECT_NE(limit.find("// Limit Line:\n\tif (goId != NULL) {\n\t\tset(goId, \"LimitLineType\", \"LessThan\");\n"
                         "\t\tset(goId, \"LimitLineColor\", 40);\n"
                         "\t\tset(goId, \"LimitLineGreaterThanFillPattern\", 58);\n"
                         "\t\tset(goId, \"LimitLineLessThanFillPattern\", 57);\n\t}\n"),
              std::string::npos)
        << limit;
    // A shape without internal equation writes an empty one.
    Run("decl n; n = get_new(g, \"PolygonTrace\", \"plot_vs([1,2,3],[4,5,6])\", \"X Axis\", \"Y Axis\");");
    // Here the equation was given as the trace's own text and no InternalExpression was set, so
    // the block must state the empty value.
    EXPECT_NE(block("n").find("\"InternalExpression\", \"\");"), std::string::npos);
    Run("n = NULL;");
    PVvalT out;
    // The argument has to be a text naming the variable; a number is answered with 0.
    EXPECT_EQ(ObjectOf("m")->Get("SelfSnapshot", out, PVvalT::InitInt(0)), 0);
}

// A wrong "DataPointsList" is refused and the shape keeps its text (it is not emptied).
TEST_F(ShapeTraceDocuments, WrongDataPointsListKeepsTheShape) {
    AddBodePlot();
    AddMaskAndLimit();
    // Both lists have three items, so they agree with each other, but a box is defined by two
    // corners.
    Eval("set(m, \"DataPointsList\", list(list(\"1\", \"2\", \"3\"), list(\"4\", \"5\", \"6\")))");
    auto* mask = dynamic_cast<PVboxTraceC*>(ObjectOf("m"));
    EXPECT_EQ(mask->GetInternalExpressionText().str(), "plot_vs([-6,-12,-12,-6,-6],[700e3,700e3,1.4e6,1.4e6,700e3])");
    PVvalT corners;
    ASSERT_TRUE(mask->Get("DataPointsList", corners));
    ASSERT_TRUE(corners.GetList() && corners.GetList()->size() == 2);
    // Reading the property derives the two corners from the five vertices. List 0 is x, and its
    // second item is the far edge, still spelled as it was entered.
    EXPECT_EQ((*corners.GetList())[0]->GetList()->at(1)->AsString().str(), "1.4e6");
}

TEST_F(ShapeTraceDocuments, TextThatGivesNoDataIsSavedAsWritten) {
    AddBodePlot();
    // Two y items against one x item do not parse, so the shape has no vertices to draw.
    Run("decl m; m = get_new(g, \"BoxTrace\", \"plot_vs([1,2],[3])\", \"X Axis\", \"Y Axis\"); set(m, \"Uid\", 5006);");
    // Drawn twice, so that neither the first attempt nor a repeat after failure may replace the
    // written text with fallback vertices.
    DrawAll();
    DrawAll();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "bad.pvs");
    EXPECT_NE(saved.find("get_new(goId0, \"BoxTrace\", \"plot_vs([1,2],[3])\", \"X Axis\", \"Y Axis\")"),
              std::string::npos)
        << saved;
    Reopen("bad.pvs");
    DrawAll();
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "bad-again.pvs")), Stable(saved));
}

// A pointer and a polygon of 10^4 vertices beside the mask and limit line: every block is written whole
// and the document saved, reopened and saved again gives the same text.
TEST_F(ShapeTraceDocuments, EveryKindSavesItsBlocksAndReopensTheSame) {
    AddBodePlot();
    AddMaskAndLimit();
    std::string ys, xs;
    for (int i = 0; i < 10000; ++i) {
        // Spaces the frequencies evenly on the log axis: i = 0 gives 1e4 and i = 9999 gives 1e4 *
        // 1e3 = 1e7. The y values swing between -45 and -35, so the polygon lies within both axis
        // ranges.
        const double f = 1e4 * std::pow(1e3, i / 9999.0);
        ys += (i ? "," : "") + std::to_string(-40 + 5 * std::sin(i * 0.01));
        xs += (i ? "," : "") + std::to_string(f);
    }
    const std::string polygon = "plot_vs([" + ys + "],[" + xs + "])";
    // The pointer has a single vertex, at x 1e6 and y -6.5. Its string contains quotation marks,
    // which have to be escaped again on saving, and its angle needs all its digits to come back as
    // the same double.
    Run("decl r, q;"
        "r = get_new(g, \"PointerTrace\", \"Peak\", \"X Axis\", \"Y Axis\"); set(r, \"Uid\", 5006);"
        "set(r, \"InternalExpression\", \"plot_vs([-6.5],[1e6])\");"
        "set(r, \"String\", \"centre \\\"f0\\\"\"); set(r, \"Angle\", 1.5707963267948966);"
        "q = get_new(g, \"PolygonTrace\", \"Noise\", \"X Axis\", \"Y Axis\"); set(q, \"Uid\", 5007);"
        "set(q, \"InternalExpression\", " +
        quoteZslString(StringC(polygon)).str() + ");");
    DrawAll();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "kinds.pvs");
    EXPECT_NE(saved.find("\"InternalExpression\", " + quoteZslString(StringC(polygon)).str() + ");"), std::string::npos)
        << "the polygon's vertices are written whole";
    EXPECT_NE(saved.find("// Pointer:\n\tif (traceID != NULL) {\n\t\tset(traceID, \"Angle\", 1.5707963267948966);\n"
                         "\t\tset(traceID, \"String\", \"centre \\\"f0\\\"\");\n"),
              std::string::npos)
        << saved.substr(saved.find("// Pointer:"), 400);
    Reopen("kinds.pvs");
    ASSERT_EQ(Shapes<PVpointerTraceC>().size(), 1u);
    ASSERT_EQ(Shapes<PVpolygonTraceC>().size(), 1u);
    // The polygon has to return character for character, not just with equal numbers.
    EXPECT_EQ(Shapes<PVpolygonTraceC>()[0]->GetInternalExpressionText().str(), polygon);
    EXPECT_DOUBLE_EQ(Shapes<PVpointerTraceC>()[0]->Angle(), 1.5707963267948966);
    DrawAll();
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "kinds-again.pvs")), Stable(saved));
}

// A copy added to the plot (as a paste does) gets an equation of its own: from its geometry while it may
// rewrite its equation, from the text it was copied with while it is locked.
TEST_F(ShapeTraceDocuments, APastedShapeGetsAnEquationOfItsOwn) {
    AddBodePlot();
    AddMaskAndLimit();
    DrawAll();
    auto* mask = dynamic_cast<PVboxTraceC*>(ObjectOf("m"));
    ASSERT_TRUE(mask);
    // The copy is added to the mask's own owner, so it lands in the same container as the
    // original.
    auto* inner = dynamic_cast<PVgocC*>(mask->GetOwner());
    ASSERT_TRUE(inner);
    for (bool locked : {true, false}) {
        // The lock is set on the original before Copy, so that each pass starts from a mask in the
        // wanted state.
        mask->Set("MaskLockPositionOnOff", PVvalT::InitInt(locked ? 1 : 0));
        PVgocC* made = nullptr;
        ASSERT_EQ(mask->Copy(made, nullptr), 1);
        auto* copy = dynamic_cast<PVboxTraceC*>(made);
        ASSERT_TRUE(copy);
        // Copy alone gives no equation object. It appears only when the added event is handled, so
        // a caller has to send that event after AddKid.
        EXPECT_EQ(copy->InternalExpression(), nullptr);
        ASSERT_FALSE(inner->AddKid(copy).IsEmpty());
        CallContextT added;
        added.operation = PVgraphicalTraceC::kEventAddedE;
        copy->HandleEvent(&added);
        ASSERT_NE(copy->InternalExpression(), nullptr) << locked;
        EXPECT_NE(copy->InternalExpression(), mask->InternalExpression());
        EXPECT_NE(copy->EquationText().str(), mask->EquationText().str()) << "it names its own equation";
        // Only the locked copy promises the same text. An unlocked one is written from its
        // geometry and may spell 700e3 as 700000.000000, which is why the corners below are
        // compared as numbers.
        if (locked) { EXPECT_EQ(copy->GetInternalExpressionText().str(), mask->GetInternalExpressionText().str()); }
        PVvalT a, b;
        mask->Get("DataPointsList", a);
        copy->Get("DataPointsList", b);
        // Axis 0 is the x list and axis 1 the y list, with two corners in each.
        for (int axis = 0; axis < 2; ++axis)
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(std::stod((*(*a.GetList())[axis]->GetList())[i]->AsString().str()),
                          std::stod((*(*b.GetList())[axis]->GetList())[i]->AsString().str()))
                    << locked << " " << axis << " " << i;
    }
}

// Lines of a document that give a value of the wrong shape or type answer 0 and leave the trace as it
// was; the rest of the document opens.
TEST_F(ShapeTraceDocuments, ALineOfTheWrongShapeIsRefusedAndTheRestOpens) {
    AddBodePlot();
    AddMaskAndLimit();
    // In turn: three points for a box, a text in place of lists, a number where the type is given
    // by name, and real numbers for two on/off switches, which take integers.
    const struct {
        const char* line;
    } rows[] = {
        {"set(m, \"DataPointsList\", list(list(\"1\", \"2\", \"3\"), list(\"4\", \"5\", \"6\")))"},
        {"set(m, \"DataPointsList\", \"700e3,1.4e6\")"},
        {"set(l, \"LimitLineType\", 3)"},
        {"set(m, \"MaskFilledOnOff\", 1.0)"},
        {"set(m, \"MaskLockPositionOnOff\", 0.0)"},
    };
    auto* mask = dynamic_cast<PVboxTraceC*>(ObjectOf("m"));
    auto* limit = dynamic_cast<PVsimGoalC*>(ObjectOf("l"));
    ASSERT_TRUE(mask && limit);
    PVvalT before;
    // The whole script block serves as a picture of the mask's state, so a change to a property
    // that no row names would show up too.
    mask->Get("SelfSnapshot", before, PVvalT::InitChars("goId"));
    const std::string text = before.AsString().str();
    for (const auto& r : rows) EXPECT_EQ(Eval(r.line).AsInt(), 0) << r.line;
    PVvalT after;
    mask->Get("SelfSnapshot", after, PVvalT::InitChars("goId"));
    EXPECT_EQ(after.AsString().str(), text);
    EXPECT_EQ(limit->LimitLineType(), PVsimGoalC::LessThanE);

    // The same lines inside a document: each is refused, the lines after them still run.
    const std::string doc = "set(mask, \"DataPointsList\", list(list(\"1\", \"2\", \"3\"), list(\"4\")));\n"
                            "set(limit, \"LimitLineType\", 3);\n"
                            "set(mask, \"IndicatorFilledOnOff\", 1.0);\n"
                            "set(mask, \"GateIndicator\", 2);\n"
                            "set(limit, \"LimitLineType\", \"Outside\");\n";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read. The first line gives the objects of m and l the names used by the lines
    // that follow.
    std::ofstream(dir + "/lines.zsl") << "decl mask, limit;\nmask = m; limit = l;\n" << doc;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/lines.zsl").c_str()));
    EXPECT_EQ(mask->GetInternalExpressionText().str(), "plot_vs([-6,-12,-12,-6,-6],[700e3,700e3,1.4e6,1.4e6,700e3])");
    EXPECT_TRUE(mask->HasFlag(PVgraphicalTraceC::kIndicatorFilledE));
    // The last two lines of the file are valid, so the high gate indicator and the Outside type
    // show that reading went on past the three refused ones.
    EXPECT_TRUE(mask->HasFlag(PVgraphicalTraceC::kGateIndicatorHighE));
    EXPECT_EQ(limit->LimitLineType(), PVsimGoalC::OutsideE);
}

} // namespace
