// Auto-display after a dataset load: a dataset may carry instructions for its own display among its
// attributes. "DatasetTemplateString" is a statement that fills an empty document with the dataset's
// display; "AnalysisFlag" "DataBasedLoadPull" asks for the automatic load-pull plots
// (PVdssObjLoadPull.cpp); "SimulationResultFlag" is a message for the user about the simulation.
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

void showResultMessages(const AttrListT& attributes) {
    for (const auto& [name, value] : attributes)
        if (name == "SimulationResultFlag") PVdssObjC::ShowSimulationResultMessage(value);
}

} // namespace

PVbaseC* PVdssObjC::CurrentDocument() {
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT current;
    if (!root || !root->Get("CurrentObject", current) || !current.IterPtr()) return nullptr;
    return current.IterPtr()->GetObject();
}

int PVdssObjC::AutoDisplayDataset(bool announce, bool autoDisplay) {
    if (PVrootLinkT::RootState() & kBuildingWindow) return 0;
    // The load-pull equation is made again by the run that needs it.
    if (PVexpressC* gridded = FindExpression(kGriddedDatasetEquation)) RemoveExpression(gridded);
    const AttrListT attributes = link_ ? link_->GetDatasetAttrList() : AttrListT();
    if (attributes.empty()) return 0;
    // Templates fill only an empty document, never one the user has drawn into; the load-pull plots go
    // into either.
    const bool empty = isEmptyDocument(CurrentDocument());
    bool shown = false;
    for (const auto& [name, value] : attributes) {
        if (name == "AnalysisFlag" && LoadPullAutoPlot(value, empty, autoDisplay)) shown = true;
        if (empty && name == "DatasetTemplateString" && InsertDatasetTemplate(value)) shown = true;
    }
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
    PVbaseC* document = CurrentDocument();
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
