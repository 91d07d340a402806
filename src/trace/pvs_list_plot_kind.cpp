// Registers the list plot ("Listing") with the object factory.
#include "trace/pvs_list_plot_kind.h"

#include "model/PVgocFactoryC.h"
#include "plot/TcsC.h"

namespace {

PVgocC* makeListPlot(PVgocFactoryC& factory) {
    return new TcsC(factory);
}

} // namespace

void pvs_register_list_plot_kind() {
    PVgocFactoryC::RegisterKind("Listing", makeListPlot);
}
