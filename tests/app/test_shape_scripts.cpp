// Shapes as scripts make and save them: get_new of each kind on a page puts the shape on top, a script
// builds a polyline and a polygon vertex by vertex, and the kid script of a page saved in mode 8 or 6 and
// run again rebuilds the same objects, whose script is the same text.
#include "../model/ObjectWorld.h"

#include "model/CallContextT.h"
#include "model/TransactionC.h"
#include "view/CircleC.h"
#include "view/PVpageC.h"
#include "view/PVshapeKinds.h"
#include "view/PolygonC.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

namespace {

// A root with one page, the factory knowing the shapes.
class ShapeScripts : public ObjectWorld {
protected:
    PVpageC* page = nullptr;

    // The kinds are registered before any script runs, because get_new finds them through the
    // factory. The script variables page and s stay declared for the later Run calls of a test.
    void SetUp() override {
        ObjectWorld::SetUp();
        pvs_register_shape_kinds();
        page = AddPage();
        Run("decl page, s; page = get_first(get_pvs(), \"Kid\");");
    }

    // A page added later follows the first among the root's kids, so scripts reach it with
    // get_next.
    PVpageC* AddPage() {
        auto* p = new PVpageC;
        EXPECT_FALSE(root->AddKid(p).IsEmpty());
        return p;
    }

    // The page's kid script in a snapshot mode, written for the variable "pageId".
    static std::string KidScript(PVgocC* on, int32_t mode) {
        // The mode travels in the context attached to the argument, not in the argument's text.
        // The context is a local object, so it has to stay in scope until Get returns.
        CallContextT context;
        context.operation = mode;
        PVvalT arg = PVvalT::InitChars("pageId");
        arg.SetContext(&context);
        PVvalT out;
        EXPECT_EQ(on->Get("KidSnapshot", out, arg), 1);
        return out.AsString().str();
    }

    // Runs a kid script on the page behind the ZSL expression, as a document's text is run.
    void RunOn(const std::string& pageExpression, const std::string& script) {
        // The saved text uses pageId, goId0 and plyPtId without declaring them. The wrapper
        // supplies the first as its parameter and declares the others.
        Run("defun restore(pageId) {\ndecl goId0, plyPtId;\n" + script + "}");
        Run("restore(" + pageExpression + ");");
    }

    // One shape of each kind with properties away from their defaults.
    void BuildShapes() {
        // The polyline and the polygon get UpdateBBox after their last vertex, so that their boxes
        // take in all the points.
        Run("s = get_new(page, \"Box\"); set(s, \"Right\", 40); set(s, \"Bottom\", 30); set(s, \"Left\", 20);"
            "set(s, \"FillColor\", 3); set(s, \"FillPattern\", -2); set(s, \"Name\", \"box\");"
            "s = get_new(page, \"Line\"); set(s, \"Start\", 0); set(s, \"EndX\", 300); set(s, \"EndY\", 40);"
            "set(s, \"LineWidth\", 2); set(s, \"LineColor\", 4);"
            "s = get_new(page, \"Circle\"); set(s, \"Right\", 45); set(s, \"Bottom\", 45); set(s, "
            "\"Radius\", 22);"
            "set(s, \"Zrot\", 0.5);"
            "s = get_new(page, \"Arc\"); set(s, \"Right\", 60); set(s, \"Bottom\", 60); set(s, \"CenterX\", "
            "30);"
            "set(s, \"CenterY\", 30); set(s, \"StartX\", 60); set(s, \"StartY\", 30); set(s, \"Angle\", "
            "1.25);"
            "set(s, \"Radius\", 30);"
            "s = get_new(page, \"Polyline\"); get_new(s, \"Point\", 0, 0); get_new(s, \"Point\", 100, 0);"
            "get_new(s, \"Point\", 100, 100); set(s, \"UpdateBBox\", 0);"
            "s = get_new(page, \"Polygon\"); get_new(s, \"Point\", 0, 0); get_new(s, \"Point\", 50, 0);"
            "get_new(s, \"Point\", 0, 50); set(s, \"FillColor\", 6); set(s, \"UpdateBBox\", 0);");
    }

    // Fixed uids, so the text can be compared with a golden one.
    void NumberShapes() {
        // Numbers the kids in order, so the six shapes of BuildShapes get 1001 to 1006. Call it
        // after the shapes are made and before the text is taken.
        Run("decl n; n = 1001; s = get_first(page, \"Kid\");"
            "while (s) { set(s, \"Uid\", n); n = n + 1; s = get_next(s); }");
    }

