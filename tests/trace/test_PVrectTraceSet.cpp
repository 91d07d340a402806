// The style setter of the rectangular trace: stored forms and limits of each style, which changes
// re-initialise the plot, and the sequencing word's fields.
#include "TraceTestSupport.h"

#include "trace/PVrectTraceC.h"

namespace {

using tracetest::TraceTest;

// A container that counts the "InitPlot" requests of the traces it holds.
class OwnerC : public GraphObjC {
public:
    int inits = 0;
    OwnerC() { SetKidMaskWord(-1); }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // The request is counted and answered with 1 here and is not passed on to the base class.
        // Every other name takes the base class's normal path.
        if (name == "InitPlot") return ++inits, 1;
        return GraphObjC::Set(name, value, arg, aux);
    }
};

// The trace has to be a kid of the owner, since its "InitPlot" requests reach the counter through
// that link. The fixture keeps a plain pointer and does not delete the trace itself.
class RectTraceSet : public TraceTest {
protected:
    OwnerC owner;
    PVrectTraceC* trace = nullptr;

    void SetUp() override {
        TraceTest::SetUp();
        trace = new PVrectTraceC(nullptr, "X Axis", "Y Axis", nullptr);
        ASSERT_FALSE(owner.AddKid(trace).IsEmpty());
    }
    // Sets and answers how many "InitPlot" requests the set made.
    int InitsOf(const char* name, const PVvalT& value) {
        // Taking the difference leaves out requests made by earlier sets or while the trace was
        // being added.
        const int before = owner.inits;
        EXPECT_EQ(trace->Set(name, value), 1) << name;
        return owner.inits - before;
    }
};

// Spacing is held within 1 to 200 and on/off styles turn any nonzero value, even a negative one,
// into 1. The spectral arrowheads are the exception and keep their 5.
TEST_F(RectTraceSet, StylesAreStoredInTheirFormsAndLimits) {
    const struct {
        const char* name;
        PVvalT value;
        // A pointer to the getter lets each row name the field its style is stored in.
        // "LabelOnOff" and "LabelSubtracesOnOff" name the same one.
        int32_t (PVrectTraceC::*read)() const;
        int32_t stored;
    } cases[] = {
        {"SymbolsSpacing", PVvalT::InitInt(0), &PVrectTraceC::SymbolSpacing, 1},
        {"SymbolsSpacing", PVvalT::InitInt(1000), &PVrectTraceC::SymbolSpacing, 200},
        {"SymbolsSpacing", PVvalT::InitReal(12.4), &PVrectTraceC::SymbolSpacing, 12},
        {"SymbolsOnOff", PVvalT::InitInt(7), &PVrectTraceC::SymbolsOn, 1},
        {"FillHistogramsOnOff", PVvalT::InitInt(-2), &PVrectTraceC::FillHistograms, 1},
        {"LabelOnOff", PVvalT::InitInt(3), &PVrectTraceC::LabelSubtraces, 1},
        {"LabelSubtracesOnOff", PVvalT::InitInt(0), &PVrectTraceC::LabelSubtraces, 0},
        {"SpectralArrowheadsOnOff", PVvalT::InitInt(5), &PVrectTraceC::SpectralArrowheads, 5},
        {"UseDisplayHashTable", PVvalT::InitInt(9), &PVrectTraceC::DisplayHashTable, 1},
        {"AutoSequenceNumberBuckets", PVvalT::InitChars("many"), &PVrectTraceC::BucketCountMinusOne, 99},
        {"AutoSequenceNumberBuckets", PVvalT::InitInt(1), &PVrectTraceC::BucketCountMinusOne, 0},
        {"AutoSequenceNumberBuckets", PVvalT::InitReal(2.9), &PVrectTraceC::BucketCountMinusOne, 1},
        {"FontSize", PVvalT::InitInt(-4), &PVrectTraceC::FontSize, 0},
        {"NumDigits", PVvalT::InitInt(3), &PVrectTraceC::NumDigitsOf, 3},
    };
    for (const auto& c : cases) {
        // The rows share one trace and build on each other: the label row with 0 proves something
        // only because the row before it stored 1.
        trace->Set(c.name, c.value);
        EXPECT_EQ((trace->*c.read)(), c.stored) << c.name << " " << c.value.AsString().str();
    }
}

