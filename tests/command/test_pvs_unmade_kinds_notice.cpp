// The warning about objects of kinds this build cannot make: the kinds as the user reads them, each once.
#include "command/pvs_unmade_kinds_notice.h"

#include <gtest/gtest.h>

namespace {

TEST(UnmadeKindsNotice, NamesEachKindOnceInTheOrderAsked) {
    const std::string tail =
        ", which this version cannot show yet. They are left out of the window, and saving "
        "the document leaves them out of the file.";
    const struct {
        std::vector<StringC> kinds;
        const char* file;
        std::string text;
    } cases[] = {
        {{}, "a.pvs", ""},
        {{"PolarPlot"}, "a.pvs", "a.pvs holds polar plots" + tail},
        {{"Listing", "AntennaPlot"}, "a.pvs", "a.pvs holds list plots and antenna plots" + tail},
        // The parts of a legend are its legend.
        {{"Legend", "LegendCell", "SmithChart", "LegendColumn", "Marker"},
         "b.pvt",
         "b.pvt holds legends, Smith charts and markers" + tail},
        // A kind without words of its own goes by its name.
        {{"Gizmo"}, "", "This document holds Gizmo" + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvs_unmade_kinds_text(c.file, c.kinds), c.text) << c.file;
}

} // namespace
