// A rectangular plot made by the object factory over a real dataset (the example band-pass AC sweep,
// simulated from examples/circuits/rlc_bandpass.cir): its default axes, the axes it draws and the
// order in which it draws, its axis ranges from the trace, and the picture it paints through the image
// device, compared with the coordinates of the recording.
#include "../plot/PlotTestSupport.h"
#include "../view/ViewTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "model/PVgocFactoryC.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVtickC.h"
#include "plot/RcsC.h"
#include "trace/PVrectTraceC.h"
#include "trace/PVtraceIconC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/BoxC.h"
#include "view/TextC.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RectPlotOverData : public plottest::PlotTest, protected viewtest::PixelViewT {
protected:
    tracetest::TraceDataT runs;
    // The view layer reads the drawing resolution from its own registry.
    viewtest::DefaultsScope viewDefaults{{{"DrawResolution", 100}}};
    PVpageOwnerC document;
    RcsC* plot = nullptr;
    PVrectTraceC* trace = nullptr;

    static void SetUpTestSuite() {
        // The gain in dB needs the built-in function tables.
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        PlotTest::SetUp();
        // Page units are device pixels: margins of 50, 10, 12 and 50 pixels.
        SetGlobal("DrawResolution", PVvalT::InitInt(100));
        SetGlobal("PlotWidth", PVvalT::InitInt(kW));
        SetGlobal("PlotHeight", PVvalT::InitInt(kH));
        plottest::standIn().values[{PVaxisC::kGoType, "TickFontSize"}] = PVvalT::InitInt(10);
        plottest::standIn().values[{PVaxisC::kGoType, "FontSize"}] = PVvalT::InitInt(10);
        plottest::standIn().values[{LcsC::kGoType, "TitleFontSize"}] = PVvalT::InitInt(12);
        plottest::standIn().values[{TextC::kGoType, "FontSize"}] = PVvalT::InitInt(10);
        pvs_register_plot_kinds();
        OpenDevice(GPLOT_RECORD, nullptr);

        PVgocFactoryC factory(document.Pages().at(0));
        PVgocC* made = factory.create("Plot", PVvalT::Null(), PVvalT::Null());
        plot = dynamic_cast<RcsC*>(made);
        ASSERT_TRUE(plot) << "the factory makes a rectangular plot for \"Plot\"";
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());

        runs.Import("rlc_bandpass.raw", readFile(std::string(PVS_FIXTURES) + "/plot/rlc_bandpass.raw"),
                    DioSpiceRawK, "rlc_bandpass");
        PVdssObjC* dss = document.GetDatasetObject();
        auto* e = new PVexpressC(&runs.Link("rlc_bandpass"), dss->MakeUniqueExpressionName("t"), "dB(v(out))", 0);
        dss->AddExpression(e);
        ASSERT_EQ(e->Activate(), 1) << e->ErrorMessage().str();
        trace = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
        ASSERT_TRUE(trace);
    }
    void TearDown() override {
        document.Pages().at(0)->DeleteAllKids();
        PVdrawBatchT& b = PVdrawBatchT::Instance();
        b.ClearAll();
        b.current = nullptr;
        b.nesting = 0;
        view.reset();
        dev.reset();
        PlotTest::TearDown();
    }
    void OpenDevice(int type, const char* file) { OpenPixelView(type, file, kW, kH); }
    void SetTitle(const char* text, int32_t colour) {
        GraphObjC* title = plot->GetOrCreatePlotTitle();
        ASSERT_TRUE(title);
        title->Set("String", PVvalT::InitChars(text));
        title->Set("TextColor", PVvalT::InitInt(colour));
    }
    // The colours set on the device, in order, without repeats next to each other.
    std::vector<int> ColourSequence() const {
        std::vector<int> out;
        for (const std::string& l : gplot_get_recording(dev.get())) {
            if (l.rfind("set_foreground_color ", 0) != 0) continue;
            const int c = std::stoi(l.substr(std::string("set_foreground_color ").size()));
            if (out.empty() || out.back() != c) out.push_back(c);
        }
        return out;
    }
};

