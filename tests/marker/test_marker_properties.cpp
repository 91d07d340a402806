// A trace marker's property vocabulary and its script form: what each set reads back (and what it
// refuses), the queries about other markers, the blocks a document, a copy and an undo record hold, and
// the same marker again when those blocks are read back.
#include "MarkerWorld.h"

#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "model/CallContextT.h"
#include "model/IterIdC.h"
#include "model/XactionIDC.h"
#include "plot/PVviewBoxC.h"
#include "view/TextC.h"

#include <cstdio>
#include <sstream>

using documenttest::gMode;

namespace markerprops {

using markertest::listOf;

// How a value reads in a table: integers and reals as numbers, texts as they are, no value as <none>.
std::string render(const PVvalT& v) {
    switch (v.Type()) {
    case PVintE:
    case PVunsignedE:
        return std::to_string(v.AsInt());
    case PVrealE: {
        char text[40];
        std::snprintf(text, sizeof text, "%g", v.AsReal());
        return text;
    }
    case PVcharE:
    case PVstrE:
        return v.AsString().str();
    default:
        return "<none>";
    }
}

// The property names of a block, in order, from its header comment to its closing line.
std::vector<std::string> blockNames(const std::string& text, const std::string& header) {
    std::vector<std::string> out;
    const size_t at = text.find(header + "\n");
    if (at == std::string::npos) return out;
    std::istringstream in(text.substr(at + header.size() + 1));
    std::string line;
    std::getline(in, line); // the guard
    while (std::getline(in, line) && line != "\t}") {
        const size_t q = line.find(", \"");
        out.push_back(q == std::string::npos ? line : line.substr(q + 3, line.find('"', q + 3) - q - 3));
    }
    return out;
}

class MarkerProperties : public markertest::MarkerWorld {
protected:
    PVtraceMarkerC* FromLine(const std::string& arguments, PVrectTraceC* on = nullptr) {
        Run(std::string("mk = get_new(") + (on == u ? "u" : "t") + ", \"MarkerNew\", " + arguments + ");");
        return MarkerOf("mk");
    }
    std::string Text(PVtraceMarkerC* m, const char* name, PVvalT arg = PVvalT::Null()) {
        PVvalT v;
        m->Get(name, v, arg);
        return render(v);
    }
    std::string SnapshotOf(PVtraceMarkerC* m, int32_t mode, const char* variable = "markerID") {
        gMode = mode;
        PVvalT v;
        m->Get("Snapshot", v, PVvalT::InitChars(variable));
        gMode = 0;
        return v.AsString().str();
    }
};

} // namespace markerprops

using markerprops::blockNames;
using markerprops::MarkerProperties;
using markerprops::render;

