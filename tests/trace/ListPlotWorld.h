// Documents with list plots over imported runs: a stepped transient (2 blocks of 3 points, time 0 .. 2,
// v(a) = (step + 1) * time) and a 3-point AC sweep with a complex v(out). Helpers make list plots from
// scripts, draw them on a recording device and save or reopen the document.
#pragma once

#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "model/pvs_text_utils.h"
#include "plot/TcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVtextTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"

#include <memory>
#include <string>
#include <vector>

namespace listtest {

using namespace documenttest;

// Answers "DataUpdateMode" through the reader set in SetUp. A test may change it at any point,
// since it is read at each request, and SetUp puts it back to 0.
inline int32_t gUpdateMode = 0;

class ListPlotWorld : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        // The static makes the registration run once per process, while its result is still
        // checked for each test.
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        gUpdateMode = 0;
        // The two names answered here hide whatever readMode would say for them, and other names
        // go on to it. The true after the comma reports that a value was given.
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            const std::string n = name;
            if (n == "DssTransferMode") return out.SetInt(1), true;
            if (n == "DataUpdateMode") return out.SetInt(gUpdateMode), true;
            return readMode(name, out);
        });
        runs.ImportSteppedRaw("run", 2, 3);
        // Each point gives v(out) as real and imaginary part: 0.5 + 0.5i at 1000, 1 at 10000 and
        // -2i at 100000, so magnitude and phase differ from the real part.
        runs.Import("ac.raw",
                    "Title: t\nPlotname: AC Analysis\nFlags: complex\nNo. Variables: 2\nNo. Points: 3\n"
                    "Variables:\n\t0\tfrequency\tfrequency\n\t1\tv(out)\tvoltage\nValues:\n"
                    "0\t1000,0\n\t0.5,0.5\n1\t10000,0\n\t1,0\n2\t100000,0\n\t0,-2\n",
                    DioSpiceRawK, "ac");
        Fresh();
        Link("run");
    }
    // The script variables are cleared first, so that they no longer refer to plots when the pages
    // delete their kids. Declaring them again lets this work in tests that never made a list.
    void TearDown() override {
        Run("decl p, g, t, u; p = NULL; g = NULL; t = NULL; u = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    // The last character of the path is dropped, so "/tmp/x/" is set as "/tmp/x". The path is
    // quoted because it becomes part of a script.
    void Link(const std::string& dataset) {
        const std::string path = runs.Path("");
        Run("set(pvoId, \"DefaultDatasetPath\", " + quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"" + dataset + "\");");
    }
    // A list plot at (0, 0) of the given size with a trace per expression; g, t (first) and u (second).
    TcsC* MakeList(const std::vector<std::string>& expressions, int width = 3000, int height = 1500) {
        // Fixed Uids, 7000 for the list and 7001 upwards for its traces, let a test name them
        // without asking for them first.
        std::string s = "decl p, g, t, u; p = get_first(pvoId, \"Page\"); g = get_new(p, \"Listing\");"
                        "set(g, \"Uid\", 7000); set(g, \"Left\", 0); set(g, \"Top\", 0);"
                        "set(g, \"Right\", " +
                        std::to_string(width) + "); set(g, \"Bottom\", " + std::to_string(height) + ");";
        // The third and later traces share w, which is declared once at the third and ends up
        // holding the last one. The "p" never reaches the script, because w replaces it from index
        // 2 on. Three expressions get the Uids 7001, 7002 and 7003.
        for (size_t i = 0; i < expressions.size(); ++i) {
            const char* var = i == 0 ? "t" : i == 1 ? "u" : "p";
            if (i == 2) s += "decl w; ";
            if (i >= 2) var = "w";
            s += std::string(var) + " = get_new(g, \"Trace\", " + quoteZslString(StringC(expressions[i])).str() +
                 ", \"\", \"\"); set(" + var + ", \"Uid\", " + std::to_string(7001 + i) + ");";
        }
        s += "set(g, \"InitPlot\", 0);";
        Run(s);
        Update();
        return List();
    }
    // As at the end of reading a document: the equations evaluate against the run.
    void Update() { Run("set(pvoId, \"UpdateAllExpressions\", TRUE);"); }
    // Pages without kids, slots that are not live and kids of another type are passed over. The
    // cast of a null pointer gives null, so one test covers the last two.
    std::vector<TcsC*> Lists() {
        std::vector<TcsC*> out;
        for (PVpageC* page : doc->PageOwner()->Pages())
            if (page->Kids())
                for (const auto& slot : *page->Kids())
                    if (auto* plot = dynamic_cast<TcsC*>(slot->IsLive() ? slot->GetTarget() : nullptr))
                        out.push_back(plot);
        return out;
    }
    TcsC* List() {
        const std::vector<TcsC*> lists = Lists();
        return lists.empty() ? nullptr : lists.front();
    }
    // Every list drawn on a recording device (page units = device units).
    std::vector<std::string> Draw(int width = 4000, int height = 2000) {
        // The device is declared before the holder and the view, which keep a plain pointer to it,
        // so it is closed after they are gone.
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, width, height),
                                                     gplot_close);
        EXPECT_TRUE(dev);
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, height, width, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, height, width), PVrectT::Init(0, 0, height, width), 1.0, 1);
        view.SetDevice(holder);
        // Drops the calls recorded while the device was set up, so the result holds drawing calls
        // only.
        gplot_clear_recording(dev.get());
        for (TcsC* plot : Lists())
            plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    // The texts drawn, in order.
    static std::vector<std::string> Texts(const std::vector<std::string>& calls) {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("write_ascii_text_world", 0) == 0) {
                // Takes what lies between the first quote and the last character of the call, so a
                // line ending in "Gain" gives Gain. This needs the text to be the last thing
                // recorded on the line.
                const size_t q = c.find('"');
                out.push_back(c.substr(q + 1, c.size() - q - 2));
            }
        return out;
    }
    // The x and y of each text drawn.
    static std::vector<std::pair<long, long>> TextPlaces(const std::vector<std::string>& calls) {
        // Filters the calls just as Texts does, so entry i here is the place of entry i there.
        std::vector<std::pair<long, long>> out;
        for (const std::string& c : calls)
            if (c.rfind("write_ascii_text_world", 0) == 0) {
                long x = 0, y = 0;
                std::sscanf(c.c_str(), "write_ascii_text_world %ld %ld", &x, &y);
                out.emplace_back(x, y);
            }
        return out;
    }
    // The script variables must let go of the old document's plots before Fresh replaces it. The
    // saved file is then read as a script, with its name taken relative to the test's directory.
    void Reopen(const std::string& file) {
        Run("decl p, g, t, u; p = NULL; g = NULL; t = NULL; u = NULL;");
        Fresh();
        gMode = 6;
        ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/" + file).c_str()));
    }
};

} // namespace listtest
