#include "command/opdefs_safe_save.h"

#include "command/OpContextT.h"
#include "command/opdefs_file_support.h"
#include "model/PVdefaultsI.h"
#include "model/pvsZslIdType.h"
#include "system/ActionInC.h"
#include "system/pvs_script_call.h"
#include "zsl/Autil.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSaveErrorTitle = "File Save Error";
constexpr int32_t kTemplateMode = 11;
constexpr int32_t kPlainSaveMode = 8;
// Snapshot modes a document save keeps as they are; any other code saves as a plain save.
constexpr int32_t kDocumentModes[] = {7, 8, 9, 10, 21, 210};

const char* const kSupportLines = "Please contact Vornhelm Technologies technical support regarding this\n"
                                  "issue. Please note what you were doing between the time the save\n"
                                  "operation was started and the time this message was displayed. This\n"
                                  "information can be instrumental in helping us determine the cause of\n"
                                  "the failure.\n\n";

bool defaultOn(const char* name) {
    return pvs_get_default(-1, name).AsInt() != 0;
}

bool backupsOn(bool isTemplate) {
    return defaultOn(isTemplate ? "BackupPvtFilesOnOff" : "BackupPvsFilesOnOff");
}

StringC backupExtension() {
    const PVvalT v = pvs_get_default(-1, "BackupFileExtension");
    const StringC text = v.IsText() ? v.AsString() : StringC();
    return text.IsEmpty() ? StringC("~") : text;
}

bool exists(const StringC& path) {
    return QFile::exists(opdefs_q(path));
}

// The file a save writes, beside the document's file; it lives only while the save runs.
StringC savingName(const StringC& path) {
    return path + "_saving";
}

