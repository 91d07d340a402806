// The plot of PlotRunWorld with its two axes fixed at 1000 page units per unit (x 0..10 over 0..10000, y
// 0..10 over 10000..0), shape traces made by script lines, and a recording device on which one trace is
// drawn at a time.
#pragma once

#include "PlotRunWorld.h"
#include "TraceTestSupport.h"

#include "expr/aexpr.h"

#include "plot/PVxformLogPhysC.h"
#include "shape/PVgraphicalTraceC.h"
#include "view/PVdeviceRefT.h"

#include <memory>
#include <string>
#include <vector>

namespace shapetest {

class ShapeTraceWorld : public plotrun::PlotRunWorld {
protected:
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev{gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 1000),
                                                gplot_close};
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    std::unique_ptr<PVviewC> view;
    PVxformLogPhysC* X = nullptr;
    PVxformLogPhysC* Y = nullptr;
    int made = 0;

    static void SetUpTestSuite() {
        // plot_vs, circle and expand are functions of the built-in tables.
        genfunlib_init(1);
    }
    // The built-in Trace defaults of the shape traces and the Line defaults of the pointer.
    static void InstallDefaults() {
        auto& d = tracetest::defaults();
        d.values.clear();
        const std::pair<const char*, int32_t> trace[] = {
            {"MaskFilledOnOff", 1}, {"MaskFillPattern", 1}, {"MaskColor", 55}, {"MaskHideOnAxisOnOff", 1},
            {"MaskHideOnLegendOnOff", 1}, {"MaskHideEquationOnOff", 1}, {"IndicatorFilledOnOff", 1},
            {"IndicatorSize", 100}, {"GateIndicator", 0}, {"UpdateInternalExpressionOnOff", 1}, {"TextEditOnOff", 1},
            {"LimitLineColor", 40}, {"LimitLineGreaterThanFillPattern", 58}, {"LimitLineLessThanFillPattern", 57},
            {"GraphicalTraceFilledOnOff", 0}, {"LineThick", 14}};
        for (const auto& [name, value] : trace) d.values[{PVtraceC::kGoType, name}] = PVvalT::InitInt(value);
        for (const auto& [name, value] : {std::pair{"LineThick", 20}, std::pair{"LineColor", 3}, std::pair{"LineType", 0}})
            d.values[{1, name}] = PVvalT::InitInt(value);
        pvs_install_defaults(&d);
    }
    void SetUp() override {
        InstallDefaults();
        PlotRunWorld::SetUp();
        DrawOnce();
        X = plot->GetAxisXform("X Axis");
        Y = plot->GetAxisXform("Y Axis");
        ASSERT_TRUE(X && Y);
        FixAxes();
        gplot_set_world(dev.get(), 0, 10000, 10000, 0);
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 10000, 10000), PVrectT::Init(0, 0, 10000, 10000), 1.0, 1);
        view->SetDevice(holder);
        Run("decl s;");
    }
    void TearDown() override {
        Run("s = NULL;");
        view.reset();
        PlotRunWorld::TearDown();
        pvs_install_defaults(nullptr);
        tracetest::defaults().values.clear();
    }
    void FixAxes() {
        X->SetLogicalRange(0, 10);
        X->SetPhysicalRange(0, 10000);
        Y->SetLogicalRange(0, 10);
        Y->SetPhysicalRange(0, 10000);
    }
    // A shape trace of the kind word on the plot's two axes, made by a script line.
    template <class T = PVgraphicalTraceC>
    T* Shape(const std::string& kind, const std::string& text) {
        Run("s = get_new(g, \"" + kind + "\", \"" + text + "\", \"X Axis\", \"Y Axis\");");
        return dynamic_cast<T*>(ObjectOf("s"));
    }
    // The device calls of one draw of the object, without the clip and style calls unless asked.
    std::vector<std::string> Record(GraphObjC* object, bool styles = false) {
        gplot_clear_recording(dev.get());
        object->Draw(view.get(), nullptr);
        std::vector<std::string> out;
        for (const std::string& l : gplot_get_recording(dev.get()))
            if (l.rfind("draw_", 0) == 0 || l.rfind("move_to", 0) == 0 || (styles && l.rfind("set_fill", 0) == 0))
                out.push_back(l);
        return out;
    }
    // Page units of a logical point.
    PVpointT At(double x, double y) const { return {X->ToPhysical(x, 0), Y->ToPhysical(y, 2)}; }
};

} // namespace shapetest
