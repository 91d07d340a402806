// The windows of the parent's design sessions: a session is named by an id that its document keeps as
// "NOLTSessionId"; the parent's plot commands find the session's document and window by it, or make them.
#include "system/PVsysC.h"

#include "data/PVdssObjC.h"
#include "model/PVdefaultsI.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_session_search.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <cstdio>

namespace {

// These numbers index kSessionErrors, so both lists must keep the same order and length. A
// negative number means no error.
enum SessionErrorE {
    NoObjectE = 0,
    NoOpenWindowE = 1,
    NoNewObjectE = 2,
    NoSessionIdE = 3,
    NotNoltE = 4,
    NoNewWindowE = 5,
    DialogOpenE = 6,
};

const char* const kSessionErrors[] = {
    "Failed to find a object.",
    "Failed to find a open window.",
    "Failed to create a new object.",
    "No session id.",
    "Context not set to NOLT.",
    "Failed to build a new window.",
    "A dialog is open, can't create a new window.",
};

// A reserved id: it stands for whatever window is current, and is tested before the IsNOLT
// default, so it works without that setting.
constexpr const char* kCurrentWindow = "CurrentWindow";

// A refused property reads as empty, and since the searches turn away empty ids first, a document
// without a session id cannot match.
std::string documentText(PVobjC* document, const char* name) {
    PVvalT v;
    if (!document->Get(name, v)) return std::string();
    return v.AsString().str();
}

// Open modal dialogs as the interpreter counts them.
int64_t openModalCount() {
    AvalT* count = nullptr;
    int64_t n = 0;
    // A failed call counts as no dialog.
    if (autil_callv("ZSL", "api_get_num_modal", &count, 0, nullptr) && count) n = aval_integer_value(count);
    aval_free_value(count);
    return n;
}

// The current window's document: NoOpenWindowE without a current window, NoObjectE when it shows none.
int currentWindowDocument(PVsysC* root, PVobjC*& document) {
    PVwinBaseC* window = root->CurrentWindow();
    if (!window) return NoOpenWindowE;
    document = window->Document();
    return document ? -1 : NoObjectE;
}

} // namespace

const char* pvs_session_error_text(int number) {
    if (number < 0 || number >= int(std::size(kSessionErrors))) return "";
    return kSessionErrors[number];
}

// Finds the document of a session or makes one. On each path number holds the failure that would
// apply, and it is read just when document is still null, so NoNewObjectE is set even after a
// document was made.
bool pvs_find_session_document(PVsysC* root, const std::string& id, PVobjC*& document, std::string& error) {
    document = nullptr;
    int number = NoSessionIdE;
    if (!root || id.empty()) {
        number = NoSessionIdE;
    } else if (id == kCurrentWindow) {
        number = currentWindowDocument(root, document);
    } else if (!pvs_get_default(-1, "IsNOLT").IsInt(1)) {
        number = NotNoltE;
    } else {
        for (const auto& d : root->Documents())
            if (documentText(d.get(), "NOLTSessionId") == id) {
                document = d.get();
                break;
            }
        if (!document) {
            IterIdC it;
            if (root->GetNew("Object", it, PVvalT::Null(), PVvalT::Null()))
                document = dynamic_cast<PVobjC*>(it.GetObject());
            // The new document gets the id at once, so the next search finds it instead of making
            // another.
            if (document) document->Set("NOLTSessionId", PVvalT::InitString(StringC(id)));
            number = NoNewObjectE;
        }
    }
    if (document) return true;
    error = pvs_session_error_text(number);
    return false;
}

// The reserved id yields the current window; any other id first looks for a window already showing
// the session's document, then makes a new one. Success needs both a window and a number still
// negative; a failure clears window, fills error and prints it.
bool PVsysC::GetQuickPlotWindow(const std::string& id, const std::string& title, PVwinBaseC*& window,
                                std::string& error) {
    window = nullptr;
    int number = -1;
    if (id.empty()) {
        number = NoSessionIdE;
    } else if (id == kCurrentWindow) {
        PVobjC* document = nullptr;
        number = currentWindowDocument(this, document);
        if (document) window = currentWindow_;
    } else if (pvs_get_default(-1, "IsNOLT").AsInt() == 0) {
        number = NotNoltE;
    } else {
        for (const auto& w : windows_)
            if (w->Document() && documentText(w->Document(), "NOLTSessionId") == id) {
                window = w.get();
                break;
            }
        if (window) {
            // An existing window is brought forward as it is; the title is used just for a new
            // one.
            SetCurrentWindow(window);
        } else {
            PVobjC* document = nullptr;
            std::string ignored;
            if (!pvs_find_session_document(this, id, document, ignored)) {
                number = NoObjectE;
            } else {
                document->Set("Name", PVvalT::InitString(StringC(title)));
                document->Set("NOLTwindowTitle", PVvalT::InitString(StringC(title)));
                IterIdC it;
                // Modal dialogs block a new window only, so they are counted this late; by then
                // the document exists and has been given its title.
                if (openModalCount() >= 1) {
                    number = DialogOpenE;
                } else if (!GetNew("Window", it, PVvalT::InitInt(1), PVvalT::Null()) ||
                           !(window = dynamic_cast<PVwinBaseC*>(it.GetObject()))) {
                    number = NoNewWindowE;
                } else {
                    // Must come before SetCurrentWindow, which takes the current document from the
                    // window.
                    window->SetDocument(document);
                    // Brings the new window to the front too: the parent's user waits to see it.
                    SetCurrentWindow(window);
                    window->EraseActivePage();
                    window->DrawActivePage();
                }
            }
        }
    }
    if (window && number < 0) return true;
    window = nullptr;
    error = pvs_session_error_text(number);
    std::fprintf(stderr, "PVsysC::GetQuickPlotWindow: Failed to find PVO\n,\tError Message = \"%s\"\n",
                 error.c_str());
    return false;
}

