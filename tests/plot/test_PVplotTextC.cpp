// The plot title: empty markers, the hidden auto-plot prefix, re-layout requests and copies.
#include "plot/PVplotTextC.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the plot: counts the layout requests its title sends.
class InitRecorder : public GraphObjC {
public:
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == "InitPlot") {
            ++inits;
            lastValue = value.AsInt();
            return 1;
        }
        return GraphObjC::Set(name, value, arg, aux);
    }
    int inits = 0;
    int32_t lastValue = 0;
};

class PlotTitle : public ::testing::Test {
protected:
    void SetUp() override { title.SetApplicationOwner(&plot); }
    StringC Stored() {
        PVvalT v;
        title.TextC::Get("String", v);
        return v.AsString();
    }
    InitRecorder plot;
    PVplotTextC title;
};

TEST_F(PlotTitle, NewTitleIsEmptyAndFixed) {
    EXPECT_EQ(title.EmptyMarker(), PVplotTextC::kNewEmpty);
    EXPECT_EQ(title.GoTypeId(), 29);
    EXPECT_EQ(title.GetBbox(), PVrectT::Init(-10000, -10000, -10000, -10000));
}

TEST_F(PlotTitle, EmptyTextAsksForLayoutOnlyWhenItEmptiesTheTitle) {
    EXPECT_EQ(title.Set("String", PVvalT::InitString("")), 1);
    EXPECT_EQ(plot.inits, 0);
    EXPECT_EQ(title.EmptyMarker(), PVplotTextC::kClearedEmpty);
    title.Set("String", PVvalT::InitString("Gain"));
    EXPECT_EQ(title.EmptyMarker(), 0);
    EXPECT_EQ(title.Recentre(), 1);
    title.Set("String", PVvalT::InitString(""));
    EXPECT_EQ(plot.inits, 2);
    EXPECT_EQ(plot.lastValue, 10);
    title.Set("String", PVvalT::InitString(""));
    EXPECT_EQ(plot.inits, 2);
}

TEST_F(PlotTitle, FontChangesOnAnEmptyTitleNeedNoLayout) {
    EXPECT_EQ(title.Set("FontSize", PVvalT::InitInt(200)), 1);
    EXPECT_EQ(title.GetFontSize(), 200);
    EXPECT_EQ(plot.inits, 0);
    title.Set("String", PVvalT::InitString("Gain"));
    title.Set("FontSize", PVvalT::InitInt(180));
    EXPECT_EQ(plot.inits, 2);
}

TEST_F(PlotTitle, AutoPlotTitleStoresThePrefixAndShowsTheRest) {
    title.Set("IsAutoPlotObject", PVvalT::InitInt(1));
    title.Set("String", PVvalT::InitString("S21"));
    EXPECT_EQ(Stored().str(), "AutoPlot - S21");
    EXPECT_EQ(title.GetString().str(), "S21");
    PVvalT shown;
    ASSERT_EQ(title.Get("String", shown), 1);
    EXPECT_EQ(shown.AsString().str(), "S21");
    // The document keeps the full text, so reopening knows the title was made automatically.
    PVvalT snap;
    title.Get("SelfSnapshot", snap, PVvalT::InitString("t"));
    EXPECT_NE(snap.AsString().str().find("\"AutoPlot - S21\""), std::string::npos);

    PVgocC* out = nullptr;
    ASSERT_EQ(title.Copy(out, nullptr), 1);
    std::unique_ptr<PVplotTextC> copy(dynamic_cast<PVplotTextC*>(out));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->IsAutoPlot());
    EXPECT_EQ(copy->GetString().str(), "S21");
    PVvalT copied;
    copy->TextC::Get("String", copied);
    EXPECT_EQ(copied.AsString().str(), "S21");
    EXPECT_EQ(copy->EmptyMarker(), 0);
    EXPECT_EQ(copy->Flags() & 0xa000, 0xa000);
}

// What is drawn is what was measured and laid out: the hidden prefix is not drawn, else the title ran
// out of its box by the prefix's width (over a polar chart's circle, laid out for the shorter text).
class PlotTitleOnRecorder : public viewtest::ViewOnRecorder {};

TEST_F(PlotTitleOnRecorder, AnAutoPlotTitleDrawsOnlyWhatItShows) {
    InitRecorder plot;
    PVplotTextC title;
    title.SetApplicationOwner(&plot);
    title.Set("IsAutoPlotObject", PVvalT::InitInt(1));
    title.Set("String", PVvalT::InitString("Gamma"));
    title.Set("FontSize", PVvalT::InitInt(20));
    title.SetBbox(PVrectT::Init(100, 100, 130, 300));
    title.Draw(view.get(), nullptr);
    const std::vector<std::string> texts = calls("write_ascii_text_world");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"Gamma\""), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("AutoPlot"), std::string::npos) << texts[0];
}

TEST_F(PlotTitle, BecomingAutoPlotAddsThePrefix) {
    title.Set("String", PVvalT::InitString("Gain"));
    title.Set("IsAutoPlotObject", PVvalT::InitInt(1));
    EXPECT_EQ(Stored().str(), "AutoPlot - Gain");
    EXPECT_EQ(title.GetString().str(), "Gain");
    // Stopping keeps the stored text.
    title.Set("IsAutoPlotObject", PVvalT::InitInt(0));
    EXPECT_EQ(Stored().str(), "AutoPlot - Gain");
}

TEST_F(PlotTitle, CopyOfAnEmptyTitleIsMarkedEmpty) {
    PVplotTextC copy(title);
    EXPECT_EQ(copy.EmptyMarker(), PVplotTextC::kCopiedEmpty);
}

} // namespace
