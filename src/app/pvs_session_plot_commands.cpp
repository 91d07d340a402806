#include "app/pvs_session_plot_commands.h"

#include "app/pvs_document_ops.h"
#include "app/pvs_gemx_script.h"
#include "app/pvs_gemx_words.h"
#include "command/opdefs_view_ops.h"
#include "data/PVdssObjC.h"
#include "gemx/gemx.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_object_access.h"
#include "model/pvs_zsl_calls.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/PVwinC.h"
#include "system/pvs_arg_text.h"
#include "system/pvs_session_search.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <string>
#include <vector>

namespace {

// Root actions of a session window whose contents a file replaces.
constexpr int32_t kMenuEditDelete = 30;
constexpr int32_t kMenuEditSelectAll = 31;
constexpr int32_t kMenuInsertTemplate = 71;
constexpr int32_t kToolZoomAll = 134;
// The category of a notice: something the parent should know, sent before the reply.
constexpr int32_t kNotice = 11;

// Holds the root's "window is being built" bit while a command builds and fills a session window; the
// bit is cleared on every way out.
class BuildingWindowScopeT {
public:
    explicit BuildingWindowScopeT(PVsysC* root) : root_(root) { Set(); }
    ~BuildingWindowScopeT() { Clear(); }
    BuildingWindowScopeT(const BuildingWindowScopeT&) = delete;
    BuildingWindowScopeT& operator=(const BuildingWindowScopeT&) = delete;
    void Set() { root_->Set("StateSet", PVvalT::InitInt(PVsysC::BuildingWindowE)); }
    void Clear() {
        if (root_->State() & PVsysC::BuildingWindowE)
            root_->Set("StateClear", PVvalT::InitInt(PVsysC::BuildingWindowE));
    }

private:
    PVsysC* root_;
};

int32_t documentState(PVobjC* document) {
    PVvalT state;
    return document && document->Get("PVOstate", state) ? state.AsInt() : 0;
}

// A document that had no unsaved changes before the command keeps none: the parent's plots are not the
// user's edits.
void keepUnmodified(PVobjC* document, int32_t stateBefore) {
    if (document && stateBefore == 0) document->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
}

bool isTrue(const AvalT* v) {
    if (!v) return false;
    const AvalTypeT* type = aval_type(v);
    if (type == AvalBoolean || type == AvalInteger) return aval_integer_value(v) != 0;
    if (type == AvalReal) return aval_real_value(v) != 0.0;
    return false;
}

void redrawDocumentWindows(PVobjC* document) {
    if (PVpageOwnerC* owner = document ? document->PageOwner() : nullptr) RedrawDocumentWindows(owner);
}

// The session's dataset is read (again only when its file changed) before a plot goes in: the plot
// scripts ask it which analyses it holds, and while the window is being built it would not look itself.
void refreshSessionDataset(PVsysC* root) {
    PVobjC* document = root->CurrentDocument();
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    if (PVdssObjC* dataset = owner ? owner->GetDatasetObject() : nullptr) dataset->RefreshDatasetContents(1);
}

std::unique_ptr<GemxReplyT> failure(const std::string& text) {
    return GemxReplyT::Error(text.c_str());
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_probe_circuit(PVsysC* root, const GemxInC& event, int) {
    if (!root) return GemxReplyT::Error();
    if (isTrue(pvs_gemx_call("pvsProbeCircuitBusy", {}).get()))
        return GemxReplyT::Error("Waiting for user to select plot");
    const int32_t stateBefore = documentState(root->CurrentDocument());
    std::string id, title, statement, error;
    PVwinBaseC* window = nullptr;
    bool ok = false;
    {
        BuildingWindowScopeT building(root);
        ok = pvs_parse_probe_circuit_str(root, event.text ? event.text : "", id, title, statement, error) &&
             root->GetQuickPlotWindow(id, title, window, error);
        if (ok) refreshSessionDataset(root);
        if (ok && !pvs_run_zsl_statement(statement.c_str())) {
            error = "ZSL expression failed to execute for ProbeCircuit.";
            ok = false;
        }
    }
    if (!ok) return failure(error);
    keepUnmodified(root->CurrentDocument(), stateBefore);
    // The plot went in while redraws were held back: the session's window shows it now.
    redrawDocumentWindows(root->CurrentDocument());
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_session_datatypes(PVsysC* root, const GemxInC& event, int) {
    if (!root) return GemxReplyT::Error();
    const int32_t stateBefore = documentState(root->CurrentDocument());
    PVobjC* document = nullptr;
    std::string text;
    bool ok = false;
    {
        BuildingWindowScopeT building(root);
        ok = pvs_find_session_document(root, event.text ? event.text : "", document, text) &&
             pvs_session_datatypes_text(root, document, text);
    }
    if (!ok) return failure(text);
    keepUnmodified(document, stateBefore);
    return GemxReplyT::WithText(text.c_str());
}

std::unique_ptr<GemxReplyT> pvs_gemx_autoplot(PVsysC* root, const GemxInC& event, int handle) {
    if (!root) return GemxReplyT::Error();
    std::string id, title, expression, error;
    PVwinBaseC* window = nullptr;
    bool ok = false;
    {
        BuildingWindowScopeT building(root);
        ok = PVsysC::ParseAutoPlotStr(event.text ? event.text : "", id, title, expression, error) &&
             root->GetQuickPlotWindow(id, title, window, error);
        if (ok) {
            refreshSessionDataset(root);
            IterIdC rootIt;
            pvs_get_root_iter(rootIt);
            pvs_gemx_call("pvsAutoPlotDirect",
                          {pvs_make_zsl_id_value(rootIt), root->MakeHandle(root->CurrentDocument(), "Object"),
                           root->MakeHandle(root->CurrentWindow(), "Window"),
                           aval_copy_string(expression.c_str(), expression.size())});
        }
    }
    if (PVobjC* document = root->CurrentDocument()) {
        // Shows the plot now that redraws run again, or lets the dataset's own display fill the window.
        pvs_auto_display_current_dataset(root, false);
        document->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    if (!ok) return failure(error);
    // The session's window shows the new plot now: drawing it evaluates its expression.
    if (PVobjC* document = root->CurrentDocument())
        opdefs_view_redraw_view(document, nullptr, nullptr, nullptr, nullptr);
    // The plot is there, but its expression could not be evaluated: the parent hears what, on which
    // dataset and why, as a notice (an empty plot without a word helps nobody).
    const AvalPtrT problem = pvs_gemx_call("pvs_session_plot_problem", {});
    const char* text = problem ? aval_string_data(problem.get()) : nullptr;
    if (text && *text) {
        std::string line = text;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        gemx_send_msg(handle, kNotice, line.c_str(), 0);
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_open_session_win(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> pieces = pvs_split_semicolons(event.text);
    if (!root || pieces.empty()) return GemxReplyT::Error();
    const std::string& id = pieces[0];
    const std::string title = pieces.size() >= 2 ? pieces[1] : std::string();
    const std::string file = pieces.size() == 3 ? pvs_strip_quotes(pieces[2]) : std::string();
    PVwinBaseC* window = nullptr;
    std::string error;
    bool ok = false;
    {
        BuildingWindowScopeT building(root);
        ok = root->GetQuickPlotWindow(id, title, window, error);
        if (ok && !file.empty()) {
            root->Set("Action", PVvalT::InitInt(kMenuEditSelectAll));
            root->Set("Action", PVvalT::InitInt(kMenuEditDelete));
            // The file is read into the session's emptied document; without it as the target a template
            // would go nowhere and the session would be left empty. A document file replaces the
            // session's document, which hands its session on to the new one.
            PVobjC* session = root->CurrentDocument();
            pvs_run_document_op("PVOBJECTREAD", kMenuInsertTemplate, session, file);
            PVobjC* read = root->CurrentDocument();
            if (read && read != session) {
                for (const char* name : {"NOLTSessionId", "NOLTwindowTitle", "Name"})
                    read->Set(name,
                              PVvalT::InitString(StringC(name == std::string("NOLTSessionId") ? id : title)));
                if (auto* shown = dynamic_cast<PVwinC*>(root->CurrentWindow()))
                    shown->UpdateTitle(StringC(title));
            }
            // Reading the file ends the building state: it holds again until the view is zoomed.
            building.Set();
            root->Set("Action", PVvalT::InitInt(kToolZoomAll));
        }
    }
    if (!ok) return failure(error);
    if (PVobjC* document = root->CurrentDocument())
        document->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    return GemxReplyT::Init();
}
