#include "app/pvs_file_commands.h"

#include "app/pvs_document_ops.h"
#include "app/pvs_gemx_words.h"
#include "app/pvs_vocabulary.h"
#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_file_support.h"
#include "model/IterIdC.h"
#include "model/ZslValueC.h"
#include "model/pvs_zsl_calls.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Menu action codes the document operations expect in "SysOperation".
constexpr int32_t kMenuFileOpen = 6;
constexpr int32_t kMenuFileSave = 8;
constexpr int32_t kMenuInsertTemplate = 71;
constexpr int32_t kMenuFileClose = 210;

const char kNeedsFile[] = "This command requires the PVS file name.";
const char kNeedsTwoFiles[] = "This command requires source and destination PVS file names.";
const char kNoDocument[] = "Failed to find PVS Object that matches filename.";
const char kSourceMissing[] = "The source PVS file doesn't exist.";
const char kCopyFailed[] = "File copy command failed.";
const char kRenameFailed[] = "File rename command failed.";

// One file field, split the way the document operations name a file.
struct FileArgT {
    StringC fileName;
    StringC directory;

    fs::path Path() const { return fs::path(directory.str() + fileName.str()); }
    // The file name without its (checked) four-character extension.
    std::string Base() const { return fileName.str().substr(0, fileName.str().size() - 4); }
    bool Exists() const {
        std::error_code error;
        return fs::is_regular_file(Path(), error);
    }
    bool DirectoryExists() const {
        std::error_code error;
        return fs::is_directory(fs::path(directory.str().empty() ? "." : directory.str()), error);
    }
    void Aim(OpContextT& context) const {
        context.fileName = fileName;
        context.directory = directory;
    }
};

// Fields of the argument text; a file field loses one pair of quotes. False with the user's message when
// the name does not end in the extension.
bool parseFile(PVsysC* root, const std::string& field, const char* extension, FileArgT& out,
               std::string& message) {
    root->SplitPathAndName(StringC(pvs_strip_quotes(field)), out.fileName, out.directory);
    std::string base;
    return pvs_check_file_extension(out.fileName.str(), base, extension, message);
}

// The first "0" or "1" of the field decides; without one (or without the field) the user is asked.
bool promptFlag(const std::vector<std::string>& fields, size_t i) {
    if (i >= fields.size()) return true;
    for (char c : fields[i]) {
        if (c == '0') return false;
        if (c == '1') return true;
    }
    return true;
}

bool samePath(const FileArgT& a, const FileArgT& b) {
    std::error_code error;
    return fs::weakly_canonical(a.Path(), error) == fs::weakly_canonical(b.Path(), error);
}

bool failed(int32_t result) {
    return result == PVopCancelE || result == PVopErrorE;
}

int32_t runOp(const char* name, PVobjC* document, ActionInC* event, OpContextT& context) {
    OpHandlerT handler = LookupOp(name, nullptr);
    if (!handler) return PVopErrorE;
    OpContextT* slot = &context;
    return handler(document, nullptr, event, nullptr, &slot);
}

PVobjC* documentOf(PVsysC* root, const FileArgT& file) {
    IterIdC it;
    if (!root->FindObjectByFile(file.fileName, file.directory, it)) return nullptr;
    return dynamic_cast<PVobjC*>(it.GetObject());
}

PVwinBaseC* windowOf(PVsysC* root, const PVobjC* document) {
    IterIdC it;
    if (!root->ObjectHasWindow(document, it)) return nullptr;
    return dynamic_cast<PVwinBaseC*>(it.GetObject());
}

bool isModified(PVobjC* document) {
    PVvalT state;
    return document->Get("PVOstate", state) && (state.AsInt() & PVobjC::ModifiedE);
}

bool isEmpty(PVobjC* document) {
    PVvalT empty;
    return document->Get("IsObjectEmpty", empty) && empty.AsInt() == 1;
}

// The common start of the one-file commands: the document file named and checked. Null when the command
// may go on; otherwise the refusal.
std::unique_ptr<GemxReplyT> prepareFile(PVsysC* root, const std::vector<std::string>& fields,
                                        FileArgT& file) {
    if (!root || fields.empty()) return GemxReplyT::Error(kNeedsFile);
    std::string message;
    if (!parseFile(root, fields[0], ".pvs", file, message)) return GemxReplyT::Error(message.c_str());
    return nullptr;
}

// A template field checked: its extension and that it exists. Null when it may be used; otherwise the
// refusal.
std::unique_ptr<GemxReplyT> prepareTemplate(PVsysC* root, const std::string& field, FileArgT& templ) {
    std::string message;
    if (!parseFile(root, field, ".pvt", templ, message)) return GemxReplyT::Error(message.c_str());
    if (templ.Exists()) return nullptr;
    return GemxReplyT::Error(templ.DirectoryExists() ? "PVS Template doesn't exist and can't be loaded"
                                                     : "Path to the PVS Template file does not exists");
}