// Every property set reads back what it stored; values of the wrong kind are refused and leave it.
TEST_F(MarkerProperties, EachPropertyReadsBackWhatWasSetAndRefusesTheWrongKind) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"20\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(m, nullptr);
    DrawOnce();
    const struct {
        const char* name;
        PVvalT value;
        int answer;
        const char* reads;
    } rows[] = {
        {"Format", PVvalT::InitInt(3), 1, "3"},
        {"Format", PVvalT::InitReal(2.0), 0, "3"},
        {"Format", PVvalT::InitChars("2"), 0, "3"},
        {"NumDigits", PVvalT::InitInt(4), 1, "4"},
        {"NumDigits", PVvalT::InitReal(9.5), 0, "4"},
        {"ComplexNumberFormat", PVvalT::InitInt(2), 1, "2"},
        {"AuxFormat", PVvalT::InitInt(1), 1, "1"},
        {"AuxNumDigits", PVvalT::InitInt(5), 1, "5"},
        {"AuxType", PVvalT::InitInt(1), 1, "1"},
        {"AuxType", PVvalT::InitChars("0"), 0, "1"},
        {"AuxComplexNumberFormat", PVvalT::InitInt(3), 1, "3"},
        {"AuxZ", PVvalT::InitChars("50"), 1, "50"},
        {"AuxZ", markertest::listOf({PVvalT::InitChars("75")}), 1, "75"},
        {"AuxZ", PVvalT::InitInt(5), 0, "75"},
        {"MkrAperturePercentX", PVvalT::InitInt(150), 1, "100"},
        {"MkrAperturePercentX", PVvalT::InitInt(-5), 1, "0"},
        {"MkrAperturePercentY", PVvalT::InitReal(33.4), 1, "33"},
        {"MkrAperturePercentY", PVvalT::InitChars("7"), 0, "33"},
        {"MkrOffsetValue", PVvalT::InitReal(-6.5), 1, "-6.5"},
        {"DrawApertureOnOff", PVvalT::InitInt(1), 1, "1"},
        {"DrawApertureOnOff", PVvalT::InitInt(0), 1, "0"},
        {"ReadoutChartVisualLabel", PVvalT::InitInt(0), 1, "0"},
        {"ReadoutChartVisualLabel", PVvalT::InitInt(1), 1, "1"},
        {"ReadoutSweepVisualLabel", PVvalT::InitInt(2), 1, "0"},
        {"ReadoutTypeVisualLabel", PVvalT::InitReal(1.0), 1, "1"},
        {"ReadoutNameVisualLabel", PVvalT::InitChars("1"), 0, "1"},
        {"NameVisualLabel", PVvalT::InitInt(0), 1, "0"},
        {"SymbolVisualLabel", PVvalT::InitInt(0), 1, "0"},
        {"MkrDontMoveReadoutWithPlot", PVvalT::InitInt(0), 1, "0"},
        {"MkrSweepExpressionsEnabled", PVvalT::InitInt(1), 1, "1"},
        {"MkrSweepExpressionsEnabled", PVvalT::InitInt(0), 1, "0"},
        {"MkrLabelFont", PVvalT::InitChars("hersheyscript"), 1, "hersheyscript"},
        {"MkrLabelFont", PVvalT::InitInt(3), 0, "hersheyscript"},
        {"MkrLabelFontSize", PVvalT::InitInt(200), 1, "200"},
        {"MkrLabelColor", PVvalT::InitInt(5), 1, "5"},
        {"MkrReadoutFont", PVvalT::InitChars("hersheygothic"), 1, "hersheygothic"},
        {"MkrReadoutFontSize", PVvalT::InitInt(120), 1, "120"},
        {"MkrReadoutColor", PVvalT::InitInt(4), 1, "4"},
        {"MkrReadoutColor", PVvalT::InitChars("red"), 0, "4"},
        {"MkrIndicatorColor", PVvalT::InitInt(6), 1, "6"},
        {"MkrIndicatorColor", PVvalT::InitInt(-1), 1, "-1"},
        {"DataScript", PVvalT::InitChars("trc\"da\\ta"), 1, "trc\"da\\ta"},
        {"DataScript", PVvalT::InitInt(1), 0, "trc\"da\\ta"},
        {"MkrType", PVvalT::InitInt(4), 1, "4"},
        {"MkrType", PVvalT::InitChars("Max"), 1, "8"},
        {"MkrType", PVvalT::InitInt(3), 0, "8"},
        {"MkrType", PVvalT::InitReal(2.0), 0, "8"},
        {"DataIndex", PVvalT::InitInt(7), 1, "7"},
        {"DataIndex", PVvalT::InitChars("9"), 0, "7"},
        {"MarkerRefName", PVvalT::InitChars("PVSinternal9"), 1, "PVSinternal9"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " set to " + render(r.value));
        EXPECT_EQ(m->Set(r.name, r.value), r.answer);
        EXPECT_EQ(Text(m, r.name), r.reads);
    }
    // The readout texts all take the readout font, the label keeps its own.
    for (const char* role : {"Readout", "MarkerName", "MarkerDependentVar", "MarkerIndependentVarValue"}) {
        PVreadoutTextC* text = m->FindInternalTextKid(StringC(role));
        ASSERT_NE(text, nullptr) << role;
        EXPECT_EQ(text->GetFontSize(), 120) << role;
    }
    EXPECT_EQ(m->LabelText()->GetFontSize(), 200);
}

