/*
 * Handles the parent's commands that open, save and close documents and windows. Each handler
 * parses the event text, finds the current or a session's document, and passes the work to the
 * root object, a named document operation or a script function. Failures of document operations
 * are reported through stored error texts, which have to be cleared before the operation and read
 * after it. Several handlers treat having nothing to act on as success, so an error reply means
 * that the request was bad or was refused.
 */
#include "app/pvs_document_commands.h"

#include "app/pvs_document_ops.h"
#include "app/pvs_gemx_script.h"
#include "app/pvs_gemx_words.h"
#include "app/pvs_session_documents.h"
#include "command/opdefs_file_support.h"
#include "system/pvs_zsl_files.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Menu action codes the document operations expect in "SysOperation", and the root actions run here.
constexpr int32_t kMenuFileOpen = 6;
constexpr int32_t kMenuFileSaveAsTemplate = 11;
constexpr int32_t kMenuInsertTemplate = 71;
// Run through the root's "Action" property, unlike the menu codes above, which go with a document
// operation.
constexpr int32_t kToolZoomAll = 134;

struct OpenCommandT {
    int32_t index;
    int32_t sysOperation;
    const char* operation;
    // The operation works on the current document rather than making a new one.
    bool onCurrent;
    // Shows the whole page after a session's template went in.
    bool zoomAll;
};

// Rows are matched by the event's index, so an opening command without a row here gets an error
// reply.
const OpenCommandT kOpenCommands[] = {
    {5, kMenuFileOpen, "PVOBJECTREAD", false, false},      // OPEN_FILE
    {6, kMenuFileOpen, "PVOBJECTREAD", false, false},      // OF
    {84, kMenuFileOpen, "PVOBJECTREAD", true, false},      // OPEN_RECENT_FILE
    {23, kMenuInsertTemplate, "TEMPLATEREAD", true, true}, // INSERT_TEMPLATE
};

bool defaultIsOne(const char* name) {
    return pvs_get_default(-1, name).IsInt(1);
}

// Test runs let the windows settle before the next command.
void settleForTests(const char* what) {
    // Without this default the function does nothing, so normal runs do not process events in the
    // middle of a command.
    if (!defaultIsOne("IsTEST")) return;
    std::fprintf(stderr, "\n%s: Execute process events....\n\n", what);
    QCoreApplication::processEvents();
}

