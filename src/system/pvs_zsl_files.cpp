// The script-file loader. The interpreter's search path is the loader's to change only for the length of
// one call; a failed document is never overwritten: it is kept under "_corrupt" before the backup replaces
// it.
#include "system/pvs_zsl_files.h"

#include "model/PVdefaultsI.h"
#include "model/pvs_zsl_calls.h"
#include "sys/astr.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <utility>

namespace {

// Runs plain scripts and reads documents through the interpreter while AutilPath temporarily holds
// the wanted search path. A plain script is left to the interpreter to find; a document's file
// name is built here and checked first. When reading a document fails, whatever it left open is
// closed, and the user may have its backup moved into place and the load run once more. AutilPath,
// the environment name and the root object's state are shared with the rest of the program.
const char* const kEnvironment = "qyvaximpvs";
const char* const kLoadErrorTitle = "PVS File Load Error";
const int32_t kBuildingWindow = 64;

QString tr(const char* text) {
    return QCoreApplication::translate("pvs_load_zsl_file", text);
}

// A null name counts as different, and is tested first because strcmp may not be given one.
void useProgramEnvironment() {
    const char* env = astr_get_environment();
    if (!env || std::strcmp(env, kEnvironment) != 0) astr_set_environment(kEnvironment);
}

// Puts the interpreter's search path back when the call ends.
class SearchPathScope {
public:
    // One exchange saves the old path and installs the new one. Scopes nest, so the repeated load
    // inside pvs_load_zsl_file puts back its caller's path, and that call then restores the
    // original.
    explicit SearchPathScope(const std::string& path) : saved_(std::exchange(AutilPath, path)) {}
    ~SearchPathScope() { AutilPath = saved_; }
    SearchPathScope(const SearchPathScope&) = delete;
    SearchPathScope& operator=(const SearchPathScope&) = delete;

private:
    std::string saved_;
};

void callWithText(const char* function, const std::string& text) {
    AvalT* arg = aval_copy_string(text.c_str());
    pvs_call_zsl_function(kPvsVocabularyName, function, 0, 1, &arg);
    aval_free_value(arg);
}

// An absolute name stands for itself; otherwise it lies in the search path's folder.
std::string documentPath(const std::string& folder, const std::string& name) {
    // Folder "/data" with name "a" gives "/data/a", and "./" gives "./a" without a second slash;
    // an empty folder leaves the name relative.
    if (!name.empty() && name[0] == '/') return name;
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string documentText(const PVobjC* document, const char* property) {
    PVvalT v;
    // Get is not a const method, hence the cast. A null property reads as empty text, so the
    // script function still receives both of its arguments.
    const_cast<PVobjC*>(document)->Get(property, v);
    return v.IsNull() ? std::string() : std::string(v.AsString().str());
}

// After a read: let the scripts compare the document's dataset with what it was saved against.
void checkDatasetVersion(PVsysC* root) {
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    if (!document) return;
    AvalT* args[] = {aval_copy_string(documentText(document, "DefaultDatasetPath").c_str()),
                     aval_copy_string(documentText(document, "DefaultDataset").c_str())};
    pvs_call_zsl_function(kPvsVocabularyName, "pvs_test_dataset_version_while_loading_file", 0, 2, args);
    for (AvalT* a : args)
        aval_free_value(a);
}

bool readDocument(const std::string& file) {
    PVsysC* root = PVsysC::Root();
    pvs_begin_working_cursor(0);
    if (root) root->Set("StateSet", PVvalT::InitInt(kBuildingWindow));
    const bool ok = autil_read_file(kPvsVocabularyName, file.c_str()) != 0;
    // The state is cleared whether or not the read succeeded, which is why the result is held in
    // ok instead of returned at once. It is also cleared before the dataset check, whose scripts
    // therefore run without it.
    if (root) root->Set("StateClear", PVvalT::InitInt(kBuildingWindow));
    if (ok) checkDatasetVersion(root);
    pvs_end_working_cursor(0);
    return ok;
}

void closeDocumentOf(const std::string& name, const std::string& folder) {
    PVsysC* root = PVsysC::Root();
    IterIdC it;
    if (!root || !root->FindObjectByPath(StringC(name.c_str()), StringC(folder.c_str()), it)) return;
    if (auto* document = dynamic_cast<PVobjC*>(it.GetObject())) root->CloseObject(document);
}

std::string backupExtension() {
    PVvalT v = pvs_get_default(-1, "BackupFileExtension");
    std::string ext = v.IsNull() ? std::string() : std::string(v.AsString().str());
    // An empty extension would make the backup's name equal to the file's own, and the failed
    // document would then be taken for its own backup.
    return ext.empty() ? "~" : ext;
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Keeps the failed file as file_corrupt and puts the backup in its place; false after telling the user
// why that could not be done.
bool replaceWithBackup(const std::string& file, const std::string& backup) {
    const std::string corrupt = file + "_corrupt";
    QFile corruptFile(q(corrupt));
    // QFile::rename does not replace an existing file, so an earlier corrupt copy has to go first;
    // just the latest failed file is kept.
    if (corruptFile.exists() && !corruptFile.remove()) {
        showCriticalMessage(tr(kLoadErrorTitle),
                            tr("The rename of the PVS file failed. The corrupt file already exists\n") +
                                tr("and can not be remove. Unable to load backup PVS file.\n\n") +
                                tr("Corrupt PVS File Name: ") + q(corrupt) + tr("\n\nError message: ") +
                                corruptFile.errorString());
        return false;
    }
    QFile failed(q(file));
    if (!failed.rename(q(corrupt))) {
        showCriticalMessage(tr(kLoadErrorTitle),
                            tr("The rename of the PVS file failed. Unable to load backup PVS file.\n\n") +
                                tr("PVS File Name: ") + q(file) + tr("\n\nError message: ") +
                                failed.errorString());
        return false;
    }
    QFile backupFile(q(backup));
    // The failed file has been moved by now, which frees its name. If this rename fails, that file
    // stays under its "_corrupt" name and the backup under its own.
    if (!backupFile.rename(q(file))) {
        showCriticalMessage(
            tr(kLoadErrorTitle),
            tr("The rename of the backup PVS file failed. Unable to load backup PVS file.\n\n") +
                tr("PVS File Name: ") + q(file) + tr("\n\nError message: ") + backupFile.errorString());
        return false;
    }
    return true;
}

} // namespace

std::string pvs_get_zsl_search_path(const char* path) {
    // Only a null path falls through to the environment; an empty string is a path like another
    // and is returned as it is.
    if (path) return path;
    std::string out = "./";
    if (char* env = astr_environment_value("ZSL_PATH")) {
        if (*env) out = env;
        astr_free_string(env);
    }
    return out;
}

int pvs_find_zsl_file(const char* name, const char* path) {
    if (!name || !*name) return 0;
    useProgramEnvironment();
    SearchPathScope scope(pvs_get_zsl_search_path(path));
    char found[4096];
    const int answer = autil_find_file(name, found, sizeof found);
    // The answer alone matters here: the name written to found is dropped.
    return answer == 2 || answer == 3 ? 1 : 0;
}

int pvs_load_zsl_file(const char* name, const char* path, int asDocument, const char* vocabulary) {
    if (!name || !*name) return 0;
    useProgramEnvironment();
    const std::string folder = pvs_get_zsl_search_path(path);
    SearchPathScope scope(folder);
    if (!asDocument) {
        if (autil_load_file(vocabulary, name)) return 1;
        callWithText("pvs_zsl_file_is_no_good", name);
        return 0;
    }
    const std::string file = documentPath(folder, name);
    // A missing document is reported here and ends the call, so a backup is offered for a file
    // that exists but fails to read, not for one that is gone.
    if (!QFile::exists(q(file))) {
        showCriticalMessage(tr(kLoadErrorTitle),
                            tr("The PVS file does not exist and can not be opened.\n\n") +
                                tr("PVS File Name: ") + q(file));
        return 0;
    }
    if (readDocument(file)) return 1;

    // This comes before the backup is considered, so that a second load does not meet the remains
    // of the first.
    closeDocumentOf(name, folder);
    const std::string backup = file + backupExtension();
    if (!QFile::exists(q(backup))) {
        callWithText("pvs_zsl_file_is_no_good", file);
        return 0;
    }
    const bool useBackup = askYesNo(
        tr(kLoadErrorTitle), tr("The PVS file failed to load correctly.\n\n") + tr("PVS File Name: ") +
                                 q(file) + tr("\n\n") + tr("A backup PVS file exists. Would you like to\n") +
                                 tr("load the backup PVS file instead?"));
    if (!useBackup || !replaceWithBackup(file, backup)) return 0;
    // The backup now bears the document's name, so its old name is free: if this load fails too,
    // no backup is found and the call ends with "pvs_zsl_file_is_no_good" instead of repeating.
    return pvs_load_zsl_file(name, path, asDocument, vocabulary);
}
