/*
 * Builds a dataset in a temporary directory, opens a copied document on it, and turns point
 * numbers of a drawn curve into page points that a test can aim the mouse at. SetUp goes in a
 * fixed order: import the raw file, let go of the dataset, set the transfer mode, link again, read
 * the document, find the plot and its two traces, and draw. The point helpers then work on the
 * first segment of the gain trace.
 */
#include "BandPassWorldTest.h"

#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"
#include "marker/PVtraceMarkerC.h"
#include "model/PVdefaultsI.h"
#include "plot/RcsC.h"
#include "trace/PVrectTraceC.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include <QDir>
#include <QFile>

void BandPassWorldTest::SetUp() {
    PlotDialogWorldTest::SetUp();
    // A static's initializer runs once in the life of the program, so the function libraries are
    // set up by the first test that uses this fixture and not again.
    static const bool functions = [] {
        genfunlib_init(1);
        amisc_initialize();
        return true;
    }();
    ASSERT_TRUE(functions);
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    const std::string data = dir.path().toStdString() + "/data/";
    QYdmParamsT params;
    params.flags = QYdmParamsT::WriteF;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, data + "rlc_bandpass.ds", params, &error);
    ASSERT_TRUE(dm) << error;
    DioFileEntryT entry;
    const std::string raw = std::string(PVS_FIXTURES) + "/plot/rlc_bandpass.raw";
    entry.name = raw;
    entry.kind = DioSpiceRawK;
    ASSERT_EQ(dio_read_data_dftool(&entry, dm.get()), DioOkE) << dio_error_message(&entry);
    // Gives up this writing handle before the document is read and opens the same dataset.
    dm.reset();
    const QString copy = dir.path() + "/bandpass.pvs";
    ASSERT_TRUE(QFile::copy(PVS_EXAMPLES "/bandpass.pvs", copy));
    // The document reads its data in this process.
    pvs_defaults()->SetGlobalDefault("DssTransferMode", PVvalT::InitInt(1));
    // The window's document linked to its data when it was made: it links again in this mode.
    ASSERT_NE(autil_perform("PVS_ZSL",
                            "pvoId = o; v = get(o, \"DatasetServer\");"
                            "set(v, \"DatasetDisconnect\", 0); set(v, \"DatasetReconnect\", 0); v = NULL;"),
              0);
    ASSERT_NE(autil_read_file("PVS_ZSL", copy.toStdString().c_str()), 0);
    // A failed cast sets plot back to null, so after the loop it is null unless a kid of the right
    // type ended the search. The first such kid is taken.
    for (PVgocC* kid : Kids())
        if ((plot = dynamic_cast<RcsC*>(kid))) break;
    ASSERT_TRUE(plot);
    IterIdC it;
    // The traces are told apart by their equation text, so a changed equation in the example
    // document leaves a pointer null and stops the setup below.
    for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
        auto* trace = dynamic_cast<PVrectTraceC*>(it.GetObject());
        if (trace && trace->EquationText() == "dB(v(out))") gain = trace;
        if (trace && trace->EquationText() == "phase(v(out))") phase = trace;
    }
    ASSERT_TRUE(gain && phase);
    Redraw();
    PVvalT link;
    // The check for an empty segment list comes before at(0). In the message, each comma
    // expression first fetches the property into link and then prints it.
    ASSERT_GT(gain->Segments().empty() ? 0 : gain->Segments().at(0)->Points().size(), 10u)
        << "DssTransferMode " << PVbaseC::GlobalDefault("DssTransferMode").AsInt() << " path "
        << (doc->Get("DefaultDatasetPath", link), link.AsString().c_str()) << " dataset "
        << (doc->Get("DefaultDataset", link), link.AsString().c_str()) << " dir " << dir.path().toStdString();
}

void BandPassWorldTest::TearDown() {
    // The temporary directory is removed later, when the fixture object is destroyed, so the files
    // are still there while the base takes down its window.
    PlotDialogWorldTest::TearDown();
}

void BandPassWorldTest::Redraw() {
    // Loading comes before drawing, so the picture is made from the points just read.
    plot->LoadData(Entry().MainView(), nullptr);
    plot->Draw(Entry().MainView(), nullptr);
}

// The trace keeps its points in the plot's inner coordinates, and the active view of the plot's
// ViewOwner maps them to the page. The index must be below the point count of the first segment.
PVpointT BandPassWorldTest::OnGain(size_t n) {
    const PVpointT inner = gain->Segments().at(0)->Points().at(n);
    PVvalT view;
    PVvoC* owner = nullptr;
    PVvalT vo;
    if (plot->Get("ViewOwner", vo)) owner = vo.GetVo();
    // Also fetches the view as it checks. A function that returns a value can't use the ASSERT
    // macros, so without a view the test is marked as failed and the unmapped point is returned.
    EXPECT_TRUE(owner && owner->Get("ActiveView", view) && view.GetView());
    return view.GetView() ? view.GetView()->PortToExtent(inner) : inner;
}

std::vector<PVbaseC*> BandPassWorldTest::MemoryTraces(PVbaseC* plot) {
    std::vector<PVbaseC*> out;
    IterIdC it;
    for (int more = plot->GetFirst("Trace", it); more; more = plot->GetNext(it)) {
        PVbaseC* trace = it.GetObject();
        PVvalT memory;
        // A trace that doesn't know the property is left out too, because Get() must succeed
        // before the value is looked at.
        if (trace && !trace->IsDeleted() && trace->Get("MemoryTrace", memory) && memory.AsInt() == 1)
            out.push_back(trace);
    }
    return out;
}

PVpointT BandPassWorldTest::OnGainClear(size_t n) {
    // The boxes where the window shows them.
    Redraw();
    std::vector<PVrectT> boxes;
    IterIdC it;
    for (int more = gain->GetFirst("Kid", it); more; more = gain->GetNext(it))
        if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject()); m && !m->IsDeleted() && m->ReadoutViewBox())
            boxes.push_back(m->ReadoutViewBox()->GetBbox());
    const size_t count = gain->Segments().at(0)->Points().size();
    // Searches outward from n, the higher index first: for n = 5 the order is 5, 6, 4, 7, 3.
    for (size_t d = 0; d < count; ++d)
        for (size_t k : {n + d, n - d}) {
            // Also catches n - d below zero, which wraps to a huge unsigned number: n = 2 and d =
            // 3 is skipped here.
            if (k >= count) continue;
            const PVpointT p = OnGain(k);
            bool covered = false;
            // With room for the few pixels a selection reaches beyond a box.
            constexpr int32_t kRoom = 500;
            for (const PVrectT& b : boxes)
                covered = covered || (p.x >= b.left - kRoom && p.x <= b.right + kRoom && p.y >= b.top - kRoom &&
                                      p.y <= b.bottom + kRoom);
            if (!covered) return p;
        }
    // When every point is covered, the n-th is returned all the same.
    return OnGain(n);
}
