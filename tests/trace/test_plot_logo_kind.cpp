// The plot logo itself on a rectangular plot of a document: a picture of its own image without frame,
// whose delete and undelete are undoable switches of its plot; the document's switch hides every logo
// and keeps it from being highlighted; container deletes pass it by.
#include "PlotRunWorld.h"

#include "model/XactionIDC.h"
#include "model/pvsZslIdType.h"
#include "plot/PVplotLogoC.h"

#include <string>

namespace {

// Each test reaches one logo in two ways: C++ calls on the logo pointer, and ZSL texts on the
// script variable lg, which SetUp binds to the same object. Hiding is checked at two places, the
// plot's stored field through PlotSwitch and the logo's invisible flag through Shown.
class PlotLogoKind : public plotrun::PlotRunWorld {
protected:
    PVplotLogoC* logo = nullptr;

    void SetUp() override {
        PlotRunWorld::SetUp();
        // The maker goes in before the first draw, so that the plot has a logo to hand out when
        // PlotLogo is asked below.
        LcsC::InstallLogoMaker(PVplotLogoC::Make);
        DrawOnce();
        logo = dynamic_cast<PVplotLogoC*>(plot->PlotLogo());
        ASSERT_NE(logo, nullptr);
        // The undo and redo texts run with the logo bound to "lg".
        IterIdC h;
        ASSERT_TRUE(plot->GetIterOn(h, StringC("Kid"), logo));
        // The test owns both the handle value and the call's result and frees each; lg keeps the
        // binding for the scripts that follow.
        AvalT* handle = pvs_make_zsl_id_value(h);
        Run("decl lg; defun pvs_test_bind_logo(h) { lg = h; }");
        aval_free_value(Call("pvs_test_bind_logo", {handle}));
        aval_free_value(handle);
    }
    void TearDown() override {
        // Clears the script's handle while the plot still exists, before the base class tears
        // down.
        Run("lg = NULL;");
        LcsC::InstallLogoMaker(nullptr);
        PlotRunWorld::TearDown();
    }
    int32_t PlotSwitch() { return plot->Fields().plotLogoHidden; }
    // Draws first and then reads the flag, so a switch changed just before is judged by its effect
    // on a draw.
    bool Shown() {
        DrawOnce();
        return !logo->HasFlag(PVbaseC::FlagInvisibleE);
    }
    // The value "lg" is the name the undo and redo texts use for their object, so they can be run
    // as they stand. Without a record in aux, an empty one is returned.
    XactionIDC Command(const char* name) {
        PVvalT aux;
        EXPECT_EQ(logo->Set(name, PVvalT::Null(), PVvalT::InitChars("lg"), &aux), 1) << name;
        return aux.XactionPtr() ? *aux.XactionPtr() : XactionIDC();
    }
};

} // namespace

TEST_F(PlotLogoKind, APictureOfItsOwnImageWithoutFrame) {
    EXPECT_EQ(logo->GoTypeId(), 40);
    EXPECT_EQ(logo->TypeName().str(), "PlotLogo");
    EXPECT_EQ(logo->ImageName().str(), "XOL_darker");
    EXPECT_FALSE(logo->DrawRectangle());
    // All five bits, 11 to 15, must be set; a plain nonzero test would pass with one.
    EXPECT_TRUE((logo->Flags() & 0xF800) == 0xF800);
    EXPECT_NE(logo->LoadPixmap(), nullptr) << "the default image is there to draw";
    EXPECT_TRUE(Shown());
}

TEST_F(PlotLogoKind, DeleteUndoRedo) {
    const XactionIDC record = Command("Delete");
    EXPECT_EQ(record.UndoScript().AsString().str(), "set(lg,\"PlotLogoHideOnOff\",0);");
    EXPECT_EQ(record.RedoScript().AsString().str(), "set(lg,\"PlotLogoHideOnOff\",1);");
    EXPECT_EQ(record.Object().GetObject(), logo);
    EXPECT_EQ(PlotSwitch(), 1);
    EXPECT_FALSE(Shown());
    Run(record.UndoScript().AsString().str().c_str());
    EXPECT_EQ(PlotSwitch(), 0);
    EXPECT_TRUE(Shown());
    Run(record.RedoScript().AsString().str().c_str());
    EXPECT_EQ(PlotSwitch(), 1);
    EXPECT_FALSE(Shown());
}

TEST_F(PlotLogoKind, UndeleteAfterDeleteSetsTheSwitchBack) {
    Command("Delete");
    const XactionIDC record = Command("Undelete");
    EXPECT_EQ(PlotSwitch(), 0);
    EXPECT_TRUE(Shown());
    // Undoing the undelete hides again; its redo sets 0 again.
    EXPECT_EQ(record.UndoScript().AsString().str(), "set(lg,\"PlotLogoHideOnOff\",1);");
    EXPECT_EQ(record.RedoScript().AsString().str(), "set(lg,\"PlotLogoHideOnOff\",0);");
    Run(record.UndoScript().AsString().str().c_str());
    EXPECT_EQ(PlotSwitch(), 1);
    Run(record.RedoScript().AsString().str().c_str());
    EXPECT_EQ(PlotSwitch(), 0);
}

TEST_F(PlotLogoKind, TheDocumentHidesEveryLogoAndNoneIsHighlighted) {
    Run("set(pvoId, \"PlotLogoHideOnOff\", 1);");
    // The plot's own switch stays 0 although the logo is hidden, so the document's switch acts
    // apart from it.
    EXPECT_EQ(PlotSwitch(), 0);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(logo->IsShown());
    EXPECT_EQ(logo->Highlite(nullptr, PVvalT::Null()), 0);
    EXPECT_EQ(logo->Set("Highlite", PVvalT::InitInt(1)), 0);
    EXPECT_FALSE(logo->HasFlag(PVbaseC::FlagHighlightedE));
    Run("set(pvoId, \"PlotLogoHideOnOff\", 0);");
    EXPECT_TRUE(Shown());
}

TEST_F(PlotLogoKind, ContainerDeletesChangeNothing) {
    const int32_t flags = logo->Flags();
    const PVrectT box = logo->GetBbox();
    for (const char* name : {"ContainerDelete", "ContainerUndelete"}) {
        PVvalT aux;
        EXPECT_EQ(logo->Set(name, PVvalT::InitInt(1), PVvalT::Null(), &aux), 1) << name;
        // Both commands are compared with the state taken before the loop, so a change made by the
        // delete shows even if the undelete would reverse it.
        EXPECT_EQ(logo->Flags(), flags) << name;
        EXPECT_EQ(logo->GetBbox(), box) << name;
        EXPECT_EQ(PlotSwitch(), 0) << name;
        EXPECT_EQ(aux.XactionPtr(), nullptr) << name;
    }
}
