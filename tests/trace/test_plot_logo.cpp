// The plot logo hooks that a logo kind plugs into, shown with a stand-in logo on a rectangular plot of a
// document: the installed maker's object becomes the plot's own kid, sits left of the data area, draws
// with the plot, hides when the plot or the document says so, takes part in the plot's deletes only as
// the plot tells it, and a copied plot keeps one logo.
#include "PlotRunWorld.h"

#include "model/GoTables.h"
#include "model/PVdefaultsI.h"

#include <string>
#include <vector>

namespace {

// What a logo kind must do for the plot: be of GO type 40, copy itself, and answer the commands the plot
// passes on.
class LogoStandInC : public GraphObjC {
public:
    LogoStandInC() {
        SetGoTypeId(LcsC::kGoTypePlotLogo);
        SetTypeName(GoTypeName(LcsC::kGoTypePlotLogo));
    }
    int Copy(PVgocC*& out, CallContextT*) override {
        out = new LogoStandInC(*this);
        return 1;
    }
    int Draw(PVviewC* view, CallContextT* context) override {
        if (!HasFlag(FlagInvisibleE)) ++draws;
        return GraphObjC::Draw(view, context);
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        commands.push_back(name.str());
        if (name == "ContainerDelete" || name == "ContainerUndelete") return 1;
        return GraphObjC::Set(name, value, arg, aux);
    }
    int draws = 0;
    std::vector<std::string> commands;
};

GraphObjC* makeLogo() {
    return new LogoStandInC;
}

class PlotLogo : public plotrun::PlotRunWorld {
protected:
    void SetUp() override {
        PlotRunWorld::SetUp();
        LcsC::InstallLogoMaker(makeLogo);
    }
    void TearDown() override {
        LcsC::InstallLogoMaker(nullptr);
        PlotRunWorld::TearDown();
    }
    static LogoStandInC* LogoOf(LcsC* plot) { return dynamic_cast<LogoStandInC*>(plot->PlotLogo()); }
    static int LogoKids(LcsC* plot) {
        int n = 0;
        if (plot->Kids())
            for (const auto& slot : *plot->Kids())
                if (slot->IsLive() && slot->GetTarget()->GoTypeId() == LcsC::kGoTypePlotLogo) ++n;
        return n;
    }
    static bool Has(const LogoStandInC* logo, const char* command) {
        for (const std::string& c : logo->commands)
            if (c == command) return true;
        return false;
    }
};

} // namespace

TEST_F(PlotLogo, TheMakersLogoIsPlacedDrawnAndHidden) {
    DrawOnce();
    LogoStandInC* logo = LogoOf(plot);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetOwner(), plot);
    EXPECT_EQ(LogoKids(plot), 1);
    EXPECT_FALSE(logo->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_GT(logo->draws, 0);
    // Its box: the logo defaults' size at the plot's own position for it, left of the data area.
    const PVrectT box = logo->GetBbox();
    EXPECT_EQ(box.top, plot->GetBbox().top + plot->Fields().topMargin);
    EXPECT_EQ(box.right - box.left, pvs_get_default(LcsC::kGoTypePlotLogo, "PlotLogoWidth").AsInt());
    EXPECT_EQ(box.bottom - box.top, pvs_get_default(LcsC::kGoTypePlotLogo, "PlotLogoHeight").AsInt());
    EXPECT_LE(box.right, plot->GetBbox().left + plot->Fields().leftMargin);
    // Placed without a view to lay the axis labels out in, the logo stays where it is.
    int32_t x = 0, y = 0;
    EXPECT_FALSE(plot->GetPlotLogoPosition(nullptr, x, y));
    plot->PlacePlotLogo(nullptr, nullptr);
    EXPECT_EQ(logo->GetBbox(), box);

    // The document hides every logo; showing them again brings the same one back.
    Run("set(pvoId, \"PlotLogoHideOnOff\", 1);");
    DrawOnce();
    EXPECT_TRUE(logo->HasFlag(PVbaseC::FlagInvisibleE));
    Run("set(pvoId, \"PlotLogoHideOnOff\", 0);");
    DrawOnce();
    EXPECT_EQ(LogoOf(plot), logo);
    EXPECT_FALSE(logo->HasFlag(PVbaseC::FlagInvisibleE));
    // So does the plot's own switch.
    Run("set(g, \"PlotLogoHideOnOff\", 1);");
    DrawOnce();
    EXPECT_TRUE(logo->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_EQ(LogoKids(plot), 1);
}

TEST_F(PlotLogo, DeletesReachTheLogoAsContainerCommandsAndACopyKeepsOneLogo) {
    DrawOnce();
    LogoStandInC* logo = LogoOf(plot);
    ASSERT_NE(logo, nullptr);
    plot->Set("Delete", PVvalT::Null());
    plot->Set("Undelete", PVvalT::Null());
    plot->Set("Invisible", PVvalT::InitInt(0));
    EXPECT_TRUE(Has(logo, "ContainerDelete"));
    EXPECT_TRUE(Has(logo, "ContainerUndelete"));
    EXPECT_TRUE(Has(logo, "Invisible"));

    PVgocC* made = nullptr;
    ASSERT_EQ(plot->Copy(made, nullptr), 1);
    auto* copy = dynamic_cast<RcsC*>(made);
    ASSERT_NE(copy, nullptr);
    PVpageC* page = doc->PageOwner()->Pages().at(0);
    ASSERT_FALSE(page->AddKid(copy).IsEmpty());
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 400, 300),
                                                 gplot_close);
    ASSERT_TRUE(dev);
    gplot_set_world(dev.get(), 0, 300, 400, 0);
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev.get();
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    view.SetDevice(holder);
    copy->Draw(&view, nullptr);
    ASSERT_NE(copy->PlotLogo(), nullptr);
    EXPECT_NE(copy->PlotLogo(), logo);
    EXPECT_EQ(LogoKids(copy), 1);
}
