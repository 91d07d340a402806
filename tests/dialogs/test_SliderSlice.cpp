// The slice rules of a slider plot's trace: which variable the slider sweeps, read from the slice a
// trace has or made for a trace without one, and the slice after the user picks another sweep variable.
#include "dialogs/plot/SliderSlice.h"

#include <gtest/gtest.h>

namespace {

// v depends on freq and Vs, w on a, b and c; the information text has a bracket in its name line too.
QString infoOf(const QString& expression) {
    if (expression == "v") return "independents: [freq,Vs]\nname: v\ntype: Real\npoints: 6";
    if (expression == "w") return "independents: [a,b,c]\nname: w[0]\ntype: Real\npoints: 8";
    if (expression == "blank") return "independents: [freq, Vs]";
    if (expression == "vector") return "[freq,Vs]";
    if (expression == "x") return "independents: []\nname: x";
    return QString();
}

TEST(SliderSlice, TheSweepVariableAndSliceOfATraceName) {
    const struct {
        const char* name;
        const char* previousSweep;
        const char* expression;
        const char* sweep;
        const char* slice;
    } cases[] = {
        // No slice yet: the previous sweep variable when the expression has it, else the last one.
        {"v", "", "v", "Vs", "0,::"},
        {"v", "freq", "v", "freq", "::,0"},
        {"v", "Vs", "v", "Vs", "0,::"},
        {"v", "nosuch", "v", "Vs", "0,::"},
        // As many pieces as sweep variables.
        {"v[::,0]", "", "v", "freq", "::,0"},
        {"v[0,::]", "freq", "v", "Vs", "0,::"},
        // No "::": the last variable is swept, and the slice says so.
        {"v[0,0]", "", "v", "Vs", "0,::"},
        {"v[2,3]", "freq", "v", "Vs", "2,::"},
        // A longer slice: matched from the right, its leading pieces dropped.
        {"v[1,::,0]", "", "v", "freq", "::,0"},
        {"v[0,0,0]", "", "v", "freq", "::,0"},
        // A shorter slice: matched from the right, the variables without a piece held at 0 or swept.
        {"w[0,1]", "", "w", "a", "::,0,1"},
        {"w[::]", "", "w", "c", "0,0,::"},
        // Two marks: the first names the sweep, the other becomes an index.
        {"w[::,::,1]", "", "w", "a", "::,0,1"},
        // The mark may carry a range.
        {"v[1..3::,0]", "", "v", "freq", "1..3::,0"},
        // A trace the data cannot answer is loaded without its mark.
        {"v[0,::] <invalid>", "", "v", "Vs", "0,::"},
        // Without sweep variables: no sweep, a typed index kept, nothing made up.
        {"x", "freq", "x", "", ""},
        {"x[3]", "", "x", "", "3"},
        {"unknown", "", "unknown", "", ""},
        // Information whose first "[" opens it names no sweep variables.
        {"vector", "freq", "vector", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SliderTraceT t = sliderDeriveSweep(sliderStripInvalid(c.name), c.previousSweep, infoOf);
        EXPECT_EQ(t.expression, c.expression);
        EXPECT_EQ(t.sweep, c.sweep);
        EXPECT_EQ(t.slice, c.slice);
    }
}

TEST(SliderSlice, TracesAreWrittenWithTheirSliceAndWithoutEmptyBrackets) {
    EXPECT_EQ(sliderDeriveSweep("v", "", infoOf).Sliced(), "v[0,::]");
    EXPECT_EQ(sliderDeriveSweep("v[1,::,0]", "", infoOf).Sliced(), "v[::,0]");
    EXPECT_EQ(sliderDeriveSweep("x", "", infoOf).Sliced(), "x");
    EXPECT_EQ(sliderStripInvalid("v[0,::] <invalid>"), "v[0,::]");
    EXPECT_EQ(sliderStripInvalid("v <invalid> x"), "v <invalid> x");
}

TEST(SliderSlice, DependencyTextsAndTheirSweepVariables) {
    const struct {
        const char* info;
        bool found;
        const char* text;
        QStringList sweeps;
    } cases[] = {
        {"independents: [freq,Vs]", true, "freq,Vs", {"freq", "Vs"}},
        // Pieces are used as they are: a blank after a comma stays.
        {"independents: [freq, Vs]", true, "freq, Vs", {"freq", " Vs"}},
        {"independents: [ a,a,,b ]", true, "a,a,,b", {"a", "b"}},
        {"independents: [time", true, "time", {"time"}},
        {"[freq,Vs]", false, "", {}},
        {"no brackets", false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        const std::optional<QString> text = sliderDependencyText(c.info);
        EXPECT_EQ(text.has_value(), c.found);
        EXPECT_EQ(text.value_or(QString()), c.text);
        EXPECT_EQ(sliderSweepVariables(text.value_or(QString())), c.sweeps);
    }
    // Compared unchanged: " Vs" is not Vs.
    EXPECT_EQ(sliderMakeSlice("freq, Vs", "Vs"), "0,0");
    EXPECT_EQ(sliderMakeSlice("freq,Vs", "freq"), "::,0");
}

TEST(SliderSlice, ChoosingAnotherSweepVariableRewritesTheSlice) {
    const struct {
        const char* deps;
        const char* slice;
        const char* oldSweep;
        const char* newSweep;
        const char* sweep;
        const char* result;
    } cases[] = {
        {"freq,Vs", "0,::", "Vs", "freq", "freq", "::,0"},
        {"freq,Vs", "::,0", "freq", "Vs", "Vs", "0,::"},
        // The pieces of the other variables are kept.
        {"a,b,c", "2,::,1", "b", "a", "a", "::,0,1"},
        // Paired as far as the shorter goes.
        {"a,b,c", "::,0", "a", "b", "b", "0,::"},
        // A name that is no dependency leaves no sweep.
        {"freq,Vs", "0,::", "Vs", "other", "", "0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deps) + " " + c.newSweep);
        const SliderSweepChangeT r = sliderChangeSweep(c.deps, c.slice, c.oldSweep, c.newSweep);
        EXPECT_EQ(r.sweep, c.sweep);
        EXPECT_EQ(r.slice, c.result);
    }
}

} // namespace
