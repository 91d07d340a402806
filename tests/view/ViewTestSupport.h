// Shared pieces of the view tests: a defaults registry stand-in and a view on a recording device whose
// world is its pixel grid, y down, at page scale 1.
#pragma once

#include "plotdev/GPlot.h"
#include "view/PVdrawBatch.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

inline std::map<std::string, int>& defaults() {
    static std::map<std::string, int> d;
    return d;
}

inline bool readDefault(const char* name, int objectType, int& out) {
    const std::string key = objectType < 0 ? name : std::to_string(objectType) + ":" + name;
    auto it = defaults().find(key);
    if (it == defaults().end()) return false;
    out = it->second;
    return true;
}

// Installs the stand-in registry with the given values for the length of a test.
class DefaultsScope {
public:
    explicit DefaultsScope(std::map<std::string, int> values) {
        defaults() = std::move(values);
        pvs_set_view_default_reader(&readDefault);
    }
    ~DefaultsScope() {
        pvs_set_view_default_reader(nullptr);
        defaults().clear();
    }
};

struct DevCloser {
    void operator()(GPlot* d) const { gplot_close(d); }
};

// A device whose world is its pixel grid, y down, and a view whose page units are those pixels: extent
// (0, 0)-(w, h) anchored at its corner, zoom 1. Fixtures that draw take it on as a base.
struct PixelViewT {
    std::unique_ptr<GPlot, DevCloser> dev;
    std::shared_ptr<PVdeviceRefT> holder;
    std::unique_ptr<PVviewC> view;

    // Opens a w x h device of the type in place of the last one; file is where a device that writes one
    // writes it.
    void OpenPixelView(int type, const char* file, int w, int h) {
        view.reset();
        dev.reset(gplot_open(type, file, 0, 0, nullptr, w, h));
        gplot_set_world(dev.get(), 0, h, w, 0);
        holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, h, w), PVrectT::Init(0, 0, h, w), 1.0, 1);
        view->SetDevice(holder);
    }
};

// A pixel view on a recording device.
class ViewOnRecorder : public ::testing::Test, protected PixelViewT {
protected:
    static constexpr int kW = 400;
    static constexpr int kH = 300;

    void SetUp() override {
        OpenPixelView(GPLOT_RECORD, nullptr, kW, kH);
        gplot_clear_recording(dev.get());
    }

    void TearDown() override {
        // No batch outlives a test.
        PVdrawBatchT& b = PVdrawBatchT::Instance();
        b.ClearAll();
        b.current = nullptr;
        b.nesting = 0;
        view.reset();
    }

    // The logged calls whose names start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : gplot_get_recording(dev.get()))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The names of the drawing calls, in order.
    std::vector<std::string> drawCalls() const {
        std::vector<std::string> out;
        for (const std::string& l : gplot_get_recording(dev.get()))
            if (l.rfind("draw_", 0) == 0 || l.rfind("write_", 0) == 0)
                out.push_back(l.substr(0, l.find(' ')));
        return out;
    }
    QRgb pixel(int x, int y) const {
        return static_cast<QImage*>(gwinqt_getPainter(dev.get())->device())->pixel(x, y) & 0xffffff;
    }
    QImage image() const { return static_cast<QImage*>(gwinqt_getPainter(dev.get())->device())->copy(); }
};

} // namespace viewtest
