// Opening a plot whose trace carries markers with their saved blocks, against opening the same plot
// without them: a row of bench_document, reporting to bench::Aims().
#pragma once

namespace bench {

// The aim's name and limit, and the benchmark, registered after the program's own rows.
void DefineOpenWithMarkersAim();
void RegisterOpenWithMarkers();

} // namespace bench
