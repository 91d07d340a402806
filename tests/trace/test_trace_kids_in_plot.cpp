// A data trace's kids and answers in a plot over an imported run: its axis labels found by their kind
// whatever their order, the history note its own indicator gives the y label, and the style icons it
// hands a legend, which the legend then owns.
#include "PlotRunWorld.h"

#include "model/PVcontainerC.h"
#include "trace/PVaxisLabelTextC.h"
#include "trace/PVtraceIconC.h"

#include <vector>

namespace {

class TraceKidsInPlot : public plotrun::PlotRunWorld {
protected:
    static PVaxisLabelTextC* Label(PVrectTraceC* trace, int32_t kind) {
        return dynamic_cast<PVaxisLabelTextC*>(trace->AxisLabelText(kind));
    }
    // The label a script's "get" of the name designates, or null.
    PVbaseC* Answered(const char* name) {
        PVvalT v;
        if (!t->Get(name, v)) return nullptr;
        const IterIdC* h = v.IterPtr();
        return h ? h->GetObject() : nullptr;
    }
    // A label of the kind added last among the trace's kids, as a pasted trace may hold it.
    PVaxisLabelTextC* AddLabelLast(int32_t kind) {
        auto* label = new PVaxisLabelTextC(kind);
        uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
        t->GetKidMask(low, high);
        PVcontainerC::KidMaskForType(PVaxisLabelTextC::kGoType, typeLow, typeHigh);
        t->SetKidMask(low | typeLow, high | typeHigh);
        EXPECT_FALSE(t->AddKid(label).IsEmpty());
        t->SetKidMask(low, high);
        return label;
    }
};

} // namespace

TEST_F(TraceKidsInPlot, LabelsAreFoundByTheirKindNotTheirPlace) {
    PVaxisLabelTextC* independent = Label(t, PVaxisLabelTextC::kIndependent);
    PVaxisLabelTextC* dependent = Label(t, PVaxisLabelTextC::kDependent);
    ASSERT_NE(independent, nullptr);
    ASSERT_NE(dependent, nullptr);
    EXPECT_EQ(independent->Kind(), PVaxisLabelTextC::kIndependent);
    EXPECT_EQ(dependent->Kind(), PVaxisLabelTextC::kDependent);

    // The independent label goes and a new one comes after the dependent one: the order turns round.
    t->DeleteKid(independent);
    PVaxisLabelTextC* last = AddLabelLast(PVaxisLabelTextC::kIndependent);
    EXPECT_EQ(Label(t, PVaxisLabelTextC::kIndependent), last);
    EXPECT_EQ(Label(t, PVaxisLabelTextC::kDependent), dependent);
    EXPECT_EQ(Answered("IndependentAxisLabel"), last);
    EXPECT_EQ(Answered("DependentAxisLabel"), dependent);
    // Sets by name reach the label of that side.
    EXPECT_EQ(t->Set("IndependentAxisLabel", PVvalT::InitChars("time here")), 1);
    EXPECT_EQ(last->GetString(), StringC("time here"));
    EXPECT_NE(dependent->GetString(), StringC("time here"));

    // With the dependent label alone, the independent side has none.
    t->DeleteKid(last);
    EXPECT_EQ(Label(t, PVaxisLabelTextC::kIndependent), nullptr);
    EXPECT_EQ(Answered("IndependentAxisLabel"), nullptr);
    EXPECT_EQ(Answered("DependentAxisLabel"), dependent);
}

TEST_F(TraceKidsInPlot, AYLabelOfATraceWithHistoryEndsInTheTracesIndicator) {
    DrawOnce();
    PVvalT indicator;
    ASSERT_EQ(t->Get("HistoryModeIndicatorValue", indicator), 1);
    EXPECT_EQ(indicator.AsString(), StringC("H"));
    ASSERT_EQ(t->Set("HistoryDepth", PVvalT::InitInt(2)), 1);
    plot->BuildYaxisLabel("Y Axis");
    PVaxisLabelTextC* label = Label(t, PVaxisLabelTextC::kDependent);
    ASSERT_NE(label, nullptr);
    const std::string text = label->GetString().str();
    ASSERT_GE(text.size(), 5u) << text;
    EXPECT_EQ(text.substr(text.size() - 5), "  (H)") << text;
    EXPECT_EQ(label->GetExtraString().str().substr(label->GetExtraString().str().size() - 5), "  (H)");
}

// The plot's legend list asks each trace for "TraceIcon": every icon is the legend's own, in the trace's
// style, and lives as long as some value holds it.
TEST_F(TraceKidsInPlot, TraceIconsAreTheCallersOwn) {
    DrawOnce();
    PVvalT icon;
    ASSERT_EQ(t->Get("TraceIcon", icon, PVvalT::InitInt(0)), 1);
    // The value's own reference is the only one.
    EXPECT_EQ(icon.GetGo() ? icon.GetGo()->RefCount() : 0, 1);
    auto* made = dynamic_cast<PVtraceIconC*>(icon.GetGo());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Color(), t->Color());
    EXPECT_EQ(made->GetOwner(), nullptr);

    // A copy shares the icon; it outlives the value it was copied from.
    PVvalT copy = icon;
    EXPECT_EQ(copy.GetGo(), made);
    icon.SetNull();
    EXPECT_EQ(made->LineType(), dynamic_cast<PVtraceIconC*>(copy.GetGo())->LineType());
    copy.SetNull();

    // No sweep 1: no icon, an empty value.
    PVvalT none;
    EXPECT_EQ(t->Get("TraceIcon", none, PVvalT::InitInt(1)), 0);
    EXPECT_TRUE(none.IsNull());

    PVvalT icons;
    ASSERT_EQ(plot->Get("LegendTraceIcons", icons), 1);
    const PVvalT::ListT* list = icons.GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    const std::vector<int32_t> colours = {t->Color(), u->Color()};
    for (size_t i = 0; i < list->size(); ++i) {
        auto* rowIcon = dynamic_cast<PVtraceIconC*>((*list)[i]->GetGo());
        ASSERT_NE(rowIcon, nullptr) << i;
        EXPECT_EQ(rowIcon->Color(), colours[i]) << i;
    }
}