// A live marker takes each name straight to the part of Set that knows it (the graphic object's names
// past all of them); a deleted one with no object in its place still asks every part in turn. Both answer
// each name alike and read back the same, for a good value and for a wrong kind: a name that a part learns
// to take without the marker's table of names shows up here.
TEST_F(MarkerProperties, NamesTakenStraightToTheirPartAnswerAsTheWholeVocabularyDoes) {
    PVtraceMarkerC* live = FromLine("\"m1\", \"20\", 0, \"\", \"\", 1, \"\"");
    PVtraceMarkerC* gone = FromLine("\"m2\", \"30\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(gone, nullptr);
    DrawOnce();
    IterIdC h;
    t->GetIterOn(h, "Kid", gone);
    ASSERT_EQ(t->SetIter("Delete", PVvalT::InitInt(1), h, PVvalT::Null()), 1);
    ASSERT_TRUE(gone->IsDeleted());
    const struct {
        const char* name;
        PVvalT value;
    } rows[] = {
        {"MkrLabelFont", PVvalT::InitChars("hersheyscript")}, {"MkrLabelFont", PVvalT::InitInt(2)},
        {"MkrLabelFontSize", PVvalT::InitInt(180)},           {"MkrLabelFontSize", PVvalT::InitChars("9")},
        {"MkrLabelColor", PVvalT::InitInt(5)},                {"MkrReadoutFont", PVvalT::InitChars("hersheygothic")},
        {"MkrReadoutFontSize", PVvalT::InitInt(130)},         {"MkrReadoutColor", PVvalT::InitChars("red")},
        {"MkrReadoutColor", PVvalT::InitInt(3)},              {"MkrIndicatorColor", PVvalT::InitInt(6)},
        {"MkrIndicatorColor", PVvalT::InitChars("6")},        {"DrawApertureOnOff", PVvalT::InitInt(1)},
        {"DrawApertureOnOff", PVvalT::InitChars("1")},        {"NameVisualLabel", PVvalT::InitInt(0)},
        {"SymbolVisualLabel", PVvalT::InitReal(0.0)},         {"ReadoutVisualLabel", PVvalT::InitInt(0)},
        {"ReadoutNameVisualLabel", PVvalT::InitChars("0")},   {"ReadoutIndeVisualLabel", PVvalT::InitInt(0)},
        {"ReadoutDepeVisualLabel", PVvalT::InitInt(2)},       {"ReadoutTypeVisualLabel", PVvalT::InitInt(0)},
        {"ReadoutOutlineVisualLabel", PVvalT::InitInt(0)},    {"ReadoutChartVisualLabel", PVvalT::InitInt(0)},
        {"ReadoutSweepVisualLabel", PVvalT::InitInt(0)},      {"MkrIndicatorSize", PVvalT::InitInt(9)},
        {"MkrIndicatorSize", PVvalT::InitReal(9.0)},          {"MkrIndicatorType", PVvalT::InitInt(2)},
        {"Format", PVvalT::InitInt(3)},                       {"Format", PVvalT::InitReal(2.0)},
        {"NumDigits", PVvalT::InitInt(4)},                    {"ComplexNumberFormat", PVvalT::InitInt(2)},
        {"AuxFormat", PVvalT::InitInt(1)},                    {"AuxNumDigits", PVvalT::InitChars("5")},
        {"AuxComplexNumberFormat", PVvalT::InitInt(3)},       {"AuxType", PVvalT::InitInt(1)},
        {"MkrOffsetValue", PVvalT::InitReal(-6.5)},           {"MkrOffsetValue", PVvalT::InitChars("-6")},
        {"SearchType", PVvalT::InitInt(2)},                   {"SearchType", PVvalT::InitReal(2.0)},
        {"MarkerPlaced", PVvalT::InitInt(1)},                 {"InitMarker", PVvalT::InitInt(0)},
        {"MkrOrigin", PVvalT::InitPoint(PVpointT::Init(1200, 3400))},
        {"AllFonts", PVvalT::InitChars("hersheyscript")},     {"AllFonts", PVvalT::InitInt(1)},
        {"FontSize", PVvalT::InitInt(150)},                   {"FontSize", PVvalT::InitChars("x")},
        // The vocabulary's chain, which a live marker still walks for these.
        {"DataScript", PVvalT::InitChars("trcdata")},         {"DataScript", PVvalT::InitInt(3)},
        {"AuxZ", PVvalT::InitChars("50")},                    {"AuxZ", PVvalT::InitReal(2.5)},
        {"MkrAperturePercentX", PVvalT::InitInt(150)},        {"MkrAperturePercentY", PVvalT::InitChars("5")},
        {"MkrDontMoveReadoutWithPlot", PVvalT::InitInt(1)},   {"MkrSweepExpressionsEnabled", PVvalT::InitInt(0)},
        {"MarkerRefName", PVvalT::InitChars("m9")},           {"MarkerRefName", PVvalT::InitInt(9)},
        {"OriginX", PVvalT::InitReal(5.5)},                   {"OriginY", PVvalT::InitChars("5")},
        {"Left", PVvalT::InitInt(12345)},                     {"Bottom", PVvalT::InitChars("1")},
        {"MkrReadoutLeft", PVvalT::InitChars("x")},           {"ReadoutString", PVvalT::InitInt(3)},
        {"MarkerLabelMoved", PVvalT::InitInt(1)},             {"SubIndex", PVvalT::InitReal(3.0)},
        // Names no stage of the marker knows, which a live marker takes straight to the graphic object.
        {"Moveable", PVvalT::InitInt(1)},                     {"Zrot", PVvalT::InitReal(1.5)},
        {"Xrot", PVvalT::InitInt(2)},                         {"Yrot", PVvalT::InitChars("3")},
        {"LineColor", PVvalT::InitInt(4)},                    {"LineType", PVvalT::InitInt(2)},
        {"LineWidth", PVvalT::InitReal(3.0)},                 {"MkrLabelBboxString", PVvalT::InitChars("x")},
        {"CheckForRedraw", PVvalT::Null()},                   {"NoSuchMarkerProperty", PVvalT::InitInt(1)},
        {"mkrReadoutFont", PVvalT::InitChars("lower case")},  {"", PVvalT::InitInt(1)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " set to " + render(r.value));
        EXPECT_EQ(live->Set(r.name, r.value), gone->Set(r.name, r.value));
        EXPECT_EQ(Text(live, r.name), Text(gone, r.name));
    }
}

// The answers the edges of the vocabulary give: what the root answers, what is ignored, what is clamped,
// what a query of the other markers collects and what a marker of another plot kind becomes.
TEST_F(MarkerProperties, EdgesOfTheVocabulary) {
    PVtraceMarkerC* m1 = FromLine("\"m1\", \"10\", 0, \"\", \"\", 2, \"\"");
    PVtraceMarkerC* m3 = FromLine("\"m3\", \"30\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m3, nullptr);
    DrawOnce();
    // No box of its own through the root, and its edges are accepted and change nothing.
    PVvalT box;
    EXPECT_EQ(m1->Get("Bbox", box), 0);
    const PVpointT at = m1->Position();
    for (const char* edge : {"Left", "Right", "Top", "Bottom"})
        EXPECT_EQ(m1->Set(edge, PVvalT::InitInt(12345)), 1) << edge;
    EXPECT_EQ(m1->Position().x, at.x);
    // Names beginning with L that it does not know answer nothing.
    PVvalT none;
    EXPECT_EQ(m1->Get("LineColorOfNothing", none), 0);
    EXPECT_EQ(Text(m1, "LineMkrOn"), "0");
    EXPECT_EQ(Text(m1, "KidSnapshot"), "");
    // Origins are integers only.
    EXPECT_EQ(m1->Set("OriginX", PVvalT::InitReal(5.5)), 0);
    EXPECT_EQ(m1->Set("OriginY", PVvalT::InitChars("5")), 0);
    EXPECT_EQ(m1->Position().x, at.x);

    // The auxiliary expression: none for a reference of "0", the unit one for "Normalized".
    m1->Set("AuxZ", PVvalT::InitChars("0"));
    PVvalT aux;
    EXPECT_EQ(m1->Get("AuxiliaryExpression", aux), 1);
    EXPECT_TRUE(aux.IsNull());
    m1->Set("AuxZ", PVvalT::InitChars("Normalized"));
    const std::string primary = m1->PrimaryExpression()->Name().str();
    EXPECT_EQ(Text(m1, "AuxiliaryExpression"), "(zin(" + primary + ", (1)))");
    m1->Set("AuxZ", PVvalT::InitChars("50"));
    m1->Set("AuxType", PVvalT::InitInt(1));
    EXPECT_EQ(Text(m1, "AuxiliaryExpression"), "(1/(zin(" + primary + ", (50))))");

    // The list of the other markers' names, joined by semicolons.
    const struct {
        PVtraceMarkerC* marker;
        const char* before;
        int answer;
        const char* after;
    } lists[] = {{m3, "m2", 1, "m2;m3"}, {m1, "m2", 0, "m2"}, {m3, "", 1, "m3"}};
    for (const auto& l : lists) {
        PVvalT list = PVvalT::InitString(StringC(l.before));
        EXPECT_EQ(l.marker->Get("ReferenceMarkerListValues", list, PVvalT::InitChars("m1")), l.answer) << l.before;
        EXPECT_EQ(render(list), l.after);
    }
    PVvalT sub = PVvalT::InitString(StringC());
    EXPECT_EQ(m3->Get("ReferenceMarkerOnSubTraceOnlyValues", sub,
                      markertest::listOf({PVvalT::InitChars("m1"), PVvalT::InitInt(1)})),
              0);
    EXPECT_EQ(m3->Get("ReferenceMarkerOnSubTraceOnlyValues", sub,
                      markertest::listOf({PVvalT::InitChars("m1"), PVvalT::InitInt(0)})),
              1);
    EXPECT_EQ(render(sub), "m3");
    EXPECT_EQ(Text(m3, "ReferenceMarkerNameValue", PVvalT::InitString(m3->PrimaryExpression()->Name())), "m3");
    EXPECT_EQ(Text(m1, "MkrModeString"), "Off");
    EXPECT_EQ(Text(m1, "MarkerExpressionName"), "m1");
    EXPECT_EQ(Text(m1, "MarkerExpression"), primary);

    // Delta and offset need their reference's expression: without one the mode stays.
    EXPECT_EQ(m1->Set("DeltaMode", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(m1->Mode(), 0);
    EXPECT_EQ(m1->Set("DeltaModeStatus", PVvalT::InitInt(0)), 1);

    // On a spectral trace a peak marker is a max marker, valley min, and offset delta.
    Run("set(t, \"TraceType\", 2);");
    PVvalT candidate = PVvalT::InitInt(2);
    EXPECT_EQ(m1->Get("MkrModeSupported", candidate, PVvalT::InitInt(2)), 1);
    EXPECT_EQ(render(candidate), "1");
    candidate = PVvalT::InitInt(4);
    EXPECT_EQ(m1->Get("MkrTypeSupported", candidate, PVvalT::InitInt(0)), 1);
    EXPECT_EQ(render(candidate), "16");
    m1->Set("MkrMode", PVvalT::InitInt(2));
    EXPECT_EQ(m1->Mode(), 1);
    m1->SetMode(0);
    PVvalT message = PVvalT::InitString(StringC());
    EXPECT_EQ(m1->Get("ValidateMarkers", message), 1);
    EXPECT_EQ(render(message), "  Marker \"m1\" from \"Peak\" to \"Max\"\n");
    EXPECT_EQ(m1->GetSearchType(), 8);
    // A marker that needs no change adds no line.
    EXPECT_EQ(m3->Get("ValidateMarkers", message), 1);
    EXPECT_EQ(render(message), "  Marker \"m1\" from \"Peak\" to \"Max\"\n");
}

// The full form: the base lines, then the marker's three blocks with their lines in order.
TEST_F(MarkerProperties, ADocumentHoldsTheBaseLinesAndThreeBlocksInOrder) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"20\", 0, \"\", \"\", 2, \"\"");
    ASSERT_NE(m, nullptr);
    DrawOnce();
    m->Set("MkrOffsetValue", PVvalT::InitReal(-3.0));
    m->Set("DrawApertureOnOff", PVvalT::InitInt(1));
    const std::string text = SnapshotOf(m, 8);
    EXPECT_EQ(text.rfind("// Base Class Object:\n", 0), 0u) << text;
    EXPECT_NE(text.find("// Graphical Object:\n"), std::string::npos);
    EXPECT_NE(text.find("// Marker:\n\tif (markerID != NULL) {\n\t\tset(markerID, \"DataScript\", \"trcdata\");\n"),
              std::string::npos)
        << text;
    const std::vector<std::string> marker = {
        "DataScript", "DeltaModeStatus", "MkrType", "Format", "NumDigits", "ComplexNumberFormat", "AuxFormat",
        "AuxNumDigits", "AuxType", "AuxZ", "AuxComplexNumberFormat", "ReadoutChartVisualLabel",
        "ReadoutSweepVisualLabel", "ReadoutTypeVisualLabel", "ReadoutOutlineVisualLabel", "ReadoutIndeVisualLabel",
        "ReadoutDepeVisualLabel", "ReadoutNameVisualLabel", "ReadoutVisualLabel", "SymbolVisualLabel",
        "NameVisualLabel", "MkrDontMoveReadoutWithPlot", "MkrSweepExpressionsEnabled"};
    const std::vector<std::string> more = {
        "MkrLabelFont", "MkrLabelFontSize", "MkrLabelColor", "MkrReadoutFont", "MkrReadoutFontSize",
        "MkrReadoutColor", "MkrReadoutLeft", "MkrReadoutRight", "MkrReadoutBottom", "MkrReadoutTop",
        "MkrIndicatorColor", "MkrIndicatorSize", "MkrIndicatorType"};
    const std::vector<std::string> types = {"MkrOffsetValue", "MkrAperturePercentX", "MkrAperturePercentY",
                                            "DrawApertureOnOff"};
    EXPECT_EQ(blockNames(text, "// Marker:"), marker);
    EXPECT_EQ(blockNames(text, "// More marker:"), more);
    EXPECT_EQ(blockNames(text, "// Marker Types:"), types);
    EXPECT_NE(text.find("set(markerID, \"MkrOffsetValue\", -3);"), std::string::npos);
    EXPECT_NE(text.find("set(markerID, \"DrawApertureOnOff\", TRUE);"), std::string::npos);
    // Nothing follows the last block: the marker writes no kid blocks.
    EXPECT_EQ(text.substr(text.size() - 4), "\n\t}\n");
    EXPECT_EQ(text.find("// Marker indicator"), std::string::npos);
    // The readout box edges are those of the box.
    ASSERT_NE(m->ReadoutViewBox(), nullptr);
    const PVrectT b = m->ReadoutViewBox()->GetBbox();
    EXPECT_NE(text.find("\"MkrReadoutLeft\", " + std::to_string(b.left) + ");\n\t\tset(markerID, \"MkrReadoutRight\", " +
                        std::to_string(b.right) + ");\n\t\tset(markerID, \"MkrReadoutBottom\", " +
                        std::to_string(b.bottom) + ");\n\t\tset(markerID, \"MkrReadoutTop\", " + std::to_string(b.top)),
              std::string::npos)
        << text;

    // The layout form: where the box stands, in the same order.
    const std::string layout = SnapshotOf(m, 181);
    EXPECT_EQ(blockNames(layout, "// Marker Readout:"),
              (std::vector<std::string>{"MkrReadoutLeft", "MkrReadoutRight", "MkrReadoutBottom", "MkrReadoutTop"}));
    EXPECT_EQ(layout.find("// Base Class Object:"), std::string::npos);
    // The delta and offset command form of a marker in normal mode: back to normal, then its indicator.
    for (int32_t mode : {88, 89, 201, 202}) {
        const std::string command = SnapshotOf(m, mode);
        EXPECT_EQ(command.rfind("set(markerID, \"DeltaMode\", 0);\n\t// Marker indicator:\n", 0), 0u) << mode;
    }
}

// Texts go out as quoted literals: a font or a script with a quote or a backslash reads back unchanged and
// ends no statement early.
TEST_F(MarkerProperties, QuotedTextsReadBackUnchangedAndInjectNothing) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"20\", 0, \"\", \"\", 1, \"\"");
    PVtraceMarkerC* other = FromLine("\"m2\", \"30\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(other, nullptr);
    DrawOnce();
    const std::string hostile = "x\"); set(markerID, \"MkrLabelFontSize\", 999); //\\";
    m->Set("DataScript", PVvalT::InitChars(hostile.c_str()));
    m->Set("MkrLabelFont", PVvalT::InitChars("font \"quoted\"\\"));
    m->Set("AuxZ", PVvalT::InitChars("5\"0"));
    std::string text = SnapshotOf(m, 8);
    // Replayed on the other marker: its own Name and Uid lines left out.
    text = text.substr(text.find("// Marker:"));
    Run("decl markerID; markerID = mk;" + text);
    EXPECT_EQ(other->DataScript(), StringC(hostile));
    EXPECT_EQ(Text(other, "MkrLabelFont"), "font \"quoted\"\\");
    EXPECT_EQ(other->AuxZ(), StringC("5\"0"));
    EXPECT_NE(Text(other, "MkrLabelFontSize"), "999");
    Run("markerID = NULL;");
}

// A marker block read back gives a marker that writes the same block; lines of unknown names or values of
// the wrong kind are refused one by one, and the marker keeps and writes back its own values.
TEST_F(MarkerProperties, ABlockReadBackWritesTheSameBlockAndBadLinesAreRefusedAlone) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"20\", 0, \"\", \"\", 2, \"\"");
    PVtraceMarkerC* other = FromLine("\"m2\", \"20\", 0, \"\", \"\", 2, \"\"");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(other, nullptr);
    DrawOnce();
    const struct {
        const char* name;
        PVvalT value;
    } settings[] = {
        {"Format", PVvalT::InitInt(3)},
        {"NumDigits", PVvalT::InitInt(4)},
        {"ComplexNumberFormat", PVvalT::InitInt(2)},
        {"AuxZ", PVvalT::InitChars("75")},
        {"ReadoutChartVisualLabel", PVvalT::InitInt(0)},
        {"ReadoutTypeVisualLabel", PVvalT::InitInt(0)},
        {"NameVisualLabel", PVvalT::InitInt(0)},
        {"MkrLabelFont", PVvalT::InitChars("hersheyscript")},
        {"MkrLabelFontSize", PVvalT::InitInt(180)},
        {"MkrLabelColor", PVvalT::InitInt(3)},
        {"MkrReadoutFont", PVvalT::InitChars("hersheygothic")},
        {"MkrReadoutFontSize", PVvalT::InitInt(130)},
        {"MkrReadoutColor", PVvalT::InitInt(2)},
        {"MkrIndicatorColor", PVvalT::InitInt(6)},
        {"MkrIndicatorSize", PVvalT::InitInt(9)},
        {"MkrIndicatorType", PVvalT::InitInt(2)},
        {"MkrOffsetValue", PVvalT::InitReal(-6)},
        {"MkrAperturePercentX", PVvalT::InitInt(20)},
        {"DrawApertureOnOff", PVvalT::InitInt(1)},
    };
    for (const auto& s : settings)
        EXPECT_EQ(m->Set(s.name, s.value), 1) << s.name;
    DrawOnce();
    const std::string written = SnapshotOf(m, 8);
    const std::string blocks = written.substr(written.find("// Marker:"));
    Run("decl markerID; markerID = mk;" + blocks);
    DrawOnce();
    const std::string again = SnapshotOf(other, 8);
    EXPECT_EQ(again.substr(again.find("// Marker:")), blocks);

    // Bad lines among good ones: each bad one answers 0, the good ones take effect.
    EXPECT_EQ(Eval("set(markerID, \"NoSuchMarkerWord\", 3)").AsInt(), 0);
    const struct {
        const char* line;
        const char* name;
        const char* keeps;
    } bad[] = {
        {"set(markerID, \"Format\", 2.5)", "Format", "3"},
        {"set(markerID, \"NumDigits\", \"7\")", "NumDigits", "4"},
        {"set(markerID, \"MkrLabelFont\", 12)", "MkrLabelFont", "hersheyscript"},
        {"set(markerID, \"MkrType\", \"\")", "MkrType", "2"},
        {"set(markerID, \"AuxType\", 1.0)", "AuxType", "0"},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(Eval(b.line).AsInt(), 0) << b.line;
        EXPECT_EQ(Text(other, b.name), b.keeps) << b.line;
    }
    EXPECT_EQ(Eval("set(markerID, \"NumDigits\", 5)").AsInt(), 1);
    const std::string kept = SnapshotOf(other, 8);
    EXPECT_NE(kept.find("set(markerID, \"NumDigits\", 5);"), std::string::npos);
    EXPECT_NE(kept.find("set(markerID, \"Format\", 3);"), std::string::npos);
    Run("markerID = NULL;");
}