// Splits id, quoted title and statement: s1 "My plot" plot(x) gives s1, My plot and plot(x).
// Whatever stands between the first blank and the opening quote is skipped.
bool pvs_parse_probe_circuit_str(PVsysC*, const std::string& text, std::string& id, std::string& title,
                                 std::string& statement, std::string& error) {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        error = "Failed to find a required space between session id and title string.";
        return false;
    }
    id = text.substr(0, blank);
    const size_t open = text.find('"', blank);
    if (open == std::string::npos) {
        error = "Failed to find beginning quote for title string.";
        return false;
    }
    // A quote ends the title unless a backslash escapes it; an escaped backslash before it does not.
    size_t start = open + 1;
    size_t close = std::string::npos;
    for (;;) {
        // If a\"b" follows the opening quote, the first quote found has a backslash before it and
        // a plain a before that, so the search goes on behind it; the next quote follows b and
        // ends the title.
        const size_t q = text.find('"', start);
        if (q == std::string::npos) break;
        // Counted from start, which moves past each escaped quote, so a quote directly after one
        // (i is 0) ends the title.
        const size_t i = q - start;
        const auto at = [&](size_t k) { return text[start + k]; };
        if (i == 0 || at(i - 1) != '\\' || (i > 2 && at(i - 2) == '\\' && at(i - 3) != '\\') ||
            (i == 2 && at(0) == '\\')) {
            close = q;
            break;
        }
        start = q + 1;
    }
    if (close == std::string::npos) {
        error = "Failed to find ending quote for title string.";
        return false;
    }
    // Backslashes stay in the title as they came.
    title = text.substr(open + 1, close - open - 1);
    if (close + 1 >= text.size() || text[close + 1] != ' ') {
        error = "Failed to find space between title string and ZSL Expression.";
        return false;
    }
    // The check above guarantees that close + 2 is at most the text's size, so substr cannot
    // throw; a text ending in that blank gives an empty statement.
    statement = text.substr(close + 2);
    return true;
}

// Splits at the first two semicolons only, so the expression may contain more: s1;My plot;a;b
// gives s1, My plot and a;b. Without a second one the rest is the title and the expression is
// empty.
bool PVsysC::ParseAutoPlotStr(const std::string& text, std::string& id, std::string& title,
                              std::string& expression, std::string& error) {
    const size_t first = text.find(';');
    if (first == std::string::npos) {
        error = "Insufficent number of parameters.";
        std::fprintf(stderr,
                     "PVsysC::ParseAutoPlotStr: ERROR: Failed to find enough parameters.\n\tError Message = "
                     "\"%s\"\n",
                     error.c_str());
        return false;
    }
    if (first == 0) {
        error = "Invalid session id length.";
        std::fprintf(stderr,
                     "PVsysC::ParseAutoPlotStr: ERROR: Incorrect message size.\n\tError Message = \"%s\"\n",
                     error.c_str());
        return false;
    }
    id = text.substr(0, first);
    const size_t second = text.find(';', first + 1);
    title = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    expression = second == std::string::npos ? std::string() : text.substr(second + 1);
    return true;
}

bool pvs_session_datatypes_text(PVsysC*, PVobjC* document, std::string& text) {
    std::string id = document ? documentText(document, "NOLTSessionId") : std::string();
    // A document without a session id is reported under the reserved id.
    if (id.empty()) id = kCurrentWindow;
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    PVdssObjC* dataset = owner ? owner->GetDatasetObject() : nullptr;
    bool ok = false;
    std::string body;
    PVvalT types, name;
    // The analyses are scanned when a dataset changes, never before the first question: a session's
    // dataset is read now (again only when its file changed) so the parent hears what it holds.
    if (dataset) dataset->RefreshDatasetContents(1);
    // The text is filled on failure too, with the reason in place of the data; the return value
    // tells the two apart.
    if (!dataset)
        body = "Failed to get a dataset";
    else if (!dataset->Get("DatasetDataTypes", types) || !dataset->Get("DefaultDataset", name))
        body = "Failed to get analisys types for dataset";
    else {
        body = id + " " + name.AsString().str() + " " + types.AsString().str();
        ok = true;
    }
    text = "PROBECIRCUIT_DATATYPES " + body;
    return ok;
}