TEST_F(RectPlotOverData, AFactoryPlotWithOneTraceGetsFourAxesAndDrawsOnlyThoseWithTraces) {
    // Colours that tell the drawn objects apart in the recording.
    const struct {
        const char* axis;
        int32_t colour;
    } axes[] = {{"X Axis", 11}, {"Y Axis", 12}, {"Right Y Axis", 13}, {"Bottom X Axis", 14}};
    SetTitle("Band-pass response", 16);
    auto* kid = new BoxC();
    kid->SetBbox(PVrectT::Init(5, 5, 20, 20));
    kid->SetColor(17);
    ASSERT_FALSE(plot->AddOwnKidAdmitted(kid).IsEmpty());

    // The first draw loads: the default axes are made then.
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    std::vector<StringC> names;
    for (PVaxisC* a : plot->Axes())
        names.push_back(a->AxisName());
    EXPECT_EQ(names, (std::vector<StringC>{"X Axis", "Y Axis", "Right Y Axis", "Bottom X Axis"}));
    EXPECT_TRUE(plot->MarkerBox());

    for (const auto& a : axes)
        plot->FindAxisByName(a.axis)->Tick()->SetColor(a.colour);
    gplot_clear_recording(dev.get());
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    std::vector<int> order;
    for (int c : ColourSequence())
        if (c >= 11 && c <= 17 && std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    // Axes (x, then y), the title, then the plot's own kids; the axes without a trace are not drawn.
    EXPECT_EQ(order, (std::vector<int>{11, 12, 16, 17}));

    // The axes took the sweep's range: 1 kHz to 10 MHz, and the gain in dB.
    PVaxisC* x = plot->FindAxisByName("X Axis");
    EXPECT_DOUBLE_EQ(x->DataMinimum(), 1e3);
    EXPECT_NEAR(x->DataMaximum(), 1e7, 1);
    PVaxisC* y = plot->FindAxisByName("Y Axis");
    EXPECT_LT(y->DataMinimum(), -40);
    EXPECT_NEAR(y->DataMaximum(), -6.02, 0.05) << "a matched 50 ohm divider peaks at half the source";
    // An axis without a trace keeps -1 to 1.
    EXPECT_EQ(plot->FindAxisByName("Right Y Axis")->DataMinimum(), -1);
}

TEST_F(RectPlotOverData, ASecondXAxisWithATraceStacksBelowTheFirst) {
    PVdssObjC* dss = document.GetDatasetObject();
    auto* e = new PVexpressC(&runs.Link("rlc_bandpass"), dss->MakeUniqueExpressionName("t"), "dB(v(out))", 0);
    dss->AddExpression(e);
    ASSERT_EQ(e->Activate(), 1);
    plot->SetBbox(PVrectT::Init(60, 150, 230, 390));
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    ASSERT_TRUE(plot->CreateTrace(e, "Bottom X Axis", "Y Axis", 0));
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    auto* first = dynamic_cast<PVrectAxisC*>(plot->FindAxisByName("X Axis"));
    auto* second = dynamic_cast<PVrectAxisC*>(plot->FindAxisByName("Bottom X Axis"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->AxisOffset(), 0);
    EXPECT_GT(first->LabelWidth(), 0);
    EXPECT_EQ(second->AxisOffset(), 100 / 8 + first->LabelWidth());
    EXPECT_TRUE(plot->AxisHasTrace(second));
}

TEST_F(RectPlotOverData, TheTraceLabelsItsAxesWithItsVariables) {
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    TextC* indep = trace->AxisLabelText(2);
    TextC* dep = trace->AxisLabelText(1);
    ASSERT_TRUE(indep);
    ASSERT_TRUE(dep);
    EXPECT_NE(indep, dep);
    EXPECT_EQ(trace->SweepCount(), 1);
    EXPECT_EQ(trace->AxisPointCount(), 801);
    EXPECT_EQ(trace->IndepVarLabelName(), StringC("frequency"));
    // The automatic axis labels found the trace: variable names with their units.
    EXPECT_NE(indep->GetString().str().find("frequency"), std::string::npos) << indep->GetString().str();
    EXPECT_FALSE(dep->GetString().IsEmpty());
}

TEST_F(RectPlotOverData, UnlockedMarginsReturnToTheirDefaultsAfterALayoutChange) {
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    LcsC::FieldsT& f = plot->Fields();
    const PVrectT box = plot->GetBbox();
    const PVrectT before = PVrectT::Init(box.top + f.topMargin, box.left + f.leftMargin,
                                         box.bottom - f.bottomMargin, box.right - f.rightMargin);
    // Margins that grew (say, around labels that were once wider) shrink back on the next layout.
    f.leftMargin += 30;
    f.topMargin += 20;
    PVrectT grown = box;
    grown.left -= 30;
    grown.top -= 20;
    plot->SetBbox(grown);
    plot->SetDataChanged(1);
    plot->InitMargins();
    EXPECT_EQ(f.leftMargin, 50);
    EXPECT_EQ(f.topMargin, 12);
    const PVrectT after = plot->GetBbox();
    EXPECT_EQ(PVrectT::Init(after.top + f.topMargin, after.left + f.leftMargin, after.bottom - f.bottomMargin,
                            after.right - f.rightMargin),
              before);
}

TEST_F(RectPlotOverData, ThePictureShowsAxesTicksLabelsAndTitleWhereTheRecordingSays) {
    SetTitle("RLC band-pass", 1);
    // Room around the plot for the labels it makes its margins grow for.
    plot->SetBbox(PVrectT::Init(60, 150, 230, 390));
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    // The texts as the recording has them: anchor, size and string.
    struct TextT {
        int x, y, size;
        std::string text;
    };
    std::vector<TextT> texts;
    const std::vector<std::string> recording = gplot_get_recording(dev.get());
    for (const std::string& l : recording) {
        if (l.rfind("write_ascii_text_world ", 0) != 0) continue;
        std::istringstream in(l.substr(l.find(' ') + 1));
        TextT t;
        in >> t.x >> t.y >> t.size;
        const size_t q = l.find('"');
        t.text = l.substr(q + 1, l.rfind('"') - q - 1);
        texts.push_back(t);
    }
    auto find = [&texts](const std::string& s) {
        auto it = std::find_if(texts.begin(), texts.end(), [&s](const TextT& t) { return t.text == s; });
        return it == texts.end() ? nullptr : &*it;
    };
    const TextT* title = find("RLC band-pass");
    const TextT* xLabel = find("0.0");
    const TextT* yLabel = find("-40");
    ASSERT_TRUE(title && xLabel && yLabel) << "the title and tick labels of both drawn axes are written";
    const PVrectT region = plot->GetPlotRegion();
    std::unique_ptr<PVviewC> inner = plot->MakeInnerView(view.get());
    ASSERT_TRUE(inner);
    const PVpointT bottomLeft = inner->PortToDevice(PVpointT::Init(region.left, region.bottom));
    const PVpointT topRight = inner->PortToDevice(PVpointT::Init(region.right, region.top));

    // The same plot painted through the image device.
    QTemporaryDir dir;
    const std::string png = dir.path().toStdString() + "/bandpass-plot.png";
    OpenDevice(GPLOT_IMAGE, png.c_str());
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    dev.reset();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("PVS_KEEP_PLOT_PNG")) image.save(keep);
    // Whether any pixel of the box (device pixels, inclusive) is drawn.
    auto inked = [&image](int left, int top, int right, int bottom) {
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
            for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
                if (qGray(image.pixel(x, y)) < 160) return true;
        return false;
    };
    const int midX = (bottomLeft.x + topRight.x) / 2;
    const int midY = (bottomLeft.y + topRight.y) / 2;
    // The x axis along the bottom of the region, the y axis along its left side.
    EXPECT_TRUE(inked(midX - 2, bottomLeft.y - 1, midX + 2, bottomLeft.y + 1));
    EXPECT_TRUE(inked(bottomLeft.x - 1, midY - 2, bottomLeft.x + 1, midY + 2));
    // A tick mark sticks out left of the y axis at the "-40" label's height.
    EXPECT_TRUE(inked(bottomLeft.x - 8, yLabel->y - 6, bottomLeft.x - 3, yLabel->y - 4));
    // The labels and the title have ink right after their anchors, on their base lines' side; the title
    // (centred) around its anchor, above the region.
    EXPECT_TRUE(inked(xLabel->x, xLabel->y - xLabel->size, xLabel->x + 2 * xLabel->size, xLabel->y));
    EXPECT_TRUE(inked(yLabel->x, yLabel->y - yLabel->size, yLabel->x + 2 * yLabel->size, yLabel->y));
    EXPECT_TRUE(inked(title->x - 10, title->y - title->size, title->x + 10, title->y));
    EXPECT_LT(title->y, topRight.y);
    // No axis on the right: no trace is bound to "Right Y Axis"; below the x labels only the x axis
    // title (the trace's independent-side label), and nothing below that.
    EXPECT_FALSE(inked(topRight.x + 2, midY - 10, topRight.x + 6, midY + 10));
    const TextT* xTitle = find("frequency");
    ASSERT_TRUE(xTitle) << "the trace's x axis label is written";
    EXPECT_GT(xTitle->y, xLabel->y);
    EXPECT_TRUE(inked(xTitle->x, xTitle->y - xTitle->size, xTitle->x + 2 * xTitle->size, xTitle->y));
    EXPECT_FALSE(inked(midX - 20, xTitle->y + 10, image.width() - 1, image.height() - 1));
    // The y axis title (the trace's dependent-side label) reads upward, centred along the y axis: ink
    // left of the tick labels at mid-height, none of it below the region.
    const std::string yTitleLine = "\"" + trace->AxisLabelText(1)->GetString().str() + "\"";
    const auto rotated = std::find_if(recording.begin(), recording.end(), [&](const std::string& l) {
        return l.rfind("write_rotated_ascii_text_world ", 0) == 0 && l.find(yTitleLine) != std::string::npos;
    });
    ASSERT_NE(rotated, recording.end()) << "the y axis title is written rotated";
    int tx = 0, ty = 0, tsize = 0;
    std::istringstream(rotated->substr(rotated->find(' ') + 1)) >> tx >> ty >> tsize;
    EXPECT_TRUE(inked(tx - tsize, midY - 3, tx, midY + 3));
    EXPECT_FALSE(inked(tx - tsize, bottomLeft.y + 2, tx + 2, image.height() - 1));
}

TEST_F(RectPlotOverData, TheTraceIconShowsTheStyleOfTheDrawnTrace) {
    ASSERT_EQ(plot->Draw(view.get(), nullptr), 1);
    std::unique_ptr<PVtraceIconC> icon = PVtraceIconC::OfSubTrace(*trace, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Color(), trace->Color());
    EXPECT_EQ(icon->TraceType(), trace->GetTraceType());
    EXPECT_EQ(icon->LineWidth(), trace->LineThickness());
    EXPECT_EQ(icon->FillPattern(), trace->FillPattern());
    EXPECT_EQ(icon->Decoration(), trace->SymbolsOn() != 0);
    EXPECT_FALSE(PVtraceIconC::OfSubTrace(*trace, 1)) << "one sweep, one sub-trace";
    // Symbols on the trace put symbols on its icon; the icons then differ.
    trace->Set("SymbolsOnOff", PVvalT::InitInt(trace->SymbolsOn() ? 0 : 1));
    std::unique_ptr<PVtraceIconC> other = PVtraceIconC::OfSubTrace(*trace, 0);
    ASSERT_TRUE(other);
    EXPECT_NE(other->Decoration(), icon->Decoration());
    EXPECT_FALSE(*other == *icon);
}

} // namespace
