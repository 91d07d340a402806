// Trace markers through a saved document: markers of each search kind, a delta and an offset marker and a
// line marker with their own formats, fonts, readout switches and indicators are saved, the file is read
// into a fresh document, and that document saves the same text and draws the same plot; saved before it is
// drawn, it keeps the readout boxes and the plot's size and margins.
#include "MarkerWorld.h"

#include "marker/PVreadoutTextC.h"
#include "marker/pvs_line_marker_kinds.h"
#include "view/PVlineMarkerI.h"

#include <sstream>
#include <string>
#include <vector>

using documenttest::gMode;
using documenttest::withoutModifiedTime;

namespace {

// The texts a drawing writes that are the name of a readout line's role: a line never filled.
std::vector<std::string> unfilledLines(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        for (int role = 0; role < PVreadoutTextC::RoleCountE; ++role)
            if (call.rfind("write_", 0) == 0 &&
                call.ends_with(" \"" + PVreadoutTextC::RoleName(PVreadoutTextC::RoleE(role)).str() + "\""))
                out.push_back(call);
    return out;
}

// The calls of a drawing, without the texts that draw nothing (empty readout lines).
std::vector<std::string> withoutEmptyTexts(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.rfind("write_", 0) != 0 || call.size() < 3 || call.compare(call.size() - 3, 3, " \"\"") != 0)
            out.push_back(call);
    return out;
}

// The lines of a saved text that place a readout box or hold the plot's own fields.
std::string readoutsAndPlot(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"MkrReadout") != std::string::npos || line.find("set(goId0, ") != std::string::npos)
            out += line + "\n";
    return out;
}

class MarkerReopen : public markertest::MarkerWorld {
protected:
    void SetUp() override {
        MarkerWorld::SetUp();
        pvs_register_line_marker_kinds();
    }
    void TearDown() override {
        gMode = 0;
        MarkerWorld::TearDown();
        PVlineMarkerI::InstallMakers({});
    }
    // The markers of the plot: its traces' and its own line markers.
    size_t Markers() {
        size_t n = MarkersOf(t).size() + MarkersOf(u).size();
        IterIdC it;
        if (plot->GetFirst("LineMarker", it)) do
                ++n;
            while (plot->GetNext(it));
        return n;
    }
};

} // namespace