// The common start of a copy or a rename: both names checked, the source there, the two files not the
// same (a file moved onto itself would first lose its own open document), and a document open for the
// destination closed. Null when the transfer may go on; otherwise the refusal.
std::unique_ptr<GemxReplyT> prepareTransfer(PVsysC* root, const std::vector<std::string>& fields,
                                            const char* failure, FileArgT& source, FileArgT& target) {
    if (!root || fields.size() < 2) return GemxReplyT::Error(kNeedsTwoFiles);
    std::string message;
    if (!parseFile(root, fields[0], ".pvs", source, message) ||
        !parseFile(root, fields[1], ".pvs", target, message))
        return GemxReplyT::Error(message.c_str());
    if (!source.Exists()) return GemxReplyT::Error(kSourceMissing);
    if (samePath(source, target)) return GemxReplyT::Error(failure);
    if (PVobjC* old = documentOf(root, target)) root->CloseObject(old);
    return nullptr;
}

// The save steps: the named operations run on the document as the window's save action, with the file's
// context. A failed step ends the chain, so that nothing is written where no file was chosen. True when
// every step went through.
bool saveSteps(PVobjC* document, PVwinBaseC* window, std::initializer_list<const char*> operations,
               const FileArgT& file) {
    ActionInC event(kMenuFileSave, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC(), window);
    event.owner = window;
    pvs_set_sys_operation(kMenuFileSave);
    OpContextT context;
    file.Aim(context);
    for (const char* operation : operations)
        if (failed(runOp(operation, document, &event, context))) return false;
    return true;
}

// Asks the script question before unsaved changes are written elsewhere: 1 yes, 0 no, -1 when the
// question could not be asked.
int askBeforeSave(const char* function, PVwinBaseC* window, const FileArgT& source, const FileArgT& target) {
    const AvalT* args[] = {aval_dup_value(static_cast<const AvalT*>(window->WinInst())),
                           aval_copy_string(source.Path().string().c_str()),
                           aval_copy_string(target.Path().string().c_str())};
    AvalT* answer = pvs_call_zsl_function(kPvsVocabularyName, function, 1, 3, args);
    for (const AvalT* arg : args)
        aval_free_value(const_cast<AvalT*>(arg));
    if (!answer) return -1;
    return ZslValueC::Wrap(answer, true).GetBool() ? 1 : 0;
}

bool writeInto(PVobjC* document, const FileArgT& file, OpContextT& context) {
    pvs_set_sys_operation(kMenuFileSave);
    runOp("FILESAVEDIALOG", document, nullptr, context);
    return !failed(runOp("PVOBJECTWRITE", document, nullptr, context)) && file.Exists();
}

