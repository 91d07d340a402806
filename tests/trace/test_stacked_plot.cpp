// A stacked plot of three traces of the example transient (examples/circuits/rc_rectifier.cir): the
// plots share one x range, line up their data areas and only the bottom one labels its x axis; the
// picture painted through the image device shows three plots in the frame. And the slider plot: its
// held y axis, its horizontal-only resizing and its wrapped script text.
#include "TransientPlotTest.h"

#include "data/PVdssObjC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/DragImageC.h"
#include "model/PVgocFactoryC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVviewBoxC.h"
#include "plot/PVstackedGoAdapterC.h"
#include "plot/PVstackedPlotTextC.h"
#include "plot/SliderPlotC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVshapeKinds.h"
#include "view/TextC.h"

#include <QImage>
#include <QTemporaryDir>


namespace {

class PlotsOverTransient : public tracetest::TransientPlotTest {
protected:
    void SetUp() override {
        TransientPlotTest::SetUp();
        plottest::standIn().values[{PVaxisC::kGoType, "TickFontSize"}] = PVvalT::InitInt(10);
        plottest::standIn().values[{PVaxisC::kGoType, "FontSize"}] = PVvalT::InitInt(10);
        plottest::standIn().values[{LcsC::kGoType, "TitleFontSize"}] = PVvalT::InitInt(14);
        plottest::standIn().values[{TextC::kGoType, "FontSize"}] = PVvalT::InitInt(10);
    }
    PVgocC* Make(const char* kind) {
        PVgocFactoryC factory(document.Pages().at(0));
        PVgocC* made = factory.create(kind, PVvalT::Null(), PVvalT::Null());
        EXPECT_TRUE(made) << kind;
        if (made) {
            EXPECT_FALSE(document.Pages().at(0)->AddKid(made).IsEmpty());
        }
        return made;
    }
    // A stack of one plot per expression, in a box that fits the device.
    PVplotCtrC* Stack(std::initializer_list<const char*> expressions) {
        auto* stack = dynamic_cast<PVplotCtrC*>(Make("StackedPlot"));
        if (!stack) return nullptr;
        stack->SetBbox(PVrectT::Init(20, 20, 580, 580));
        for (const char* text : expressions) {
            IterIdC it;
            EXPECT_TRUE(stack->GetNew("Plot", it, PVvalT::Null(), PVvalT::Null()));
            auto* plot = dynamic_cast<RcsC*>(PVstackedC::Unwrap(it.GetObject()));
            EXPECT_TRUE(plot && plot->CreateTrace(Expression(text), "X Axis", "Y Axis", 0));
        }
        return stack;
    }
};

TEST_F(PlotsOverTransient, StackedPlotsShareTheirXRangeAndLineUpTheirDataAreas) {
    PVplotCtrC* stack = Stack({"v(in)", "v(out)", "i(v1)*1000"});
    ASSERT_TRUE(stack);
    stack->Set("Title", PVvalT::InitChars("Rectifier"));
    // As a page draws its kids: load, then draw.
    stack->LoadData(view.get(), nullptr);
    ASSERT_EQ(stack->Draw(view.get(), nullptr), 1);
    const std::vector<LcsC*> plots = stack->Plots();
    ASSERT_EQ(plots.size(), 3u);

    // One x range, the transient's 0 to 5 ms, on every plot.
    std::vector<double> lows, highs;
    for (LcsC* plot : plots) {
        PVaxisC* x = plot->FindAxis(LcsC::XaxisE, 0);
        ASSERT_TRUE(x);
        PVvalT lo, hi;
        x->Get("MinValue", lo);
        x->Get("MaxValue", hi);
        lows.push_back(lo.AsReal());
        highs.push_back(hi.AsReal());
    }
    EXPECT_DOUBLE_EQ(lows[0], lows[2]);
    EXPECT_DOUBLE_EQ(lows[1], lows[2]);
    EXPECT_DOUBLE_EQ(highs[0], highs[2]);
    EXPECT_DOUBLE_EQ(highs[1], highs[2]);
    EXPECT_LE(lows[2], 0.0);
    EXPECT_GE(highs[2], 5e-3 * 0.999);

    // The data areas line up: one left margin (the largest), one right margin.
    const LcsC::FieldsT& bottom = plots[2]->Fields();
    for (LcsC* plot : plots) {
        EXPECT_EQ(plot->Fields().leftMargin, plots[0]->Fields().leftMargin);
        EXPECT_EQ(plot->Fields().rightMargin, bottom.rightMargin);
        EXPECT_EQ(plot->GetBbox().left, plots[0]->GetBbox().left);
        EXPECT_EQ(plot->GetBbox().right, plots[0]->GetBbox().right);
    }
    // Only the bottom plot labels its x axis; no plot labels a right y axis.
    for (size_t i = 0; i < plots.size(); ++i) {
        for (PVaxisC* axis : plots[i]->Axes()) {
            if (axis->Orientation() == LcsC::XaxisE) {
                EXPECT_EQ(axis->LabelsOn(), i == 2 ? 1 : 0) << i;
            } else if (axis->Orientation() == LcsC::RightYaxisE) {
                EXPECT_EQ(axis->LabelsOn(), 0) << i;
            }
        }
    }
    // The plots stand one below the other inside the frame, below the title.
    EXPECT_EQ(stack->FrameRect(), stack->GetBbox());
    for (size_t i = 1; i < plots.size(); ++i)
        EXPECT_GE(plots[i]->GetBbox().top, plots[i - 1]->GetBbox().bottom);
    EXPECT_GT(plots[0]->GetBbox().top, stack->GetBbox().top + stack->StackedMargin());
    EXPECT_LE(plots[2]->GetBbox().bottom, stack->GetBbox().bottom);
}

TEST_F(PlotsOverTransient, TheStackedPictureShowsThreePlotsInItsFrame) {
    PVplotCtrC* stack = Stack({"v(in)", "v(out)", "i(v1)*1000"});
    ASSERT_TRUE(stack);
    stack->Set("Title", PVvalT::InitChars("Rectifier"));
    // As a page draws its kids: load, then draw.
    stack->LoadData(view.get(), nullptr);
    ASSERT_EQ(stack->Draw(view.get(), nullptr), 1);
    QTemporaryDir dir;
    const std::string png = dir.path().toStdString() + "/stacked.png";
    OpenPixelView(GPLOT_IMAGE, png.c_str(), kW, kH);
    stack->LoadData(view.get(), nullptr);
    ASSERT_EQ(stack->Draw(view.get(), nullptr), 1);
    dev.reset();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("PVS_KEEP_PLOT_PNG")) image.save(keep);
    auto inked = [&image](int left, int top, int right, int bottom) {
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
            for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
                if (qGray(image.pixel(x, y)) < 160) return true;
        return false;
    };
    // The frame on the stack's box; each plot's traces inside its own data area.
    const PVrectT frame = stack->FrameRect();
    EXPECT_TRUE(inked(frame.left - 1, 300, frame.left + 1, 302));
    EXPECT_TRUE(inked(frame.right - 1, 300, frame.right + 1, 302));
    for (LcsC* plot : stack->Plots()) {
        const PVrectT b = plot->GetBbox();
        const LcsC::FieldsT& f = plot->Fields();
        EXPECT_TRUE(inked(b.left + f.leftMargin + 2, b.top + f.topMargin + 2, b.right - f.rightMargin - 2,
                          b.bottom - f.bottomMargin - 2));
    }
    // The title is centred over the frame, above the first plot.
    const PVrectT t = stack->FindTitle()->GetBbox();
    EXPECT_NEAR((t.left + t.right) / 2, (frame.left + frame.right) / 2, 1);
    EXPECT_LE(t.bottom, stack->Plots().front()->GetBbox().top);
    const int centre = (frame.left + frame.right) / 2;
    EXPECT_TRUE(inked(centre - 40, t.top, centre - 5, t.bottom));
    EXPECT_TRUE(inked(centre + 5, t.top, centre + 40, t.bottom));
    // Nothing left of the frame or below it.
    EXPECT_FALSE(inked(0, 0, frame.left - 3, kH - 1));
    EXPECT_FALSE(inked(0, frame.bottom + 3, kW - 1, kH - 1));
}

