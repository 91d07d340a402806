/*
 * Moves simulation results into place by renaming datasets and translating result files. The
 * command takes a source and a destination that must both be folders or both be files; for
 * folders, translation runs first and renaming follows only if it succeeded. Renames go through a
 * dataset link, borrowed from the current document or from a temporary dataset object. The first
 * failure ends the work, and its reason travels back through the error argument into the reply.
 */
#include "app/pvs_dataset_swap_commands.h"

#include "app/pvs_gemx_words.h"
#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "dialogs/misc/pvs_rdx_translation.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The current document's dataset object, or a temporary one for the new-object directory and default
// dataset while no document is current.
class DatasetObjectT {
public:
    DatasetObjectT() {
        PVsysC* root = PVsysC::Root();
        PVobjC* document = root ? root->CurrentDocument() : nullptr;
        if (document && document->PageOwner()) dss_ = document->PageOwner()->GetDatasetObject();
        // A document without a dataset object also gets the temporary one. After this the object
        // is empty only when there is no root.
        if (dss_ || !root) return;
        temporary_ = std::make_unique<PVdssObjC>(root->NewObjPath(), root->DefaultDatasetName());
        dss_ = temporary_.get();
    }
    PVdssObjC* operator->() const { return dss_; }
    explicit operator bool() const { return dss_ != nullptr; }
    DSScommC* Link() const { return dss_ ? dss_->GetLink() : nullptr; }

private:
    // Owns the temporary object alone; a document's dataset object is only pointed to and is not
    // deleted here.
    std::unique_ptr<PVdssObjC> temporary_;
    PVdssObjC* dss_ = nullptr;
};

// Folders match as well as files, and the pattern ignores case, which is Qt's default for name
// filters: "*.ds" also finds "AMP.DS".
QStringList entries(const QString& directory, const char* pattern) {
    return QDir(directory).entryList(QStringList(pattern), QDir::AllEntries | QDir::NoDotAndDotDot);
}

// A translation is due when the dataset is missing, or is a file not newer than the result file.
bool translationDue(const QFileInfo& input, const QFileInfo& output) {
    if (!output.exists()) return true;
    // Equal times count as due, since the result may have been written within the same clock step
    // as the dataset. A dataset that is a folder is not translated again, whatever its time.
    return output.isFile() && input.lastModified() >= output.lastModified();
}

bool translateDirectory(const QString& source, const QString& destination, std::string& error) {
    // Only "*.rdx" entries are translated in a folder; a file with the HDF5 extension is
    // translated only when named itself.
    for (const QString& entry : entries(source, "*.rdx")) {
        const QString input = QString("%1/%2").arg(source, entry);
        // Only the last extension is replaced: "run1.tran.rdx" becomes "run1.tran.ds". Passing all
        // the parts in one arg call keeps a "%1" inside a name from being filled in.
        const QString output =
            QString("%1/%2%3").arg(destination, QFileInfo(entry).completeBaseName(), ".ds");
        if (!translationDue(QFileInfo(input), QFileInfo(output))) continue;
        if (!pvs_translate_rdx_dataset(input.toStdString(), output.toStdString(), error)) return false;
    }
    return true;
}

// Stops at the first rename that fails; datasets renamed before it stay at the destination.
bool swapDirectory(const QString& source, const QString& destination, std::string& error) {
    for (const QString& entry : entries(source, "*.ds"))
        if (!pvs_rename_dataset_file(QString("%1/%2").arg(source, entry).toStdString(),
                                     QString("%1/%2").arg(destination, entry).toStdString(), error))
            return false;
    return true;
}

bool swap(const std::string& sourceText, const std::string& destinationText, std::string& error) {
    const QString source = QString::fromStdString(sourceText);
    const QString destination = QString::fromStdString(destinationText);
    // A path that does not exist is not a directory, so a source folder with a missing destination
    // folder ends in the error below, and the destination is not created.
    const bool sourceIsDirectory = QFileInfo(source).isDir();
    const bool destinationIsDirectory = QFileInfo(destination).isDir();
    if (sourceIsDirectory && destinationIsDirectory)
        return translateDirectory(source, destination, error) && swapDirectory(source, destination, error);
    if (sourceIsDirectory) {
        error = "The dataset swap failed. The source is a directory but the destination is not.";
        return false;
    }
    if (destinationIsDirectory) {
        error = "The dataset swap failed. The destination is a directory but the source is not.";
        return false;
    }
    // Looks at the last extension only, in any case, so "run.tran.rdx" counts as RDX.
    const QString extension = QFileInfo(source).suffix().toUpper();
    if (extension == "RDX" || extension == "HDF5")
        return pvs_translate_rdx_dataset(sourceText, destinationText, error);
    return pvs_rename_dataset_file(sourceText, destinationText, error);
}

} // namespace

bool pvs_translate_rdx_dataset(const std::string& input, const std::string& output, std::string& error) {
    // The translator the File menu runs, with its progress box; its own errors were shown there too.
    StringC reason;
    // Four arguments select the translator's overload rather than this function. It needs this
    // flag, but the value is not used here, because the reason goes back to the caller anyway.
    bool shown = false;
    if (pvs_translate_rdx_dataset(StringC(input), StringC(output), reason, shown)) return true;
    error = reason.str();
    return false;
}

bool pvs_rename_dataset_file(const std::string& source, const std::string& destination, std::string& error) {
    DatasetObjectT dss;
    // Marks the dataset object for refresh before the rename, so the mark stays even when the
    // rename fails.
    if (dss) dss->Set("DatasetNeedsRefresh", PVvalT::Null());
    DSScommC* link = dss.Link();
    // A link exists only with a dataset object, so reading the default path through it needs no
    // test of its own.
    if (link && link->RenameDataset(dss->DefaultDatasetPath(), StringC(source), StringC(destination)))
        return true;
    error = "Rename of dataset failed. Source = " + source + ", Destination = " + destination;
    return false;
}

std::unique_ptr<GemxReplyT> pvs_gemx_dataset_swap(PVsysC*, const GemxInC& event, int) {
    std::vector<std::string> words = pvs_split_gemx_words(event.text);
    // Pads a short command with empty names, so that both words can be read below; words after the
    // second are ignored.
    words.resize(std::max<size_t>(words.size(), 2));
    std::string error;
    if (swap(words[0], words[1], error)) return GemxReplyT::Init();
    return GemxReplyT::Error(error.c_str());
}
