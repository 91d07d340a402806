// A document whose page holds a rectangular plot over an imported run (time 0 .. 49, one sweep): axes
// "X Axis" and "Y Axis" and the traces t = v(a) and u = v(a)*2, made by a plot block of the document
// script; the plot can be drawn once on a recording device so that its axes convert values.
#pragma once

#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"

#include <memory>
#include <string>
#include <vector>

namespace plotrun {

// The default "OptimizationTuneMode" the plot reads.
inline int32_t gTuneMode = 0;

class PlotRunWorld : public documenttest::DocumentWorld {
protected:
    tracetest::TraceDataT runs;
    RcsC* plot = nullptr;
    PVrectTraceC* t = nullptr;
    PVrectTraceC* u = nullptr;

    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        gTuneMode = 0;
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            if (std::string(name) == "OptimizationTuneMode") return out.SetInt(gTuneMode), true;
            return documenttest::readMode(name, out);
        });
        runs.ImportSteppedRaw("run", 1, 50);
        LinkRun();
        Run("decl p, g, a, t, u; p = get_first(pvoId, \"Page\");"
            "g = get_new(p, \"Plot\");"
            "set(g, \"Right\", 400); set(g, \"Bottom\", 300); set(g, \"Uid\", 5001);"
            "a = get_new(g, \"Axis\", 1, \"X Axis\");"
            "a = get_new(g, \"Axis\", 2, \"Y Axis\");"
            "t = get_new(g, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\");"
            "u = get_new(g, \"Trace\", \"v(a)*2\", \"X Axis\", \"Y Axis\");"
            "set(g, \"InitPlot\", 0);");
        plot = dynamic_cast<RcsC*>(ObjectOf("g"));
        t = dynamic_cast<PVrectTraceC*>(ObjectOf("t"));
        u = dynamic_cast<PVrectTraceC*>(ObjectOf("u"));
        ASSERT_NE(plot, nullptr);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(u, nullptr);
    }
    void TearDown() override {
        Run("g = NULL; a = NULL; t = NULL; u = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    // The document reads the imported run.
    void LinkRun() {
        const std::string path = runs.Path("");
        doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                                StringC("run"));
    }
    // A fresh document that reads the run, opened from a file of the test's folder, as a file open reads
    // it; plot, t and u become the first plot read and its first two traces. False when no plot was read.
    // The test drops its own script handles on the old document first.
    bool Reopen(const std::string& file) {
        // The program's words a saved document calls.
        static const int words = pvs_register_vocabulary();
        (void)words;
        Run("g = NULL; a = NULL; t = NULL; u = NULL;");
        Fresh();
        LinkRun();
        documenttest::gMode = 6;
        const bool read = autil_read_file("PVS_ZSL", (dir + "/" + file).c_str());
        documenttest::gMode = 0;
        plot = nullptr;
        for (const auto& slot : *doc->PageOwner()->Pages().at(0)->Kids())
            if (auto* found = dynamic_cast<RcsC*>(slot->GetTarget()); found && !plot) plot = found;
        if (!read || !plot) return false;
        const std::vector<GraphObjC*> traces = plot->Traces();
        t = traces.size() > 0 ? dynamic_cast<PVrectTraceC*>(traces[0]) : nullptr;
        u = traces.size() > 1 ? dynamic_cast<PVrectTraceC*>(traces[1]) : nullptr;
        return true;
    }
    // Loads and lays the plot out.
    void DrawOnce() { Drawing(); }
    // Loads, lays out and draws the plot on a recording device, as a page's render does (it loads every
    // kid before it draws); the calls it made.
    std::vector<std::string> Drawing() {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300),
                                                     gplot_close);
        if (!dev) {
            ADD_FAILURE() << "no recording device";
            return {};
        }
        gplot_set_world(dev.get(), 0, 300, 400, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
        view.SetDevice(holder);
        plot->LoadData(&view, nullptr);
        plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
};

} // namespace plotrun
