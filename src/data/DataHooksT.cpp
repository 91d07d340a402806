// The installed upward calls of the data layer.
#include "data/DataHooksT.h"

#include "data/DataLoadProgressT.h"

namespace {

// Built on first use, so a call made before Install finds null hooks rather than an unbuilt table.
DataHooksT& hooks() {
    static DataHooksT h;
    return h;
}

} // namespace

void DataHooksT::Install(const DataHooksT& h) {
    // Replaces the whole table: a hook left null in h is off afterwards.
    hooks() = h;
    DataLoadProgressT::WatchEquationReads();
}

const DataHooksT& DataHooksT::Get() {
    return hooks();
}

DataBusyScopeT::DataBusyScopeT(bool on) : on_(on) {
    if (on_ && hooks().beginWorkingCursor) hooks().beginWorkingCursor();
}

DataBusyScopeT::~DataBusyScopeT() {
    if (on_ && hooks().endWorkingCursor) hooks().endWorkingCursor();
}
