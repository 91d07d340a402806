// Auto-display after a dataset load: a dataset may carry instructions for its own display among its
// attributes. "DatasetTemplateString" is a statement that fills an empty document with the dataset's
// display; "SimulationResultFlag" is a message for the user about the simulation.
#include "data/DSScommC.h"
#include "data/DataHooksT.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVrootLinkT.h"
#include "model/pvs_zsl_calls.h"

namespace {

// Root state bit: a window is being built.
constexpr int32_t kBuildingWindow = 0x40;
// Root actions run after something was inserted: the page at actual size, then everything in view.
constexpr int32_t kToolActualSize = 132;
constexpr int32_t kToolZoomAll = 134;
constexpr const char* kTemplateUndoName = "Insert Dataset Template";
constexpr const char* kGriddedDatasetEquation = "tuner_file_gridded_dataset";
constexpr const char* kLoadPullFlag = "DataBasedLoadPull";
// The load-pull display pairs each measured reflection with the gridded data of a tuner data file,
// which only the tuner program can read; that program is not part of this installation.
constexpr const char* kLoadPullUnavailable =
    "WARNING: This dataset asks for the automatic plots of database load-pull data. They cannot be "
    "made here: the gridded tuner data they need is read by the tuner program, which is not installed. "
    "Plot the dataset's variables by hand.";

// The root's current document, or null.
PVbaseC* currentDocument() {
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT current;
    if (!root || !root->Get("CurrentObject", current) || !current.IterPtr()) return nullptr;
    return current.IterPtr()->GetObject();
}

bool isEmptyDocument(PVbaseC* document) {
    PVvalT empty;
    return document && document->Get("IsObjectEmpty", empty) && empty.AsInt() == 1;
}

void rootAction(int32_t code) {
    if (PVbaseC* root = PVrootLinkT::Root()) root->Set("Action", PVvalT::InitInt(code));
}

void redrawCurrentDocument() {
    if (DataHooksT::Get().redrawCurrentDocument) DataHooksT::Get().redrawCurrentDocument();
}

// A load-pull dataset is told apart, once per run, so the user learns why nothing was plotted.
bool announceLoadPull(const AttrListT& attributes) {
    for (const auto& [name, value] : attributes)
        if (name == "AnalysisFlag" && value.str() == kLoadPullFlag) {
            PVdssObjC::ShowSimulationResultMessage(StringC(kLoadPullUnavailable));
            return true;
        }
    return false;
}

void showResultMessages(const AttrListT& attributes) {
    for (const auto& [name, value] : attributes)
        if (name == "SimulationResultFlag") PVdssObjC::ShowSimulationResultMessage(value);
}

} // namespace

int PVdssObjC::AutoDisplayDataset(bool announce, bool) {
    if (PVrootLinkT::RootState() & kBuildingWindow) return 0;
    // The load-pull equation is made again by the run that needs it.
    if (PVexpressC* gridded = FindExpression(kGriddedDatasetEquation)) RemoveExpression(gridded);
    const AttrListT attributes = link_ ? link_->GetDatasetAttrList() : AttrListT();
    if (attributes.empty()) return 0;
    // Templates fill only an empty document, never one the user has drawn into. The load-pull display
    // of an "AnalysisFlag" dataset cannot be built here: the user is told so instead.
    const bool empty = isEmptyDocument(currentDocument());
    announceLoadPull(attributes);
    bool shown = false;
    if (empty)
        for (const auto& [name, value] : attributes)
            if (name == "DatasetTemplateString" && InsertDatasetTemplate(value)) shown = true;
    if (shown) {
        rootAction(kToolActualSize);
        rootAction(kToolZoomAll);
        showResultMessages(attributes);
        return 1;
    }
    redrawCurrentDocument();
    if (announce && !empty) showResultMessages(attributes);
    return 0;
}

int PVdssObjC::InsertDatasetTemplate(const StringC& statement) {
    PVbaseC* document = currentDocument();
    if (!document) return 0;
    PVvalT pageValue;
    PVbaseC* page = document->Get("CurrentPage", pageValue) && pageValue.IterPtr()
                        ? pageValue.IterPtr()->GetObject()
                        : nullptr;
    if (!page) return 0;
    const PVvalT undoName = PVvalT::InitChars(kTemplateUndoName);
    document->Set("XactionBegin", undoName);
    page->Set("GetNewXaction", PVvalT::InitInt(1));
    const int ok = pvs_run_zsl_statement(statement.c_str());
    page->Set("GetNewXaction", PVvalT::InitInt(0));
    document->Set("XactionEnd", undoName);
    if (!ok) return 0;
    document->Set("PVOstateSet", PVvalT::InitInt(1));
    return 1;
}

int PVdssObjC::ShowSimulationResultMessage(const StringC& text) {
    if (DataHooksT::Get().showSimulationResultMessage) DataHooksT::Get().showSimulationResultMessage(text);
    return 1;
}