// A change through a handle on the marker's indicator is one undo step that gives the marker back as it
// was; a type change records only the type and the indicator; file open, undo, redo and template
// insertion record nothing.
TEST_F(MarkerProperties, HandleChangesAreUndoneExactlyAndReplaysRecordNothing) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"20\", 0, \"\", \"\", 2, \"\"");
    ASSERT_NE(m, nullptr);
    DrawOnce();
    PVmarkerIndicatorC* indicator = m->Indicator();
    ASSERT_NE(indicator, nullptr);
    IterIdC handle;
    ASSERT_TRUE(m->GetIterOn(handle, "Kid", indicator));
    const std::string before = SnapshotOf(m, 0, "goId");

    PVvalT record;
    EXPECT_EQ(m->SetIter("NumDigits", PVvalT::InitInt(3), handle, PVvalT::Null(), &record), 1);
    ASSERT_NE(record.XactionPtr(), nullptr);
    const XactionIDC& x = *record.XactionPtr();
    EXPECT_EQ(x.UndoScript().AsString().str(), before);
    EXPECT_EQ(x.Object().GetObject(), m);
    EXPECT_NE(x.RedoScript().AsString().str().find("set(goId, \"NumDigits\", 3);"), std::string::npos);
    // The undo text put back gives the marker as it was.
    Run("decl goId; goId = mk;" + x.UndoScript().AsString().str());
    EXPECT_EQ(SnapshotOf(m, 0, "goId"), before);

    PVvalT typeRecord;
    EXPECT_EQ(m->SetIter("MkrType", PVvalT::InitInt(8), handle, PVvalT::Null(), &typeRecord), 1);
    ASSERT_NE(typeRecord.XactionPtr(), nullptr);
    const std::string undo = typeRecord.XactionPtr()->UndoScript().AsString().str();
    EXPECT_EQ(undo.rfind("\tif (goId != NULL) {\n\t\t set(goId, \"MkrType\", 2);\n\t}\n\t// Marker indicator:\n", 0),
              0u)
        << undo;
    EXPECT_EQ(m->GetSearchType(), 8);

    // The sub-object block a handle on the indicator writes.
    PVvalT sub;
    EXPECT_EQ(m->GetIter("Snapshot", sub, handle, PVvalT::Null()), 1);
    const std::string block = sub.AsString().str();
    EXPECT_EQ(block.rfind("\t// Attributes set at marker level:\n\tif (goId != NULL) {\n\t\t set(goId, \"MkrLabelFont\"", 0),
              0u)
        << block;
    EXPECT_EQ(blockNames(block, "\t// Marker Types:").back(), "ReferenceMarkerName");
    EXPECT_NE(block.find("\t\tset(goId, \"MkrOffsetValue\""), std::string::npos);

    for (int32_t operation : {6, 22, 23, 71}) {
        gMode = operation;
        PVvalT none;
        EXPECT_EQ(m->SetIter("NumDigits", PVvalT::InitInt(5), handle, PVvalT::Null(), &none), 1);
        EXPECT_EQ(none.XactionPtr(), nullptr) << operation;
    }
    gMode = 0;
    EXPECT_EQ(m->MainFormat().digits, 5);
    Run("goId = NULL;");
}