// The template goes into the (empty) document, which is then saved to its own file.
std::unique_ptr<GemxReplyT> applyTemplate(PVobjC* document, const FileArgT& file, const FileArgT& templ,
                                          bool redraw) {
    OpContextT context;
    templ.Aim(context);
    pvs_set_sys_operation(kMenuInsertTemplate);
    if (failed(runOp("PVOBJECTREAD", document, nullptr, context)))
        return GemxReplyT::Error("Failed to load the PVS Template.");
    templ.Aim(context);
    if (!writeInto(document, file, context)) return GemxReplyT::Error("Failed to save the PVS file.");
    if (redraw) {
        templ.Aim(context);
        runOp("VIEWREDRAWVIEW", document, nullptr, context);
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> createOrOpen(PVsysC* root, const GemxInC& event, bool overwrite) {
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    FileArgT file;
    if (auto refusal = prepareFile(root, fields, file)) return refusal;
    const bool withTemplate = fields.size() == 2;
    FileArgT templ;
    // An overwrite checks its template before the document is touched, so that a bad one changes nothing.
    if (overwrite && withTemplate)
        if (auto refusal = prepareTemplate(root, fields[1], templ)) return refusal;
    if (file.Exists()) {
        OpContextT context;
        file.Aim(context);
        pvs_set_sys_operation(kMenuFileOpen);
        runOp("PVOBJECTREAD", nullptr, nullptr, context);
    } else {
        if (!file.DirectoryExists()) return GemxReplyT::Error("Path to the PVS file does not exist");
        IterIdC it;
        if (!root->GetNew("WindowAndObject", it, PVvalT(), PVvalT()) || !root->CurrentDocument())
            return GemxReplyT::Error("Failed to create new PVS window and object");
        PVobjC* created = root->CurrentDocument();
        const StringC base(file.Base());
        created->Set("Name", PVvalT::InitString(base));
        created->Set("Path", PVvalT::InitString(file.directory));
        if (PVwinBaseC* window = root->CurrentWindow()) window->Set("Name", PVvalT::InitString(base));
        OpContextT context;
        file.Aim(context);
        writeInto(created, file, context);
        created->Set("ManagePreDefinedExpressions", PVvalT());
        if (!file.Exists()) return GemxReplyT::Error("Failed to save the new PVS file");
    }
    // The document of this file, not whatever else is current when the read failed.
    PVobjC* document = documentOf(root, file);
    if (!document) return GemxReplyT::Error("Failed to open the PVS file.");
    if (!withTemplate) {
        pvs_auto_display_current_dataset(root, false);
        return GemxReplyT::Init();
    }
    if (!isEmpty(document)) {
        if (!overwrite) return GemxReplyT::Init();
        document->Set("ClearObject", PVvalT::InitInt(1));
    } else if (!overwrite) {
        if (auto refusal = prepareTemplate(root, fields[1], templ)) return refusal;
    }
    return applyTemplate(document, file, templ, overwrite);
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_create_or_open_file(PVsysC* root, const GemxInC& event, int) {
    return createOrOpen(root, event, false);
}

std::unique_ptr<GemxReplyT> pvs_gemx_create_or_overwrite_file(PVsysC* root, const GemxInC& event, int) {
    return createOrOpen(root, event, true);
}

std::unique_ptr<GemxReplyT> pvs_gemx_close_file(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    FileArgT file;
    if (auto refusal = prepareFile(root, fields, file)) return refusal;
    PVobjC* document = documentOf(root, file);
    if (!document) return GemxReplyT::Error(kNoDocument);
    PVwinBaseC* window = windowOf(root, document);
    if (promptFlag(fields, 1) && window) {
        ActionInC close(kMenuFileClose, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC(), window);
        close.owner = window;
        OpContextT context;
        file.Aim(context);
        if (runOp("FILECLOSE", document, &close, context) == PVopCancelE)
            return GemxReplyT::Error("User canceled file close operation.");
        return GemxReplyT::Init();
    }
    root->CloseObject(document);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_copy_file(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    FileArgT source, target;
    if (auto refusal = prepareTransfer(root, fields, kCopyFailed, source, target)) return refusal;
    if (PVobjC* document = documentOf(root, source)) {
        if (PVwinBaseC* window = windowOf(root, document)) {
            const bool save = !promptFlag(fields, 2) || !isModified(document) ||
                              askBeforeSave("pvsFileSaveBeforeCopyDialog", window, source, target) == 1;
            if (save) saveSteps(document, window, {"FILESETNAME", "BACKUPFILE", "PVOBJECTWRITE"}, source);
        } else {
            root->CloseObject(document);
        }
    }
    std::error_code error;
    if (!fs::copy_file(source.Path(), target.Path(), fs::copy_options::overwrite_existing, error))
        return GemxReplyT::Error(kCopyFailed);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_rename_file(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    FileArgT source, target;
    if (auto refusal = prepareTransfer(root, fields, kRenameFailed, source, target)) return refusal;
    bool reopen = false;
    if (PVobjC* document = documentOf(root, source)) {
        PVwinBaseC* window = windowOf(root, document);
        int answer = 1;
        if (window && promptFlag(fields, 2) && isModified(document))
            answer = askBeforeSave("pvsFileSaveBeforeRenameDialog", window, source, target);
        // Without an answer nothing is lost: the document and its file stay as they are.
        if (answer < 0) return GemxReplyT::Error(kRenameFailed);
        if (window && answer == 1) {
            // The document follows under the new name; only once it is written there does the old file go.
            if (!saveSteps(document, window, {"FILESETNAME", "BACKUPFILE", "PVOBJECTWRITE"}, target) ||
                !target.Exists())
                return GemxReplyT::Error(kRenameFailed);
            std::error_code error;
            if (!fs::remove(source.Path(), error))
                return GemxReplyT::Error("Failed to delete the source PVS file.");
            return GemxReplyT::Init();
        }
        reopen = window != nullptr;
        root->CloseObject(document);
    }
    std::error_code error;
    fs::rename(source.Path(), target.Path(), error);
    if (error) return GemxReplyT::Error(kRenameFailed);
    if (reopen) {
        OpContextT context;
        target.Aim(context);
        pvs_set_sys_operation(kMenuFileOpen);
        runOp("FILESETNAME", nullptr, nullptr, context);
        runOp("PVOBJECTREAD", nullptr, nullptr, context);
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_delete_file(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    FileArgT file;
    if (auto refusal = prepareFile(root, fields, file)) return refusal;
    if (PVobjC* document = documentOf(root, file)) root->CloseObject(document);
    if (!file.Exists()) return GemxReplyT::Error("The PVS file doesn't exist.");
    std::error_code error;
    if (!fs::remove(file.Path(), error)) return GemxReplyT::Error("Failed to delete PVS file.");
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_save_file(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    FileArgT file;
    if (auto refusal = prepareFile(root, fields, file)) return refusal;
    PVobjC* document = documentOf(root, file);
    if (!document) return GemxReplyT::Error(kNoDocument);
    if (!isModified(document)) return GemxReplyT::Init();
    PVwinBaseC* window = windowOf(root, document);
    if (!window) return GemxReplyT::Error("Failed to find window for PVS Object.");
    IterIdC handle;
    root->GetIterOn(handle, "Object", document);
    root->Set("EndCommand", PVvalT::InitIter(handle));
    // The parent hears why, as the user does.
    opdefs_clear_file_error();
    if (!saveSteps(document, window, {"FILESAVEDIALOG", "BACKUPFILE", "PVOBJECTWRITE"}, file)) {
        const std::string why = pvs_one_line(opdefs_last_file_error().toStdString());
        return GemxReplyT::Error(("Failed to save the PVS file." + (why.empty() ? "" : " " + why)).c_str());
    }
    return GemxReplyT::Init();
}