// The file's data on the disk before it takes the document's name: a crash after the rename must not
// leave an empty file there.
bool syncFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The folder's entry of a renamed file on the disk.
void syncFolderOf(const StringC& path) {
    const std::string folder = QFileInfo(opdefs_q(path)).absolutePath().toStdString();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A process limit on file sizes would end the program by SIGXFSZ in the middle of a write; ignored, the
// write fails instead and the save reports it.
void writeErrorsInsteadOfSignals() {
    static const bool done = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

// A file without write permission for anyone is read-only even to a user who could write it anyway.
bool readOnlyFile(const StringC& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

int32_t chooseMode(int32_t before, bool isTemplate) {
    if (isTemplate) return kTemplateMode;
    for (int32_t mode : kDocumentModes)
        if (mode == before) return mode;
    return kPlainSaveMode;
}

// Runs the script writer into path; false when it says the write failed (FALSE) or the written file
// cannot be flushed to the disk. The check of the text follows separately.
bool callWriter(const IterIdC& document, const StringC& path, bool isTemplate) {
    AvalPtrT answer = pvs_call_script("PVS_ZSL", isTemplate ? "TplSnapShot" : "PVOSnapShot",
                                      {aval_copy_string(path.c_str()), pvs_make_zsl_id_value(document)});
    int said = 1;
    if (answer && aval_boolean_value(answer.get(), &said) && !said) return false;
    return syncFile(path.c_str());
}

void removeTempBackup(const StringC& path, bool isTemplate) {
    if (!backupsOn(isTemplate)) return;
    const StringC temp = opdefs_temp_backup_name(path);
    QFile file(opdefs_q(temp));
    if (!file.exists() || file.remove()) return;
    opdefs_file_error(
        "Remove Temporary Backup File Error",
        opdefs_tr(
            "Unable to remove the temporary backup file that was created during the save operation.\n\n") +
            opdefs_tr("Temporary Backup File: ") + opdefs_q(temp) + "\n\n" + opdefs_tr("Error message: ") +
            file.errorString());
}

void reportRetry(const StringC& corrupt) {
    opdefs_file_error(kSaveErrorTitle,
                      opdefs_tr("The save operation has completed successfully.\n\n") +
                          opdefs_tr("During the save operation the first attempt failed to complete\n") +
                          opdefs_tr("successfully producing a corrupt file. However, after retrying the\n") +
                          opdefs_tr("save operation your data was saved successfully to the file.\n\n") +
                          opdefs_tr(kSupportLines) + opdefs_tr("The corrupt file has been saved as:\n\n") +
                          opdefs_q(corrupt));
}

void reportFailure(const StringC& path, const StringC& first, const StringC& second) {
    opdefs_file_error(
        kSaveErrorTitle,
        opdefs_tr("The save operation has failed and your changes have not been saved.\n") +
            opdefs_tr("Try saving again or save to a different file name or location. If this\n") +
            opdefs_tr("failure persists you should exit and restart the application.\n\n") +
            opdefs_tr("The file that still needs to be saved:\n\n") + opdefs_q(path) + "\n\n" +
            opdefs_tr(kSupportLines) +
            opdefs_tr("Two corrupt files have been created during this process. They are\n") +
            opdefs_tr("saved as:\n\n") + opdefs_q(first) + "\n" + opdefs_q(second));
}

// Rotates the backups (backup to temporary backup, the file itself to the backup, which keeps the file at
// its name) and renames the written file into place. False, the document's file untouched, after telling
// the user why when a step fails.
bool install(const StringC& written, const StringC& path, bool isTemplate) {
    const QString target = opdefs_q(path);
    const bool rotate = backupsOn(isTemplate) && exists(path);
    const StringC backup = opdefs_backup_name(path), temp = opdefs_temp_backup_name(path);
    if (rotate) {
        QFile tempFile(opdefs_q(temp));
        if (tempFile.exists() && !tempFile.remove()) {
            opdefs_file_error("File Remove Error",
                              opdefs_tr("Failed to remove a file during the backup operation.\n"
                                        "The file save operation has been aborted!\n\n") +
                                  opdefs_tr("File to be removed: ") + opdefs_q(temp) + "\n\n" +
                                  opdefs_tr("Error message: ") + tempFile.errorString());
            QFile::remove(opdefs_q(written));
            return false;
        }
        if (!opdefs_backup_rename(backup, temp)) {
            QFile::remove(opdefs_q(written));
            return false;
        }
        // A hard link keeps the file at its name while the backup names it too; a copy where links fail.
        if (::link(path.c_str(), backup.c_str()) != 0 && !QFile::copy(target, opdefs_q(backup))) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            opdefs_backup_rename(temp, backup);
            opdefs_file_error("File Rename Error",
                              opdefs_tr("Failed to rename a file during the backup operation.\n"
                                        "The file save operation has been aborted!\n\n") +
                                  opdefs_tr("Original File: ") + target + "\n" + opdefs_tr("Backup File: ") +
                                  opdefs_q(backup) + "\n\n" + opdefs_tr("Error message: ") + reason);
            QFile::remove(opdefs_q(written));
            return false;
        }
    }
    if (std::rename(written.c_str(), path.c_str()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(opdefs_q(written));
        if (rotate) {
            QFile::remove(opdefs_q(backup));
            opdefs_backup_rename(temp, backup);
        }
        opdefs_file_error(kSaveErrorTitle, opdefs_tr("The saved file could not take the document's name.\n"
                                                     "Your changes have not been saved.\n\n") +
                                               opdefs_tr("File: ") + target + "\n\n" +
                                               opdefs_tr("Error message: ") + reason);
        return false;
    }
    syncFolderOf(path);
    return true;
}

// True when the written text would read back as a document (or template): it parses and every name it
// reads is defined. Otherwise the user is told why and the file at path keeps what it held.
bool readsBack(const StringC& written, const StringC& path, bool isTemplate) {
    QFile file(opdefs_q(written));
    if (!file.open(QIODevice::ReadOnly)) return true; // the writer's own check reports an unreadable file
    const std::string text = file.readAll().toStdString();
    file.close();
    ZslMessageT problem;
    // The reader binds the document's variable before it runs the file.
    if (zsl_check_source("PVS_ZSL", text, path.c_str(), {"pvoId"}, &problem)) return true;
    opdefs_file_error(kSaveErrorTitle,
                      opdefs_tr(isTemplate ? "The template was not saved: the text written for it would not "
                                             "read back.\n\n"
                                           : "The document was not saved: the text written for it would not "
                                             "read back.\n\n") +
                          QString::fromStdString(problem.Format()) + "\n\n" +
                          opdefs_tr("The file keeps what it held before.\n\nFile: ") + opdefs_q(path));
    return false;
}

// The text of line before its first double quote; the whole line without one.
QString beforeQuote(const QString& line) {
    const int at = line.indexOf('"');
    return at < 0 ? line : line.left(at);
}

} // namespace

StringC opdefs_backup_name(const StringC& path) {
    return path + backupExtension();
}

StringC opdefs_temp_backup_name(const StringC& path) {
    const StringC e = backupExtension();
    return path + e + e;
}

bool opdefs_backup_rename(const StringC& from, const StringC& to) {
    QFile file(opdefs_q(from));
    if (!file.exists() || file.rename(opdefs_q(to))) return true;
    opdefs_file_error("File Rename Error", opdefs_tr("Failed to rename a file during the backup operation.\n"
                                                     "The file save operation has been aborted!\n\n") +
                                               opdefs_tr("Original File: ") + opdefs_q(from) + "\n" +
                                               opdefs_tr("Backup File: ") + opdefs_q(to) + "\n\n" +
                                               opdefs_tr("Error message: ") + file.errorString());
    return false;
}

PVopResultE opdefs_backup_file(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT** context) {
    const char* extension = action ? opdefs_save_extension(action->command) : nullptr;
    if (!extension || !context || !*context) return PVopCancelE;
    const OpContextT& c = **context;
    const StringC path = opdefs_join_path(c.directory, opdefs_with_extension(c.fileName, extension));
    // The backups rotate once the new file is written and checked (opdefs_safe_save): until then the
    // document's name keeps the complete previous file.
    return opdefs_refuse_save_target(path) ? PVopCancelE : PVopNullE;
}

bool opdefs_refuse_save_target(const StringC& path) {
    const QFileInfo info(opdefs_q(path));
    if (info.isDir()) {
        opdefs_file_error(kSaveErrorTitle, opdefs_tr("The file cannot be saved: a folder has its name.\n\n") +
                                               opdefs_tr("File: ") + opdefs_q(path));
        return true;
    }
    if (info.exists() && readOnlyFile(path)) {
        opdefs_file_error(kSaveErrorTitle, opdefs_tr("The file cannot be saved: it is read-only.\n\n") +
                                               opdefs_tr("File: ") + opdefs_q(path));
        return true;
    }
    return false;
}

bool opdefs_verify_saved_file(const StringC& path, bool isTemplate) {
    if (!defaultOn(isTemplate ? "ValidatePvtFilesOnOff" : "ValidatePvsFilesOnOff")) return true;
    QFile file(opdefs_q(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    QString function = "XXXX";
    QString last;
    int depth = 0;
    int getFirst = 0;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QString line = in.readLine().simplified();
        if (line.startsWith("defun ") && line.endsWith("()")) {
            const QString rest = line.mid(6);
            function = rest.left(rest.indexOf('(')).trimmed();
        } else if (line.endsWith("{")) {
            ++depth;
        } else if (line.endsWith("}") && !line.endsWith(";}")) {
            --depth;
        } else if (line.contains("get_first")) {
            if (beforeQuote(line).contains("get_first")) ok = ++getFirst < 2;
        } else if (line.contains("get_next") && beforeQuote(line).contains("get_next")) {
            ok = false;
        }
        if (!line.isEmpty()) last = line;
    }
    const int open = last.indexOf('(');
    const QString called = (open < 0 ? last : last.left(open)).trimmed();
    return depth == 0 && ok && last.endsWith(";") && called == function;
}

void opdefs_save_op_values(const StringC& path, const StringC& corruptName, int32_t before, int32_t after,
                           int32_t mode) {
    QFile corrupt(opdefs_q(corruptName));
    if (corrupt.exists() && !corrupt.remove()) return;
    QFile failed(opdefs_q(path));
    if (failed.exists() && !failed.rename(opdefs_q(corruptName))) return;
    if (!corrupt.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&corrupt);
    out << "\n// Save File Op Values:\n"
        << "//      Before Saving = " << before << "\n"
        << "//      During Saving = " << mode << "\n"
        << "//       After Saving = " << after << "\n";
}

bool opdefs_safe_save(const IterIdC& document, const StringC& path, bool isTemplate) {
    writeErrorsInsteadOfSignals();
    if (opdefs_refuse_save_target(path)) return false;
    const int32_t before = opdefs_sys_operation();
    const int32_t mode = chooseMode(before, isTemplate);
    if (mode != before) opdefs_set_sys_operation(mode);
    // The text goes to a file of its own in the same folder and takes the document's name only once it
    // is complete and checked: a save that stops anywhere leaves the previous file at the name.
    const StringC written = savingName(path);
    QFile::remove(opdefs_q(written));
    bool ok = callWriter(document, written, isTemplate) && opdefs_verify_saved_file(written, isTemplate);
    const int32_t after = opdefs_sys_operation();
    // A complete text that would not read back is no write failure: writing it again gives the same text.
    if (ok && !readsBack(written, path, isTemplate)) {
        QFile::remove(opdefs_q(written));
        return false;
    }
    if (ok) {
        if (!install(written, path, isTemplate)) return false;
        removeTempBackup(path, isTemplate);
        return true;
    }
    const StringC first = path + "_corrupt_1";
    opdefs_save_op_values(written, first, before, after, mode);
    if (after != mode) opdefs_set_sys_operation(mode);
    ok = callWriter(document, written, isTemplate) && opdefs_verify_saved_file(written, isTemplate);
    const int32_t after2 = opdefs_sys_operation();
    if (ok && !readsBack(written, path, isTemplate)) {
        QFile::remove(opdefs_q(written));
        return false;
    }
    if (ok) {
        if (!install(written, path, isTemplate)) return false;
        removeTempBackup(path, isTemplate);
        reportRetry(first);
        return true;
    }
    const StringC second = path + "_corrupt_2";
    opdefs_save_op_values(written, second, before, after2, mode);
    reportFailure(path, first, second);
    return false;
}