TEST_F(RectTraceSet, OnlyAChangedStyleReinitialisesThePlot) {
    // A new trace starts within the accepted range (1 here, its default being 0).
    EXPECT_EQ(trace->SymbolSpacing(), 1);
    EXPECT_EQ(InitsOf("SymbolsSpacing", PVvalT::InitInt(5)), 1);
    // The value is limited first and then compared with the stored one: 0 becomes 1, which differs
    // from 5, so a request is made. Setting 1 next finds no difference.
    EXPECT_EQ(InitsOf("SymbolsSpacing", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(InitsOf("SymbolsSpacing", PVvalT::InitInt(1)), 0) << "0 was stored as 1";
    EXPECT_EQ(InitsOf("LineType", PVvalT::InitInt(4)), 1);
    EXPECT_EQ(InitsOf("LineType", PVvalT::InitInt(4)), 0);
    // The value does change here, from 1 to 0, but this style is stored without asking for a new
    // plot.
    EXPECT_EQ(InitsOf("DisplaySinglePointSymbols", PVvalT::InitInt(0)), 0);
    EXPECT_EQ(trace->SinglePointSymbols(), 0);
    trace->Set("FontSize", PVvalT::InitInt(5));
    // 5 less 9 would be negative, so the size stops at 0. The same step again leaves it at 0 and
    // still makes a request, unlike the styles above.
    EXPECT_EQ(InitsOf("FontSizeSmaller", PVvalT::InitInt(9)), 1);
    EXPECT_EQ(trace->FontSize(), 0);
    EXPECT_EQ(InitsOf("FontSizeSmaller", PVvalT::InitInt(9)), 1) << "always re-initialises";
    EXPECT_EQ(InitsOf("FontSizeLarger", PVvalT::InitInt(3)), 1);
    EXPECT_EQ(trace->FontSize(), 3);
}

TEST_F(RectTraceSet, SequencingFieldsStoreOnlyTheirOwnBits) {
    // All three order fields start at 1, so a setter that touched a neighbour's bits would show in
    // the whole word.
    trace->Set("AutoSequenceDisplayStatus", PVvalT::InitInt(0x1 | 0x10 | 0x100));
    trace->Set("LineColorAutoSequenceOrder", PVvalT::InitInt(7));
    EXPECT_EQ(trace->AutoSequenceFlags(), 0x3u | 0x10 | 0x100);
    EXPECT_EQ(trace->ColourOrder(), 3);
    trace->Set("LineTypeAutoSequenceOrder", PVvalT::InitInt(2));
    // An order of 0 is stored as 3, just as 7 was for the colour. The field goes from 0x100 to
    // 0x300.
    trace->Set("SymbolTypeAutoSequenceOrder", PVvalT::InitInt(0));
    EXPECT_EQ(trace->AutoSequenceFlags(), 0x3u | 0x20 | 0x300);
    trace->Set("LineColorAutoSequence", PVvalT::InitInt(1));
    trace->Set("SymbolTypeAutoSequence", PVvalT::InitInt(1));
    // Switching the symbol on and off again must leave no bit behind; the word then differs from
    // the last one only by the colour switch 0x8.
    trace->Set("SymbolTypeAutoSequence", PVvalT::InitInt(0));
    EXPECT_EQ(trace->AutoSequenceFlags(), 0x3u | 0x8 | 0x20 | 0x300);
    EXPECT_EQ(trace->IsAutoSequenced(1), 1);
    EXPECT_EQ(trace->IsAutoSequenced(3), 0);
    // Only colour is switched on at this point: 1 asks about colour, 3 about the symbol, and 9
    // answers 1 although only that one switch is set.
    EXPECT_EQ(trace->IsAutoSequenced(9), 1);
    trace->Set("AutoSequenceNumberBuckets", PVvalT::InitInt(5));
    // Setting the bucket count or the sweep name also raises a mark in the sequencing word, so the
    // word can change without any sequencing field being set.
    EXPECT_TRUE(trace->AutoSequenceFlags() & PVrectTraceC::kBucketsStaleE);
    trace->Set("AutoSequenceIndependentSweepName", PVvalT::InitChars("R"));
    EXPECT_TRUE(trace->AutoSequenceFlags() & PVrectTraceC::kBucketSweepPendingE);
    EXPECT_EQ(trace->SequenceSweepName(), StringC("R"));
}

TEST_F(RectTraceSet, FormatTakesATypeOrAName) {
    trace->Set("Format", PVvalT::InitInt(pvsFormatScientific));
    EXPECT_EQ(trace->NumberFormat().type, pvsFormatScientific);
    trace->Set("Format", PVvalT::InitChars("pvsFormatEngineering"));
    EXPECT_EQ(trace->NumberFormat().type, pvsFormatEngineering);
    // An unknown name leaves the format as it was, here the engineering one from the step before.
    trace->Set("Format", PVvalT::InitChars("no such format"));
    EXPECT_EQ(trace->NumberFormat().type, pvsFormatEngineering);
}

TEST_F(RectTraceSet, TuneTraceMarkAndViewCachesOfSymbolChanges) {
    EXPECT_EQ(trace->Set("UnselectOptimizationTuneTrace", PVvalT::Null()), 0);
    // The set answers 0 for a trace that is not dimmed and 1 once this flag is on.
    trace->SetTraceFlags(PVtraceC::kDimmedE);
    EXPECT_EQ(trace->Set("UnselectOptimizationTuneTrace", PVvalT::Null()), 1);
    // Must come before the cache is made: the new trace has spacing 1, so this is a change, and a
    // changed spacing empties the view caches.
    trace->Set("SymbolsSpacing", PVvalT::InitInt(10));
    trace->NewViewCache(nullptr, 0, 3);
    trace->Set("SymbolsSpacing", PVvalT::InitInt(10));
    EXPECT_EQ(trace->ViewCaches().size(), 1u) << "an unchanged spacing keeps the cache";
    trace->Set("SymbolsSpacing", PVvalT::InitInt(50));
    EXPECT_TRUE(trace->ViewCaches().empty());
}

} // namespace
