#include "command/opdefs_safe_save.h"

#include "command/OpContextT.h"
#include "command/opdefs_file_support.h"
#include "model/PVdefaultsI.h"
#include "model/pvsZslIdType.h"
#include "system/ActionInC.h"
#include "system/pvs_script_call.h"

#include <QFile>
#include <QTextStream>

namespace {

const char* const kSaveErrorTitle = "File Save Error";
const char* const kRestoreErrorTitle = "Restore Backup File Error";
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

// The copy of a file that a save overwrites in place (no rotation moved it away first); it lives only
// while the save runs and puts the file back when both attempts fail.
StringC safetyCopyName(const StringC& path) {
    return path + "_saving";
}

int32_t chooseMode(int32_t before, bool isTemplate) {
    if (isTemplate) return kTemplateMode;
    for (int32_t mode : kDocumentModes)
        if (mode == before) return mode;
    return kPlainSaveMode;
}

void callWriter(const IterIdC& document, const StringC& path, bool isTemplate) {
    pvs_call_script("PVS_ZSL", isTemplate ? "TplSnapShot" : "PVOSnapShot",
                    {aval_copy_string(path.c_str()), pvs_make_zsl_id_value(document)});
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

void restoreBackup(const StringC& backup, const StringC& target) {
    if (exists(target)) {
        opdefs_file_error(
            kRestoreErrorTitle,
            opdefs_tr("Unable to restore the backup file because the original file exists.\n\n") +
                opdefs_tr("Backup File: ") + opdefs_q(backup) + "\n" + opdefs_tr("Original File: ") +
                opdefs_q(target));
        return;
    }
    QFile file(opdefs_q(backup));
    if (!file.exists() || file.rename(opdefs_q(target))) return;
    opdefs_file_error(kRestoreErrorTitle,
                      opdefs_tr("Rename of the backup file back to the orignal file has failed.\n\n") +
                          opdefs_tr("Backup File: ") + opdefs_q(backup) + "\n" +
                          opdefs_tr("Original File: ") + opdefs_q(target) + "\n\n" +
                          opdefs_tr("Error message: ") + file.errorString());
}

void restoreBackups(const StringC& path, bool isTemplate) {
    if (!backupsOn(isTemplate)) return;
    restoreBackup(opdefs_backup_name(path), path);
    restoreBackup(opdefs_temp_backup_name(path), opdefs_backup_name(path));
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
    if (!backupsOn(StringC(extension) == ".pvt")) return PVopNullE;
    const OpContextT& c = **context;
    const StringC path = opdefs_join_path(c.directory, opdefs_with_extension(c.fileName, extension));
    const StringC backup = opdefs_backup_name(path);
    const StringC temp = opdefs_temp_backup_name(path);
    QFile tempFile(opdefs_q(temp));
    if (tempFile.exists() && !tempFile.remove()) {
        opdefs_file_error("File Remove Error",
                          opdefs_tr("Failed to remove a file during the backup operation.\n"
                                    "The file save operation has been aborted!\n\n") +
                              opdefs_tr("File to be removed: ") + opdefs_q(temp) + "\n\n" +
                              opdefs_tr("Error message: ") + tempFile.errorString());
        return PVopCancelE;
    }
    if (!opdefs_backup_rename(backup, temp)) return PVopCancelE;
    return opdefs_backup_rename(path, backup) ? PVopNullE : PVopCancelE;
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
    const int32_t before = opdefs_sys_operation();
    const int32_t mode = chooseMode(before, isTemplate);
    if (mode != before) opdefs_set_sys_operation(mode);
    // A file still in place was not rotated away: keep a copy so that a failed save cannot lose it.
    const StringC safety = safetyCopyName(path);
    QFile::remove(opdefs_q(safety));
    const bool hasSafetyCopy = exists(path) && QFile::copy(opdefs_q(path), opdefs_q(safety));

    callWriter(document, path, isTemplate);
    const int32_t after = opdefs_sys_operation();
    if (opdefs_verify_saved_file(path, isTemplate)) {
        QFile::remove(opdefs_q(safety));
        removeTempBackup(path, isTemplate);
        return true;
    }
    const StringC first = path + "_corrupt_1";
    opdefs_save_op_values(path, first, before, after, mode);
    if (after != mode) opdefs_set_sys_operation(mode);
    callWriter(document, path, isTemplate);
    const int32_t after2 = opdefs_sys_operation();
    if (opdefs_verify_saved_file(path, isTemplate)) {
        QFile::remove(opdefs_q(safety));
        removeTempBackup(path, isTemplate);
        reportRetry(first);
        return true;
    }
    const StringC second = path + "_corrupt_2";
    opdefs_save_op_values(path, second, before, after2, mode);
    if (hasSafetyCopy)
        restoreBackup(safety, path);
    else
        restoreBackups(path, isTemplate);
    reportFailure(path, first, second);
    return false;
}