// A rename gives the marker's equation the new name; a name another equation holds answers 3 and one that
// cannot stand left of "=" answers 0, and the marker keeps its name and equation.
TEST_F(MarkerProperties, ARenameTakesAFreeValidNameOnly) {
    PVtraceMarkerC* m1 = FromLine("\"m1\", \"10\", 0, \"\", \"\", 1, \"\"");
    PVtraceMarkerC* m3 = FromLine("\"m3\", \"30\", 0, \"\", \"\", 1, \"\"");
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m3, nullptr);
    PVexpressC* equation = m1->MarkerExpression();
    const struct {
        PVvalT name;
        int answer;
        const char* keeps;
    } renames[] = {
        {PVvalT::InitChars("gain"), 1, "gain"},
        {markertest::listOf({PVvalT::InitChars("gain2")}), 1, "gain2"},
        {PVvalT::InitChars("m3"), 3, "gain2"},
        {PVvalT::InitChars("bad name"), 0, "gain2"},
        {PVvalT::InitChars("if"), 0, "gain2"},
        {PVvalT::InitChars("2x"), 0, "gain2"},
        {PVvalT::InitInt(4), 0, "gain2"},
    };
    for (const auto& r : renames) {
        SCOPED_TRACE(render(r.name));
        EXPECT_EQ(m1->Set("MkrLabelString", r.name), r.answer);
        EXPECT_EQ(Text(m1, "MkrLabelString"), r.keeps);
        EXPECT_EQ(m1->MarkerExpression(), equation);
        EXPECT_EQ(equation->Name(), StringC(r.keeps));
    }
    EXPECT_EQ(m3->MarkerExpression()->Name(), StringC("m3"));
}