// The markers are made by a script, as a parent's script would make them, and drawn as the program draws
// after a script: their readouts show their values, and where those lay the boxes out is what is saved.
TEST_F(MarkerReopen, AReopenedDocumentSavesTheSameTextAndDrawsTheSamePlot) {
    Run("set(pvoId, \"Name\", \"reopen\");");
    // Each marker: the line that makes it, then its own settings; in the order the document writes them,
    // as their readout boxes, which may cover each other, are drawn in the order they were made.
    const struct {
        const char* line;
        std::vector<std::pair<const char*, PVvalT>> settings;
    } markers[] = {
        {"t, \"MarkerNew\", \"m1\", \"12\", 0, \"\", \"\", 1, \"\"",
         {{"Format", PVvalT::InitInt(3)},
          {"NumDigits", PVvalT::InitInt(4)},
          {"MkrLabelFont", PVvalT::InitChars("font \"quoted\" back\\slash")},
          {"MkrLabelFontSize", PVvalT::InitInt(180)},
          {"ReadoutTypeVisualLabel", PVvalT::InitInt(0)},
          {"MkrIndicatorType", PVvalT::InitInt(2)},
          {"MkrIndicatorSize", PVvalT::InitInt(9)}}},
        {"t, \"MarkerNew\", \"m2\", \"25\", 0, \"\", \"\", 2, \"\"",
         {{"ComplexNumberFormat", PVvalT::InitInt(2)},
          {"AuxZ", PVvalT::InitChars("5\"0\\")},
          {"MkrReadoutFont", PVvalT::InitChars("hersheygothic")},
          {"MkrReadoutFontSize", PVvalT::InitInt(130)},
          {"MkrReadoutColor", PVvalT::InitInt(2)},
          {"ReadoutIndeVisualLabel", PVvalT::InitInt(0)},
          {"NameVisualLabel", PVvalT::InitInt(0)},
          {"MkrIndicatorColor", PVvalT::InitInt(6)}}},
        {"t, \"MarkerNew\", \"m5\", \"35\", 0, \"\", \"\", 4, \"\"",
         {{"MkrReadoutFontSize", PVvalT::InitInt(150)}, {"ReadoutOutlineVisualLabel", PVvalT::InitInt(0)}}},
        {"u, \"MarkerNew\", \"m3\", \"30\", 0, \"\", \"\", 8, \"\"",
         {{"Format", PVvalT::InitInt(1)},
          {"MkrLabelColor", PVvalT::InitInt(3)},
          {"ReadoutChartVisualLabel", PVvalT::InitInt(0)},
          {"MkrOffsetValue", PVvalT::InitReal(-6)},
          {"MkrAperturePercentX", PVvalT::InitInt(20)},
          {"DrawApertureOnOff", PVvalT::InitInt(1)}}},
        {"u, \"MarkerNew\", \"m4\", \"40\", 0, \"\", \"\", 16, \"\"",
         {{"DataScript", PVvalT::InitChars("trc\"da\\ta")},
          {"SymbolVisualLabel", PVvalT::InitInt(0)},
          {"MkrIndicatorType", PVvalT::InitInt(1)}}},
        // A delta and an offset marker measuring from m1, named as a document names it.
        {"u, \"MarkerNew\", \"m6\", \"20\", 0, \"PVSinternal\", \"\", 1, \"m1\"", {}},
        {"u, \"MarkerNew\", \"m8\", \"15\", 0, \"PVSinternal\", \"\", 1, \"m1\"",
         {{"MkrMode", PVvalT::InitChars("Offset")}, {"MkrOffsetValue", PVvalT::InitReal(-4)}}},
        {"g, \"LineMarkerNew\", \"m7\", \"10\", 0, \"250\", \"0.5\", 0, 3",
         {{"MkrReadoutColor", PVvalT::InitInt(4)}}},
    };
    for (const auto& m : markers) {
        SCOPED_TRACE(m.line);
        Run(std::string("mk = get_new(") + m.line + ");");
        PVbaseC* marker = ObjectOf("mk");
        ASSERT_NE(marker, nullptr);
        for (const auto& [name, value] : m.settings)
            EXPECT_EQ(marker->Set(name, value), 1) << name;
    }
    ASSERT_EQ(MarkersOf(u).size(), 4u);
    EXPECT_EQ(MarkersOf(u)[2]->Mode(), PVtraceMarkerC::kModeDelta);
    EXPECT_EQ(MarkersOf(u)[3]->Mode(), PVtraceMarkerC::kModeOffset);
    Run("mk = NULL;");
    const std::vector<std::string> drawn = withoutEmptyTexts(DrawingAfterScript());
    EXPECT_EQ(unfilledLines(drawn), std::vector<std::string>{});
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "markers.pvs");
    EXPECT_NE(saved.find("\"MkrLabelFont\", \"font \\\"quoted\\\" back\\\\slash\");"), std::string::npos) << saved;
    // A save lays the pages out in a view of its own, as a draw does: the reopened document, saved, draws
    // what this one draws after its save.
    gMode = 0;
    const std::vector<std::string> drawnAgain = withoutEmptyTexts(Drawing());

    ASSERT_TRUE(Reopen("markers.pvs"));
    ASSERT_EQ(Markers(), std::size(markers));
    gMode = 8;
    EXPECT_EQ(readoutsAndPlot(Save("PVOSnapShot", "undrawn.pvs")), readoutsAndPlot(saved));
    gMode = 0;
    EXPECT_EQ(withoutEmptyTexts(Drawing()), drawnAgain);
    gMode = 8;
    EXPECT_EQ(withoutModifiedTime(Save("PVOSnapShot", "again.pvs")), withoutModifiedTime(saved));
}