    // A file that cannot be opened reads as empty text, which then fails the comparison with the
    // saved script.
    static std::string Fixture(const char* name) {
        std::ifstream in(std::string(PVS_FIXTURES) + "/shapes/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lists the run-time class of each kid in drawing order. The names are fit only for comparing
    // two pages within one run.
    static std::vector<std::string> KidClasses(PVgocC* on) {
        std::vector<std::string> out;
        for (const GOdrawC& entry : on->DrawList())
            out.push_back(typeid(*entry.Kid()).name());
        return out;
    }
};

} // namespace

// Box and Arc share type id 2, so the id alone does not tell the kinds apart; the Type text does.
TEST_F(ShapeScripts, GetNewPutsEachKindOnTop) {
    struct CaseT {
        const char* kind;
        const char* type;
        int32_t typeId;
    } const cases[] = {{"Box", "Box", 2},           {"Line", "Line", 1},       {"Circle", "Circle", 7},
                       {"Polyline", "Polyline", 5}, {"Polygon", "Polygon", 6}, {"Arc", "Arc", 2}};
    for (const CaseT& c : cases) {
        Run(std::string("s = get_new(page, \"") + c.kind + "\");");
        PVbaseC* made = ObjectOf("s");
        ASSERT_NE(made, nullptr) << c.kind;
        EXPECT_EQ(page->DrawList().back().Kid(), made) << c.kind << " is drawn last, on top";
        EXPECT_EQ(Eval("get(s, \"Type\")").AsString(), StringC(c.type));
        EXPECT_EQ(Eval("get(s, \"TypeID\")").AsInt(), c.typeId);
    }
    Run("s = get_new(page, \"Group\");");
    EXPECT_EQ(ObjectOf("s")->GoTypeId(), 22);
    // Names that are no kind of the factory make nothing.
    for (const char* kind : {"Axis", "Page", "NoSuchKind", "Template"})
        EXPECT_TRUE(Eval(std::string("is_null(get_new(page, \"") + kind + "\"))").IsInt(1)) << kind;
    // Six shapes and the group. The four names that made nothing must not have left a kid behind.
    EXPECT_EQ(page->CountKids(), 7);
}

TEST_F(ShapeScripts, ContainerThatRefusesTheKindGetsNothing) {
    auto* boxesOnly = new PVgocC;
    // The mask has one bit for each type id. Bit 2 lets in the box, whose id is 2, and keeps out
    // the line, whose id is 1.
    boxesOnly->SetKidMask(1u << 2, 0);
    root->AddKid(boxesOnly);
    Run("decl only; only = get_next(get_first(get_pvs(), \"Kid\"));");
    ASSERT_EQ(ObjectOf("only"), boxesOnly);
    // The refused line is released, and no handle comes back for it.
    EXPECT_TRUE(Eval("is_null(get_new(only, \"Line\"))").IsInt(1));
    EXPECT_EQ(boxesOnly->CountKids(), 0);
    EXPECT_FALSE(Eval("is_null(get_new(only, \"Box\"))").IsInt(1));
    EXPECT_EQ(boxesOnly->CountKids(), 1);
}

// The vertices come in three ways: coordinates set afterwards, coordinates given to get_new, and
// the short kind name "Pt".
TEST_F(ShapeScripts, AScriptBuildsAPolylineAndAPolygonVertexByVertex) {
    Run("decl pl, pg, v;"
        "pl = get_new(page, \"Polyline\");"
        "v = get_new(pl, \"Point\"); set(v, \"X\", 10); set(v, \"Y\", 20);"
        "v = get_new(pl, \"Point\", 110, 20);"
        "v = get_new(pl, \"Pt\"); set(v, \"X\", 110); set(v, \"Y\", 120);"
        "set(pl, \"UpdateBBox\", 0);"
        "pg = get_new(page, \"Polygon\");"
        "v = get_new(pg, \"Point\", 0, 0); v = get_new(pg, \"Point\", 100, 0); v = get_new(pg, \"Point\", 0, "
        "100);"
        "set(pg, \"UpdateBBox\", 0);");
    auto* pl = dynamic_cast<PolylineC*>(ObjectOf("pl"));
    auto* pg = dynamic_cast<PolygonC*>(ObjectOf("pg"));
    ASSERT_NE(pl, nullptr);
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(pl->Vertices(), (std::vector<PVpointT>{{10, 20}, {110, 20}, {110, 120}}));
    // The rectangle is given as top, left, bottom, right: y runs from 20 to 120 and x from 10 to
    // 110.
    EXPECT_EQ(pl->GetBbox(), PVrectT::Init(20, 10, 120, 110));
    EXPECT_EQ(Eval("get(get_next(get_first(pl, \"Point\")), \"X\")").AsInt(), 110);
    // With three vertices, the third get_next runs off the end and gives null.
    EXPECT_TRUE(Eval("is_null(get_next(get_next(get_next(get_first(pl, \"Point\")))))").IsInt(1));
    // The triangle's slanted side is x + y = 100. The point (20, 20) adds up to 40 and lies
    // inside, while (80, 80) adds up to 160 and lies outside.
    EXPECT_EQ(pg->PointInPolygon({20, 20}), PVgocC::kHitInside);
    EXPECT_EQ(pg->PointInPolygon({80, 80}), 0);
    EXPECT_EQ(page->DrawList().back().Kid(), pg);
}

// Mode 8 writes get_new calls, so its script can fill an empty page. The round trip is checked by
// class, by mode 8 text and by mode 6 text.
TEST_F(ShapeScripts, SavedInMode8AndRunAgainGivesTheSameObjectsAndText) {
    BuildShapes();
    const std::string saved = KidScript(page, PVgocC::ModeSaveE);
    ASSERT_NE(saved.find("get_new(pageId, \"Arc\")"), std::string::npos) << saved;
    PVpageC* other = AddPage();
    RunOn("get_next(get_first(get_pvs(), \"Kid\"))", saved);
    EXPECT_EQ(KidClasses(other), KidClasses(page)) << "each shape comes back as its own class";
    EXPECT_EQ(KidScript(other, PVgocC::ModeSaveE), saved);
    EXPECT_EQ(KidScript(other, 6), KidScript(page, 6));
}

// Mode 6 writes no get_new, so its script needs a page that already holds the same kids in the
// same order. That is why it runs on the original page and not on a new one.
TEST_F(ShapeScripts, SavedInMode6AndRunOnMovedObjectsRestoresThem) {
    BuildShapes();
    const std::string walk = KidScript(page, 6);
    ASSERT_EQ(walk.find("get_new"), std::string::npos) << "mode 6 finds existing objects";
    const std::string before = KidScript(page, PVgocC::ModeSaveE);
    Run("s = get_first(page, \"Kid\");"
        "while (s) { set(s, \"MoveWholeObject\", list(7, 9)); set(s, \"LineColor\", 12); s = get_next(s); }");
    // Shows that the move and the new colour do appear in the script; without this the restore
    // below would prove nothing.
    EXPECT_NE(KidScript(page, 6), walk);
    RunOn("page", walk);
    EXPECT_EQ(KidScript(page, 6), walk);
    EXPECT_EQ(KidScript(page, PVgocC::ModeSaveE), before);
}

TEST_F(ShapeScripts, CreationJoinsTheOpenTransactionWhenAsked) {
    // Two settings are needed: the page must own a transaction history, and GetNewXaction must ask
    // for creations to be recorded in it.
    Run("set(page, \"IsXactionOwner\", 1); set(page, \"GetNewXaction\", 1);");
    ASSERT_NE(page->Xaction(), nullptr);
    page->Xaction()->Begin("insert");
    Run("s = get_new(page, \"Box\");");
    page->Xaction()->End("insert");
    ASSERT_FALSE(page->Xaction()->UndoHistory().empty());
    // The newest transaction is at the front of the history.
    const XactionIDC& done = page->Xaction()->UndoHistory().front();
    ASSERT_EQ(done.Records().size(), 1u);
    EXPECT_EQ(done.Records()[0].Object().GetObject(), ObjectOf("s"));
    // Without the state bit nothing is recorded.
    Run("set(page, \"GetNewXaction\", 0);");
    page->Xaction()->Begin("quiet");
    Run("s = get_new(page, \"Line\");");
    page->Xaction()->End("quiet");
    // The quiet transaction enters the history too, but with no records. The front entry seen
    // before held one.
    EXPECT_TRUE(page->Xaction()->UndoHistory().front().Records().empty());
}

TEST_F(ShapeScripts, TemplateRequestRunsTheFile) {
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string path = ::testing::TempDir() + "shape_template_" + std::to_string(getpid()) + ".zsl";
    {
        // The stream lives in its own block, so the text is written out and the file closed before
        // the script reads it.
        std::ofstream out(path);
        out << "set(get_first(get_pvs(), \"Kid\"), \"Name\", \"from template\");\n";
    }
    Run("s = get_new(page, \"Template\", \"" + path + "\");");
    // The file is run as a script and names the page itself. The request adds no object, so the
    // page stays empty.
    EXPECT_EQ(page->Name(), StringC("from template"));
    EXPECT_EQ(page->CountKids(), 0);
    std::remove(path.c_str());
}

TEST_F(ShapeScripts, SavedTextOfEveryShapeMatchesTheGoldenText) {
    BuildShapes();
    // Needed before the text is taken: the golden files hold fixed uids.
    NumberShapes();
    EXPECT_EQ(KidScript(page, PVgocC::ModeSaveE), Fixture("shapes_mode8.txt"));
    EXPECT_EQ(KidScript(page, 6), Fixture("shapes_mode6.txt"));
}
