// An owned plot device: closed when its owner goes, however a test ends.
#pragma once
#include "plotdev/GPlot.h"

#include <memory>

struct DevCloser {
    void operator()(GPlot* d) const { gplot_close(d); }
};
using DevPtr = std::unique_ptr<GPlot, DevCloser>;
