/*
 * Tests how named views replace one another by name, stay out of drawing and hit testing, and
 * write themselves as a script block. The fixture's page owner holds the views: Add puts one on
 * the first page and then names it, and Names reads the remaining names back through the owner.
 * The script test uses a view on no page, so its text depends only on the Uid, box and name set
 * there.
 */
#include "view/PVnamedViewC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A page owner whose first page holds named views.
class NamedViews : public ::testing::Test {
protected:
    PVpageOwnerC owner;
    PVnamedViewC* Add(const char* name) {
        auto* v = new PVnamedViewC;
        // The view joins the page before it is named, so the naming already happens among its
        // siblings. The returned pointer is only borrowed.
        EXPECT_FALSE(owner.Pages()[0]->AddKid(v).IsEmpty());
        EXPECT_EQ(v->Set("Name", PVvalT::InitChars(name)), 1);
        return v;
    }
    std::string Names() {
        PVvalT out;
        owner.Get("NamedViewNames", out);
        return out.AsString().str();
    }
};

} // namespace

TEST_F(NamedViews, RenamingToAnExistingNameDeletesTheOlderView) {
    PVnamedViewC* first = Add("zoomed");
    PVnamedViewC* second = Add("overview");
    EXPECT_FALSE(first->IsDeleted());

    EXPECT_EQ(second->Set("Name", PVvalT::InitChars("overview")), 1); // its own name: nothing goes
    EXPECT_FALSE(second->IsDeleted());
    EXPECT_FALSE(first->IsDeleted());

    EXPECT_EQ(second->Set("Name", PVvalT::InitChars("zoomed")), 1);
    // The replaced view is marked deleted but can still be read here, while the list of names no
    // longer shows it.
    EXPECT_TRUE(first->IsDeleted());
    EXPECT_FALSE(second->IsDeleted());
    EXPECT_EQ(Names(), "zoomed");
}

TEST_F(NamedViews, NeverDrawnHitOrSelected) {
    PVnamedViewC* v = Add("v");
    v->SetBbox(PVrectT::Init(0, 0, 100, 100));
    EXPECT_TRUE(v->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_TRUE(v->HasFlag(PVbaseC::FlagNotSelectableE));
    EXPECT_EQ(v->Draw(nullptr, nullptr), 1);
    EXPECT_EQ(v->Erase(nullptr, PVvalT::Null()), 1);
    PVviewC view;
    // The point lies inside the box set above, so the miss comes from the kind of object and not
    // from its place.
    EXPECT_EQ(v->HitTestPt(PVpointT::Init(50, 50), &view, 0), 0);
    EXPECT_EQ(v->GetHitArea(0), -1e20);
    IterIdC it;
    EXPECT_FALSE(v->IsInside(PVpointT::Init(50, 50), it, 0));
    EXPECT_EQ(v->GoTypeId(), 37);
    EXPECT_EQ(v->TypeName(), StringC("NamedView"));

    PVgocC* out = nullptr;
    ASSERT_EQ(v->Copy(out, nullptr), 1);
    std::unique_ptr<PVgocC> copy(out);
    // The copy takes over neither the name nor the box.
    EXPECT_EQ(copy->Name(), StringC(""));
    EXPECT_EQ(copy->GetBbox().right, 0);
}

TEST(PVnamedViewC, ScriptBlock) {
    PVnamedViewC v;
    v.SetUidValue(7);
    v.SetBbox(PVrectT::Init(10, 20, 30, 40));
    v.SetName("a \"b\"");
    PVvalT out;
    ASSERT_EQ(v.Get("SelfSnapshot", out), 1);
    EXPECT_EQ(out.AsString().str(), "\tif (goId != NULL)\n\t{\n// NamedView Object:\n"
                                    "\t\tset(goId, \"Name\", \"a \\\"b\\\"\");\n"
                                    "\t\tset(goId, \"Uid\", 7);\n"
                                    "\t\tset(goId, \"Right\", 40);\n"
                                    "\t\tset(goId, \"Bottom\", 30);\n"
                                    "\t\tset(goId, \"Left\", 20);\n"
                                    "\t\tset(goId, \"Top\", 10);\n\t}\n");
    // The extra argument replaces goId as the variable name in the script.
    ASSERT_EQ(v.Get("SelfSnapshot", out, PVvalT::InitChars("nv")), 1);
    EXPECT_EQ(out.AsString().str().rfind("\tif (nv != NULL)", 0), 0u);
    // A long name is written whole.
    v.SetName(std::string(5000, 'x'));
    ASSERT_EQ(v.Get("SelfSnapshot", out), 1);
    EXPECT_NE(out.AsString().str().find(std::string(5000, 'x')), std::string::npos);
    PVvalT kids;
    EXPECT_EQ(v.Get("KidSnapshot", kids), 0);
    EXPECT_TRUE(kids.IsNull());
}
