// A picture made by a script, saved with its page in a document snapshot and run again comes back as a
// picture with its image.
#include "../model/ObjectWorld.h"

#include "model/CallContextT.h"
#include "view/PVpageC.h"
#include "view/PVpictureC.h"
#include "view/PVshapeKinds.h"

#include <string>

namespace {

// Copies a picture between two pages by way of script text. The fixture gives the script variables
// page and other one page each; the test fills the first, reads its KidSnapshot and runs that text
// against the second.
class PictureScripts : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        pvs_register_shape_kinds();
        for (int i = 0; i < 2; ++i) {
            pages[i] = new PVpageC;
            ASSERT_FALSE(root->AddKid(pages[i]).IsEmpty());
        }
        // The test relies on page being pages[0] and other being pages[1], the order they were
        // added in.
        Run("decl page, other, s; page = get_first(get_pvs(), \"Kid\"); other = get_next(page);");
    }
    PVpageC* pages[2] = {};
};

} // namespace

TEST_F(PictureScripts, SavedPictureComesBackWithItsImage) {
    const std::string image = std::string(PVS_FIXTURES) + "/m7/wide_40x20.png";
    Run("s = get_new(page, \"Picture\"); set(s, \"ImageName\", \"" + image +
        "\"); set(s, \"Right\", 80); set(s, \"Bottom\", 40);");
    ASSERT_EQ(pages[0]->CountKids(), 1);

    CallContextT context;
    context.operation = 8;
    // This string turns up in the snapshot as the page argument of get_new, so it must match the
    // parameter name of restore below.
    PVvalT arg = PVvalT::InitChars("pageId");
    arg.SetContext(&context);
    PVvalT script;
    ASSERT_EQ(pages[0]->Get("KidSnapshot", script, arg), 1);
    EXPECT_NE(script.AsString().str().find("get_new(pageId, \"Picture\")"), std::string::npos);

    Run("defun restore(pageId) {\ndecl goId0;\n" + script.AsString().str() + "}");
    Run("restore(other);");
    ASSERT_EQ(pages[1]->CountKids(), 1);
    auto* back = dynamic_cast<PVpictureC*>(pages[1]->DrawList().back().Kid());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ImageName(), StringC(image.c_str()));
    EXPECT_EQ(back->GetBbox().right, 80);
    ASSERT_NE(back->LoadPixmap(), nullptr);
    // The pixmap keeps the file's own 40x20 pixels, although the picture's Right is 80.
    EXPECT_EQ(back->LoadPixmap()->size(), QSize(40, 20));
}
