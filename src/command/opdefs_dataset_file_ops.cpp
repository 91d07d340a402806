/*
 * Joins the script library's dataset dialogs and the CSV exporter to the document's data. Each
 * operation first needs an input that belongs to a window, because dialogs get that window's
 * instance. Deletion asks for a list of names, tries each through the dataset object's link and
 * reports the failures; the alias operation only marks the document; the export gathers the
 * selected list plots, lets the exporter check them and then has it write the file.
 */
#include "command/opdefs_dataset_file_ops.h"

#include "command/opdefs_file_support.h"
#include "command/opdefs_script_call.h"
#include "command/opdefs_selection_support.h"
#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "model/ZslValueC.h"
#include "plot/PVcsvExportC.h"
#include "plot/TcsC.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <vector>

namespace {

// Told to opdefs_set_sys_operation when the CSV export starts.
constexpr int32_t kMenuFileWriteDataToCsv = 211;
constexpr int32_t kModified = 1;

// The first input that belongs to a window: mouse, then action, then key.
const FromUIC* windowInput(const MouseInC* mouse, const ActionInC* action, const KeyInC* key) {
    // The order of the array is the precedence. An input counts by its owner, not by its winInst,
    // so the one returned may still have no window instance; windowValue covers that case with a
    // null script value.
    const FromUIC* inputs[] = {mouse, action, key};
    for (const FromUIC* input : inputs)
        if (input && input->owner) return input;
    return nullptr;
}

// A new script value for the window of the input: its framework window instance.
AvalT* windowValue(const FromUIC* input) {
    return input->winInst.handle() ? aval_dup_value(input->winInst.handle()) : aval_create_null();
}

PVdssObjC* datasetObjectOf(PVobjC* document) {
    // Null if the document, its page owner or the dataset object is missing, so callers test one
    // pointer.
    return document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

// A dataset of the data folder is named without a folder; a name with one would reach files elsewhere.
bool namesFolderDataset(const char* name) {
    const std::string text = name ? name : "";
    // Both separators are refused: "run" passes, "old/run" and "old\run" do not.
    return text.find_first_of("/\\") == std::string::npos;
}

bool hasAnswer(const AvalPtrT& answer) {
    // A missing result and a script value that is null both count as no answer.
    return answer && !answer->IsNull();
}

// The list plots among the selected objects of the current context, in selection order.
std::vector<TcsC*> selectedListPlots() {
    std::vector<TcsC*> plots;
    opdefs_for_each_selected([&plots](IterIdC& item) {
        PVbaseC* object = item.GetObject();
        // The type id is compared first and the cast confirms the class, so other objects in the
        // selection are passed over without an error.
        if (object && object->GoTypeId() == TcsC::kGoType)
            if (auto* plot = dynamic_cast<TcsC*>(object)) plots.push_back(plot);
        return true;
    });
    return plots;
}

// Where the file dialog starts: the document's own name in its folder, as a CSV file.
StringC proposedCsvFile(PVobjC* document) {
    std::string folder = opdefs_document_directory(document).str();
    // A separator is added only to a folder that is not empty and does not end in one, so an
    // unknown folder does not turn into "/".
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
    // A document without a file name proposes just the folder.
    if (!opdefs_document_has_file_name(document)) return StringC(folder);
    std::string name = opdefs_document_name(document).str();
    // With folder "/data", the name "amp.pvs" loses four characters and gives "/data/amp.csv". The
    // comparison is case-sensitive, so "amp.PVS" gives "/data/amp.PVS.csv", and a name that is
    // only ".pvs" is kept whole.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pvs") == 0) name.resize(name.size() - 4);
    return StringC(folder + name + ".csv");
}

} // namespace

PVopResultE opdefs_file_delete_dataset(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT**) {
    const FromUIC* input = windowInput(mouse, action, key);
    if (!input || !document) return PVopNullE;
    AvalPtrT chosen = pvs_call_script("PVS_ZSL", "pvs_delete_dataset_dialog",
                                      {windowValue(input), pvs_document_handle_value(document)});
    // A dialog without an answer, or with anything but a list, ends here before a dataset is
    // touched.
    if (!hasAnswer(chosen) || ZslValueC::KindOf(chosen.get()) != ZslValueC::ListE) return PVopNullE;
    PVdssObjC* dss = datasetObjectOf(document);
    // Without a link every chosen name counts as not deleted and ends up in the report.
    DSScommC* link = dss ? dss->GetLink() : nullptr;
    // Collects the refused items; each append gives back the list to go on with, so its result
    // must replace the variable.
    AvalT* notDeleted = aval_create_list(0);
    const int n = aval_list_length(chosen.get());
    for (int i = 0; i < n; ++i) {
        const AvalT* item = aval_nth_list(chosen.get(), i);
        const char* text = ZslValueC::KindOf(item) == ZslValueC::StringE ? aval_string_data(item) : "";
        // The tests run left to right: the link is asked only when it exists and the name holds no
        // folder.
        const bool deleted = link && namesFolderDataset(text) &&
                             link->DeleteDataset(dss->DefaultDatasetPath(), StringC(text ? text : ""));
        if (!deleted) notDeleted = aval_append_list_item(notDeleted, item);
    }
    // The list is either handed to the script call or freed here, so each path disposes of it
    // once.
    if (aval_list_length(notDeleted) > 0)
        pvs_call_script("PVS_ZSL", "pvs_datasets_not_deleted", {windowValue(input), notDeleted});
    else
        aval_free_value(notDeleted);
    // Runs after any list answer, even if the list was empty or no deletion succeeded.
    if (PVsysC* root = PVsysC::Root()) root->DeleteDatasetEverywhere();
    return PVopNullE;
}

PVopResultE opdefs_file_manage_dataset_aliases(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                               KeyInC* key, OpContextT**) {
    const FromUIC* input = windowInput(mouse, action, key);
    if (!input || !document) return PVopNullE;
    // This dialog takes the document first and the window second, the reverse of the delete
    // dialog.
    const AvalPtrT answer = pvs_call_script("PVS_ZSL", "dataset_manager_dialog",
                                            {pvs_document_handle_value(document), windowValue(input)});
    if (hasAnswer(answer)) document->Set("PVOstateSet", PVvalT::InitInt(kModified));
    return PVopDoneE;
}

PVopResultE opdefs_file_write_data_to_csv(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                          OpContextT**) {
    // The missing window is tested before the context, so it gives PVopNullE even when there is no
    // context either.
    if (!windowInput(mouse, action, key)) return PVopNullE;
    // The selection is read from the current context: without one there is nothing to walk.
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root ? root->CurrentContext() : nullptr;
    if (!context || context->empty()) return PVopErrorE;
    // Set before the plots are gathered, so it also stands when the export ends in the warning
    // below.
    opdefs_set_sys_operation(kMenuFileWriteDataToCsv);
    PVcsvExportC exporter;
    const std::vector<TcsC*> plots = selectedListPlots();
    if (plots.empty()) {
        pvs_call_script(
            "PVS_ZSL", "PVSuserWarning",
            {aval_copy_string("CSV Export Error"),
             aval_copy_string("The export of data to a CSV file is only supported from list plots.\n"
                              "Please select the listing that contains the data to be exported and\n"
                              "execute the command again.")});
        return PVopErrorE;
    }
    for (TcsC* plot : plots)
        exporter.AddPlot(plot);
    StringC message;
    // A true answer means that the exporter refused the data; the operation then ends without an
    // error and without writing.
    if (exporter.CheckData(message)) return PVopNullE;
    // Despite the method's name, the value may hold a proposed file name after the folder.
    exporter.SetDirectory(proposedCsvFile(document));
    message = StringC();
    return exporter.WriteFile(message) ? PVopNullE : PVopErrorE;
}