TEST_F(PlotsOverTransient, StackedPlotsKeepTheirLabelsInsideTheirBoxes) {
    // A short plot holding three traces, one of a long expression: its titles need a second line and
    // the long one is longer than the axis. Every title and every tick label must stay in its plot's
    // box (the box a stack gives a plot is fixed, and the picture is cut at it).
    PVplotCtrC* stack = Stack({"v(in)", "v(out)"});
    ASSERT_TRUE(stack);
    LcsC* crowded = stack->Plots().front();
    auto* rect = dynamic_cast<RcsC*>(crowded);
    ASSERT_TRUE(rect);
    ASSERT_TRUE(rect->CreateTrace(Expression("v(in) - v(out)"), "X Axis", "Y Axis", 0));
    ASSERT_TRUE(rect->CreateTrace(Expression("v(out) * 1000 / (v(in) + 10) + v(in) * v(out) - 3 * v(in)"), "X Axis",
                                  "Y Axis", 0));
    stack->LoadData(view.get(), nullptr);
    ASSERT_EQ(stack->Draw(view.get(), nullptr), 1);
    for (LcsC* plot : stack->Plots()) {
        std::unique_ptr<PVviewC> inner = plot->MakeInnerView(view.get());
        ASSERT_TRUE(inner);
        const PVrectT box = inner->Port();
        auto inside = [&box](const PVrectT& r) {
            return r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom;
        };
        int titles = 0;
        for (PVaxisC* axis : plot->Axes()) {
            for (TextC* label : plot->AxisLabelTexts(axis->AxisName(), axis->Orientation() == LcsC::XaxisE ? 2 : 1)) {
                if (label->HasFlag(PVbaseC::FlagInvisibleE) || !axis->LabelsOn()) continue;
                ++titles;
                EXPECT_TRUE(inside(label->GetBbox())) << label->GetString().str();
            }
            auto* r = dynamic_cast<PVrectAxisC*>(axis);
            if (!r || !r->LabelsOn() || !r->TicksOn() || !dynamic_cast<RcsC*>(plot)->AxisHasTrace(axis)) continue;
            for (const auto& tick : r->TickLabels())
                EXPECT_TRUE(inside(tick->GetBbox())) << axis->AxisName().str() << " " << tick->GetString().str();
        }
        EXPECT_GT(titles, 0);
    }
}