// A document can be open without being shown in a window, so being found by its session is not
// enough.
bool isShown(PVsysC* root, const PVobjC* document) {
    for (const auto& window : root->Windows())
        if (window->Document() == document) return true;
    return false;
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_new_win(PVsysC* root, const GemxInC& event, int) {
    if (!root) return GemxReplyT::Error();
    const std::vector<std::string> words = pvs_gemx_word_list(event.text);
    // A missing, zero or non-numeric size takes the default, since a window cannot be 0 high or
    // wide. For the words 600, 0 and 0 the height is 600 and the width is the "WinWidth" default.
    const auto size = [&words](size_t i, const char* fallback) {
        const int32_t v = i < words.size() ? int32_t(std::atol(words[i].c_str())) : 0;
        return v != 0 ? v : pvs_get_default(-1, fallback).AsInt();
    };
    // Here 0 is a real position, so only a missing word takes the default: with 600, 0 and 0 the x
    // position is 0 and the y position is "WinYLoc".
    const auto place = [&words](size_t i, const char* fallback) {
        return i < words.size() ? int32_t(std::atol(words[i].c_str()))
                                : pvs_get_default(-1, fallback).AsInt();
    };
    if (!root->NewWindow(size(0, "WinHeight"), size(1, "WinWidth"), place(2, "WinXLoc"), place(3, "WinYLoc")))
        return GemxReplyT::Error();
    // Both steps act on the root after the window has been made, and are skipped when that fails.
    root->Set("ManagePreDefinedExpressions", PVvalT::InitInt(1));
    pvs_auto_display_current_dataset(root, false);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_close_win(PVsysC*, const GemxInC&, int) {
    pvs_gemx_call("pvs_closeAllPVOs", {});
    settleForTests("Window Close");
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_open_file(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> pieces = pvs_split_semicolons(event.text);
    if (!root || pieces.empty()) return GemxReplyT::Error();
    const OpenCommandT* command = nullptr;
    for (const OpenCommandT& c : kOpenCommands)
        if (c.index == event.index) command = &c;
    if (!command) return GemxReplyT::Error();
    const std::string path = pvs_strip_quotes(pieces[0]);
    const std::string title = pieces.size() >= 2 ? pieces[1] : std::string();
    // A session is read only from exactly three pieces, path, title and session. The title is
    // applied only together with a session, so with two pieces it has no effect.
    const std::string session = pieces.size() == 3 ? pieces[2] : std::string();
    // Both error texts are cleared first, so that a reason found after the operation belongs to
    // this file and not to an earlier one.
    pvs_clear_document_load_error();
    opdefs_clear_file_error();
    // A null document tells the operation to work without the current one; only rows marked
    // onCurrent, such as the template insertion, pass it.
    const int32_t result = pvs_run_document_op(command->operation, command->sysOperation,
                                               command->onCurrent ? root->CurrentDocument() : nullptr, path);
    // Read after the operation, which may have made another document current.
    PVobjC* document = root->CurrentDocument();
    if (result != -1 && document && defaultIsOne("IsNOLT") && !session.empty()) {
        document->Set("NOLTSessionId", PVvalT::InitString(StringC(session)));
        document->Set("NOLTwindowTitle", PVvalT::InitString(StringC(title)));
        document->Set("Name", PVvalT::InitString(StringC(title)));
        // The cast also covers a missing current window; the title is then kept in the document
        // only.
        if (auto* window = dynamic_cast<PVwinC*>(root->CurrentWindow())) window->UpdateTitle(StringC(title));
        if (command->zoomAll) root->Set("Action", PVvalT::InitInt(kToolZoomAll));
    }
    settleForTests("Open File");
    // A document that does not open is the user's to hear of (a message box); the command itself is
    // done (8), and its reply tells the parent the same reason.
    // (A document that is open already is shown, with nothing to tell.)
    if (result != -1) return GemxReplyT::Init();
    // The load error is preferred and the file error is used when it is empty. With neither, the
    // reply is plain.
    std::string why = pvs_last_document_load_error();
    if (why.empty()) why = opdefs_last_file_error().toStdString();
    return why.empty() ? GemxReplyT::Init() : GemxReplyT::WithText(pvs_one_line(why).c_str());
}

std::unique_ptr<GemxReplyT> pvs_gemx_map_win(PVsysC* root, const GemxInC&, int) {
    if (root) root->ShowWindow(nullptr);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_save_and_get_next(PVsysC* root, const GemxInC& event, int) {
    if (!root) return GemxReplyT::Init();
    return root->SaveAndGetNext(PVvalT::InitString(StringC(event.text ? event.text : "")));
}

std::unique_ptr<GemxReplyT> pvs_gemx_save_as_template(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> words = pvs_split_gemx_words(event.text);
    if (!root || words.empty()) return GemxReplyT::Error();
    PVobjC* target = root->CurrentDocument();
    // A session is honoured only with exactly two words and in the "IsNOLT" setup; otherwise the
    // current document is saved.
    if (words.size() == 2 && defaultIsOne("IsNOLT") && !words[1].empty()) {
        target = pvs_session_document(root, words[1]);
        // An unknown session, or one not shown in a window, is answered as done although no
        // template is written.
        if (!target || !isShown(root, target)) return GemxReplyT::Init();
    }
    // The message tells apart having no document at all and having documents of which none is
    // current.
    if (!target)
        return GemxReplyT::Error(root->Documents().empty()
                                     ? "No document is open: there is nothing to save as a template."
                                     : "No document is current: there is nothing to save as a template.");
    // Cleared so that the reason added to the error reply comes from this write.
    opdefs_clear_file_error();
    if (pvs_run_document_op("TEMPLATEWRITE", kMenuFileSaveAsTemplate, target, words[0]) == -1) {
        const std::string why = pvs_one_line(opdefs_last_file_error().toStdString());
        return GemxReplyT::Error(("The template was not saved." + (why.empty() ? "" : " " + why)).c_str());
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_destroy_session_win(PVsysC* root, const GemxInC& event, int) {
    if (!root || !event.text) return GemxReplyT::Init();
    PVobjC* document = pvs_session_document(root, event.text);
    // A session with no document counts as closed already, so repeating the command does no harm.
    if (!document) return GemxReplyT::Init();
    IterIdC it;
    root->GetIterOn(it, "Object", document);
    // The value carries the document's iterator into the query, so that the root knows which
    // session is meant. A failed query stands for an open dialog, and the document is then left
    // open.
    PVvalT ok = PVvalT::InitIter(it);
    if (!root->Get("OkToDestroySessionWindow", ok))
        return GemxReplyT::Error(
            "A dialog is currently open and must be closed before the PVS session window "
            "can be closed.");
    root->CloseObject(document);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_prompt_for_save(PVsysC* root, const GemxInC& event, int) {
    auto* window = root ? dynamic_cast<PVwinC*>(root->CurrentWindow()) : nullptr;
    if (!window) return GemxReplyT::Init();
    // The root steps through the documents: each reply names the next one to ask about, and an
    // empty text ends the loop. The user's choice goes back with the name, so choice 1 for "amp"
    // is sent as "amp 1".
    auto reply = root->SaveAndGetNext(PVvalT::InitString(StringC(event.text ? event.text : "")));
    while (reply->Text() && *reply->Text()) {
        // Copied because the reply is replaced below, while the name is needed for both the dialog
        // and the answer.
        const std::string name = reply->Text();
        AvalPtrT answer = pvs_gemx_call(
            "pvs_prompt_for_save_dialog",
            {aval_dup_value(static_cast<const AvalT*>(window->WinInst())), aval_copy_string(name.c_str())});
        // A dialog that returns no value counts as choice 0.
        const int64_t choice = answer ? aval_integer_value(answer.get()) : 0;
        reply = root->SaveAndGetNext(PVvalT::InitString(StringC(name + " " + std::to_string(choice))));
    }
    return reply;
}

// Closes one document per pass and then starts over, because closing changes the list being walked
// and its iterators cannot be used any further. With A modified and B and C not, the passes close
// B, then C, and the third finds nothing and ends. This relies on CloseObject taking the document
// out of the list.
std::unique_ptr<GemxReplyT> pvs_gemx_close_unmodified_objects(PVsysC* root, const GemxInC&, int) {
    if (!root) return GemxReplyT::Init();
    bool closed = true;
    while (closed) {
        closed = false;
        for (const auto& document : root->Documents()) {
            if (document->State() & PVobjC::ModifiedE) continue;
            root->CloseObject(document.get());
            closed = true;
            break;
        }
    }
    return GemxReplyT::Init();
}
