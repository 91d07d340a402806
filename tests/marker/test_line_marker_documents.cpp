// Line markers in documents: saved with the line that carries them and made again, complete, when the
// file is read.
#include "../app/DocumentWorld.h"

#include "data/PVexpressC.h"
#include "marker/PVlineShapeMarkerC.h"
#include "marker/pvs_line_marker_kinds.h"
#include "view/LineC.h"
#include "view/PolygonC.h"

#include <string>
#include <vector>

using namespace documenttest;

namespace {

// Answers DrawResolution with 100 and hands other names on to readMode. The comma drops what
// SetInt returns, so the answer is true either way. The triangle's size follows from this number:
// 100 / 16 truncates to 6, which gives the box checked after the file is read.
bool readModeAndResolution(const char* name, PVvalT& out) {
    if (std::string(name) == "DrawResolution") return out.SetInt(100), true;
    return readMode(name, out);
}

class MarkerDocuments : public DocumentWorld {
protected:
    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_line_marker_kinds();
        // Set after the base SetUp, so that a reader installed there cannot replace this one.
        PVbaseC::SetGlobalDefaultReader(readModeAndResolution);
    }
    void TearDown() override {
        // The makers are static state; emptying them keeps this suite's registration from reaching
        // tests that run later.
        PVlineMarkerI::InstallMakers({});
        DocumentWorld::TearDown();
    }

    // Walks the pages and their kids in order, skipping pages without a kid list, and gives null
    // when no page carries a line.
    LineC* FirstLine() {
        for (PVpageC* page : doc->PageOwner()->Pages())
            if (page->Kids())
                for (const auto& slot : *page->Kids())
                    if (auto* line = dynamic_cast<LineC*>(slot->GetTarget())) return line;
        return nullptr;
    }
    std::vector<PVlineShapeMarkerC*> Markers(LineC* line) {
        std::vector<PVlineShapeMarkerC*> markers;
        if (line && line->Kids())
            for (const auto& slot : *line->Kids())
                if (auto* m = dynamic_cast<PVlineShapeMarkerC*>(slot->GetTarget())) markers.push_back(m);
        return markers;
    }
};

} // namespace

TEST_F(MarkerDocuments, MarkerOnALineComesBackFromTheSavedFile) {
    Run("decl q, l, m; set(pvoId, \"Name\", \"markers\"); q = get_first(pvoId, \"Page\"); set(q, \"Uid\", "
        "1001);"
        "l = get_new(q, \"Line\"); set(l, \"Uid\", 3001); set(l, \"StartX\", 0); set(l, \"StartY\", 0);"
        "set(l, \"EndX\", 100); set(l, \"EndY\", 0);"
        "m = get_new(l, \"Marker\", 50, 0);");
    LineC* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(Markers(line).size(), 1u);
    // Fixed uids keep the text the same from run to run.
    Markers(line)[0]->Set("Uid", PVvalT::InitInt(3002));
    ASSERT_NE(Markers(line)[0]->MarkerFields().viewBox, nullptr);
    Markers(line)[0]->MarkerFields().viewBox->Set("Uid", PVvalT::InitInt(3003));

    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "markers.pvs");
    EXPECT_EQ(withoutTimes(saved), readFile(std::string(PVS_FIXTURES) + "/document/line_marker_mode8.pvs"));
    EXPECT_TRUE(hasSaveFileShape(saved));

    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/markers.pvs").c_str()));
    // Looked up again, because the pointer taken before Fresh() belongs to the earlier document.
    line = FirstLine();
    ASSERT_NE(line, nullptr);
    const std::vector<PVlineShapeMarkerC*> markers = Markers(line);
    ASSERT_EQ(markers.size(), 1u);
    PVlineShapeMarkerC* marker = markers[0];
    auto* triangle = dynamic_cast<PolygonC*>(marker->Indicator());
    ASSERT_NE(triangle, nullptr);
    const PVrectT box = triangle->GetBbox();
    EXPECT_EQ((std::vector<int32_t>{box.top, box.left, box.bottom, box.right}),
              (std::vector<int32_t>{-6, 44, 0, 56}));
    ASSERT_NE(marker->MarkerFields().internalEquation, nullptr);
    // The marker sits halfway along a line of length 100: 50 * 50 / (100 * 100) = 0.25.
    EXPECT_EQ(marker->MarkerFields().internalEquation->Text().str(), "0.25");
    ASSERT_NE(marker->MarkerFields().viewBox, nullptr);
    EXPECT_EQ(marker->MarkerFields().viewBox->GetOwner(), line);
    // The marker and its view box: reading neither lost the box nor made a second one.
    EXPECT_EQ(line->CountKids(), 2);

    gMode = 8;
    // Saving what was read must give the first text again apart from the modified time, so a field
    // lost on reading shows here.
    EXPECT_EQ(withoutModifiedTime(Save("PVOSnapShot", "markers2.pvs")), withoutModifiedTime(saved));
}