TEST_F(PlotsOverTransient, AGraphicalTraceRefusedInAStackLeavesNoExpression) {
    PVplotCtrC* stack = Stack({"v(in)"});
    ASSERT_TRUE(stack);
    LcsC* plot = stack->Plots().at(0);
    const size_t before = document.GetDatasetObject()->GetExpressions()->size();
    IterIdC it;
    PVvalT::ListT items;
    PVvalT text = PVvalT::InitChars("v(out)");
    items.push_back(&text);
    EXPECT_EQ(plot->GetNew("BoxTrace", it, PVvalT::InitList(items), PVvalT::Null()), 0);
    EXPECT_EQ(document.GetDatasetObject()->GetExpressions()->size(), before);
    EXPECT_EQ(plot->Traces().size(), 1u);
}

TEST_F(PlotsOverTransient, ASliderPlotHoldsItsYAxisAndResizesOnlyHorizontally) {
    auto* slider = dynamic_cast<SliderPlotC*>(Make("SliderPlot"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->GoTypeId(), 36);
    EXPECT_EQ(slider->TypeName(), StringC("SliderPlot"));
    // The global plot width, the slider's own plot height.
    EXPECT_EQ(slider->GetBbox(), PVrectT::Init(0, 0, 120, 500));
    slider->SetBbox(PVrectT::Init(100, 40, 220, 540));
    ASSERT_TRUE(slider->CreateTrace(Expression("v(out)"), "X Axis", "Y Axis", 0));
    ASSERT_EQ(slider->Draw(view.get(), nullptr), 1);
    PVaxisC* y = slider->FindAxis(LcsC::LeftYaxisE, 0);
    ASSERT_TRUE(y);
    auto range = [](PVaxisC* axis) {
        PVvalT lo, hi;
        axis->Get("MinValue", lo);
        axis->Get("MaxValue", hi);
        return std::make_pair(lo.AsReal(), hi.AsReal());
    };
    EXPECT_EQ(y->LabelsOn(), 0);
    EXPECT_EQ(range(y), std::make_pair(-1e300, 1e300));
    for (const char* zoom : {"ZoomInPoint", "ZoomOutPoint"}) {
        slider->Set(zoom, PVvalT::InitPoint(PVpointT::Init(200, 50)));
        ASSERT_EQ(slider->Draw(view.get(), nullptr), 1);
        EXPECT_EQ(range(y), std::make_pair(-1e300, 1e300)) << zoom;
        PVvalT autoscale;
        y->Get("AutoscaleOnOff", autoscale);
        EXPECT_EQ(autoscale.AsInt(), 0) << zoom;
    }

    // Resized by a corner while a drag runs, it keeps its height.
    plottest::standIn().values[{-1, "SysOperation"}] = PVvalT::InitInt(3);
    const PVrectT before = slider->GetBbox();
    CallContextT corner;
    corner.hitCode = BoxC::HitBottomRightE;
    slider->Move(PVpointT::Init(40, 30), &corner);
    EXPECT_EQ(slider->GetBbox().bottom - slider->GetBbox().top, before.bottom - before.top);
    EXPECT_EQ(slider->GetBbox().right, before.right + 40);
    // Moved as a whole it goes both ways.
    CallContextT whole;
    whole.hitCode = RcsC::kMoveWhole;
    const PVrectT sized = slider->GetBbox();
    slider->Move(PVpointT::Init(0, 30), &whole);
    EXPECT_EQ(slider->GetBbox().top, sized.top + 30);
    plottest::standIn().values.erase({-1, "SysOperation"});

    // Dragging a corner moves only the left or only the right edge of the image.
    for (const auto& [code, flags] : {std::pair{BoxC::HitTopLeftE, 0x72}, std::pair{BoxC::HitBottomRightE, 0x5a}}) {
        DragC drag;
        CallContextT c;
        c.hitCode = code;
        EXPECT_EQ(slider->Drag(&drag, &c), 1);
        ASSERT_FALSE(drag.Images().empty());
        EXPECT_EQ(drag.Images().front()->flags, flags) << code;
    }

    // Its script text is wrapped in a test of the caller's variable, self part and kid part alike.
    for (const char* part : {"SelfSnapshot", "KidSnapshot"}) {
        PVvalT out;
        slider->Get(part, out, PVvalT::InitChars("sliderId"));
        const std::string text = out.AsString().str();
        EXPECT_EQ(text.rfind("if (sliderId != NULL) {\n", 0), 0u) << part << ": " << text;
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << part;
    }
}

TEST_F(PlotsOverTransient, ASliderPlacesItsMarkerReadoutRightOfItsBoxOnce) {
    auto* slider = dynamic_cast<SliderPlotC*>(Make("SliderPlot"));
    ASSERT_TRUE(slider);
    slider->SetBbox(PVrectT::Init(100, 40, 220, 440));
    auto* trace = dynamic_cast<PVrectTraceC*>(slider->CreateTrace(Expression("v(out)"), "X Axis", "Y Axis", 0));
    ASSERT_TRUE(trace);
    // A trace marker on the trace, and its readout view box kept by the plot.
    auto* marker = new plottest::TestKidC(20);
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    trace->GetKidMask(low, high);
    PVcontainerC::KidMaskForType(20, typeLow, typeHigh);
    trace->SetKidMask(low | typeLow, high | typeHigh);
    ASSERT_FALSE(trace->AddKid(marker).IsEmpty());
    // The box notes the port it is given: without a page of its own it keeps no view to hold it.
    struct ReadoutBoxC : PVviewBoxC {
        PVrectT askedPort;
        int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
                PVvalT* aux = nullptr) override {
            if (name == StringC("ViewBoxPort")) askedPort = value.GetRect();
            return PVviewBoxC::Set(name, value, arg, aux);
        }
    };
    auto* readout = new ReadoutBoxC();
    readout->SetBbox(PVrectT::Init(0, 0, 30, 70));
    readout->SetApplicationOwner(marker);
    ASSERT_FALSE(slider->AddOwnKidAdmitted(readout).IsEmpty());
    ASSERT_EQ(slider->Draw(view.get(), nullptr), 1);
    // Nothing moves until a marker was attached.
    EXPECT_EQ(readout->Extent(), PVrectT());

    EXPECT_EQ(slider->Set("NewMarkerAttached", PVvalT::InitInt(1)), 1);
    EXPECT_TRUE(slider->PlaceReadoutPending());
    slider->LoadKidData(view.get(), nullptr);
    EXPECT_FALSE(slider->PlaceReadoutPending());
    const PVrectT b = slider->GetBbox();
    const LcsC::FieldsT& f = slider->Fields();
    const PVrectT placed = readout->Extent();
    EXPECT_EQ(placed.left, b.right + f.rightMargin);
    EXPECT_EQ(placed.top, b.top + f.topMargin);
    EXPECT_EQ(placed.right - placed.left, 70);
    EXPECT_EQ(placed.bottom - placed.top, 30);
    EXPECT_EQ(readout->askedPort, PVrectT::Init(0, 0, 30, 70));
    // Once only: a later load leaves it where it is.
    readout->Set("ViewBoxExtent", PVvalT::InitRect(PVrectT::Init(1, 1, 2, 2)));
    slider->LoadKidData(view.get(), nullptr);
    EXPECT_EQ(readout->Extent(), PVrectT::Init(1, 1, 2, 2));
}

TEST_F(PlotsOverTransient, NewSliderAndStackedPlotsComeFromTheFactory) {
    // The kinds a script's get_new names.
    for (const char* kind : {"SliderPlot", "StackedPlot"}) {
        PVgocC* made = Make(kind);
        ASSERT_TRUE(made) << kind;
        EXPECT_EQ(made->TypeName(), StringC(kind));
    }
}

} // namespace
