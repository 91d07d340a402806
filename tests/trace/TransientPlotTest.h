// Plot tests over the example transient (examples/circuits/rc_rectifier.cir, time 0 .. 5 ms) imported as
// "rc_rectifier": a document whose first page takes the plots, equations over the imported runs, and a
// 600 x 600 pixel view on a recording device. Page units are device pixels; plots are 500 x 500 by
// default, slider plots 120 high.
#pragma once

#include "../plot/PlotTestSupport.h"
#include "../view/ViewTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "plot/SliderPlotC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVshapeKinds.h"

#include <fstream>
#include <sstream>
#include <string>

namespace tracetest {

class TransientPlotTest : public plottest::PlotTest, protected viewtest::PixelViewT {
protected:
    static constexpr int kW = 600;
    static constexpr int kH = 600;

    TraceDataT runs;
    viewtest::DefaultsScope viewDefaults{{{"DrawResolution", 100}}};
    PVpageOwnerC document;

    static void SetUpTestSuite() {
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        PlotTest::SetUp();
        SetGlobal("DrawResolution", PVvalT::InitInt(100));
        SetGlobal("PlotWidth", PVvalT::InitInt(500));
        SetGlobal("PlotHeight", PVvalT::InitInt(500));
        plottest::standIn().values[{SliderPlotC::kGoType, "PlotHeight"}] = PVvalT::InitInt(120);
        pvs_register_shape_kinds();
        pvs_register_plot_kinds();
        OpenPixelView(GPLOT_RECORD, nullptr, kW, kH);
        runs.Import("rc_rectifier.raw", ReadFile(std::string(PVS_FIXTURES) + "/plot/rc_rectifier.raw"),
                    DioSpiceRawK, "rc_rectifier");
    }
    void TearDown() override {
        document.Pages().at(0)->DeleteAllKids();
        view.reset();
        dev.reset();
        PlotTest::TearDown();
    }
    // An active equation over the imported run.
    PVexpressC* Expression(const char* text, const char* dataset = "rc_rectifier") {
        PVdssObjC* dss = document.GetDatasetObject();
        auto* e = new PVexpressC(&runs.Link(dataset), dss->MakeUniqueExpressionName("t"), text, 0);
        dss->AddExpression(e);
        EXPECT_EQ(e->Activate(), 1) << e->ErrorMessage().str();
        return e;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace tracetest