// The readout box's edges from a document: numbers only, and four that enclose a rectangle.
TEST_F(MarkerProperties, ReadoutEdgesMustEncloseARectangle) {
    PVtraceMarkerC* m = FromLine("\"m1\", \"20\", 0, \"\", \"\", 2, \"\"");
    ASSERT_NE(m, nullptr);
    DrawOnce();
    auto* box = dynamic_cast<PVviewBoxC*>(m->ReadoutViewBox());
    ASSERT_NE(box, nullptr);
    const PVrectT before = box->Extent();
    EXPECT_EQ(m->Set("MkrReadoutLeft", PVvalT::InitChars("5")), 0);
    m->Set("MkrReadoutLeft", PVvalT::InitInt(500));
    m->Set("MkrReadoutRight", PVvalT::InitInt(100));
    m->Set("MkrReadoutBottom", PVvalT::InitInt(900));
    EXPECT_EQ(m->Set("MkrReadoutTop", PVvalT::InitInt(200)), 0);
    EXPECT_EQ(box->Extent().left, before.left);
    EXPECT_EQ(box->Extent().right, before.right);
    m->Set("MkrReadoutRight", PVvalT::InitInt(700));
    EXPECT_EQ(m->Set("MkrReadoutTop", PVvalT::InitInt(200)), 1);
    EXPECT_EQ(box->Extent().left, 500);
    EXPECT_EQ(box->Extent().top, 200);
}
