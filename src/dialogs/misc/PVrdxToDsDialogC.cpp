/*
 * Turns an RDX file into a dataset and, if wanted, gives the dataset an alias in the document. The
 * entries depend on each other: the RDX name proposes the dataset name, and the dataset name
 * proposes the alias and decides whether the alias group is enabled. Flags for typed entries stop
 * a proposal from overwriting what the user wrote. OK checks the alias, asks before replacing a
 * dataset, translates, and only after success creates the alias and closes.
 */
#include "dialogs/misc/PVrdxToDsDialogC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dialogs/misc/PVdatasetAliasManagerC.h"
#include "dialogs/misc/pvs_rdx_translation.h"
#include "system/pvs_screen_fit.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <utility>

namespace {

const char kTitle[] = "RDX Translation";

// One asker shared by all dialogs of this class. It is empty until SetFileAsker installs one, and
// askFile then uses it in place of the Qt file browser.
PVrdxToDsDialogC::FileAskerT& fileAsker() {
    static PVrdxToDsDialogC::FileAskerT asker;
    return asker;
}

PVrdxToDsDialogC::TranslatorT& translator() {
    static PVrdxToDsDialogC::TranslatorT installed;
    return installed;
}

QString local(const StringC& text) {
    return QString::fromLocal8Bit(text.c_str());
}

StringC toStringC(const QString& text) {
    return StringC(text.toUtf8().constData());
}

QString askFile(QWidget* parent, bool save, const QString& caption, const QString& filter) {
    // An installed asker replaces both browsers; as with them, an empty answer counts as
    // cancelled.
    if (fileAsker()) return fileAsker()(save, caption, filter);
    return save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

// The alias kids of the dataset object as (name, file) pairs, in kid order.
template <typename FnT> void forEachAlias(PVdssObjC* dss, FnT fn) {
    if (!dss) return;
    IterIdC it;
    for (int ok = dss->GetFirst("DatasetAlias", it); ok && it.IsValid(); ok = dss->GetNext(it)) {
        auto* alias = dynamic_cast<PVexpressC*>(it.GetObject());
        // Kids that are no expression or lack the alias flag are passed over.
        if (!alias || !alias->HasFlag(PVexpressC::kDatasetAliasFlag)) continue;
        PVvalT name, file;
        alias->Get("expName", name);
        alias->Get("DatasetAliasFile", file);
        // A field that holds no text reaches fn as an empty string. fn returns true to end the
        // walk, which is how the Find methods stop at the first match.
        if (fn(name.IsText() ? local(name.AsString()) : QString(),
               file.IsText() ? local(file.AsString()) : QString()))
            return;
    }
}

} // namespace

PVrdxToDsDialogC::PVrdxToDsDialogC(QWidget* parent, PVobjC* document, const QString& defaultDatasetDirectory)
    : QDialog(parent), document_(document), datasetObject_(nullptr) {
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui_OkButton, &QPushButton::pressed, this, &PVrdxToDsDialogC::OkButtonPressed);
    connect(ui_CancelButton, &QPushButton::pressed, this, &PVrdxToDsDialogC::CancelButtonPressed);
    connect(ui_RdxBrowserButton, &QPushButton::pressed, this, &PVrdxToDsDialogC::RdxBrowseButtonPressed);
    connect(ui_DsBrowserButton, &QPushButton::pressed, this, &PVrdxToDsDialogC::DsBrowseButtonPressed);
    // textEdited reports only the user's typing, not setText, so names the dialog fills in itself
    // do not set the typed flags.
    connect(ui_DsLineEdit, &QLineEdit::textEdited, this, &PVrdxToDsDialogC::DsNameUpdated);
    connect(ui_DsAliasLineEdit, &QLineEdit::textEdited, this, &PVrdxToDsDialogC::DsAliasUpdated);
    ui_DsAliasCheckBox->setTristate(false);
    ui_DsAliasCheckBox->setChecked(true);
    // A default folder that is empty or does not exist leaves defaultDatasetDirectory_ empty;
    // datasets are then proposed beside the RDX file and the alias group stays enabled.
    const QFileInfo directory(defaultDatasetDirectory);
    if (!defaultDatasetDirectory.isEmpty() && directory.isDir())
        defaultDatasetDirectory_ = directory.canonicalFilePath();
    UpdateAliasGroupEnabled();
    // Without a document or page owner datasetObject_ stays null. The alias lookups then find
    // nothing and CreateDatasetAlias does nothing.
    if (document_ && document_->PageOwner()) datasetObject_ = document_->PageOwner()->GetDatasetObject();
}

// Hands back the asker it replaces, so a caller can put it back later.
PVrdxToDsDialogC::FileAskerT PVrdxToDsDialogC::SetFileAsker(FileAskerT asker) {
    return std::exchange(fileAsker(), std::move(asker));
}

PVrdxToDsDialogC::TranslatorT PVrdxToDsDialogC::SetTranslator(TranslatorT installed) {
    return std::exchange(translator(), std::move(installed));
}

// Brings different spellings of a path to one form so they can be compared. An existing file gets
// its canonical path. For a file yet to be made only the folder is resolved:
// "/data/../data/new.ds" becomes "/data/new.ds" if /data is a plain folder. Anything else keeps
// its spelling apart from the separators.
QString PVrdxToDsDialogC::NormalizePath(const QString& path) {
    const QFileInfo info(path);
    QString normal = path;
    if (!path.isEmpty() && info.exists())
        normal = info.canonicalFilePath();
    else if (!path.isEmpty() && QFileInfo(info.path()).isDir())
        normal = QString("%1/%2").arg(QFileInfo(info.path()).canonicalFilePath(), info.fileName());
    return QDir::toNativeSeparators(normal);
}

void PVrdxToDsDialogC::SetRdxFileName(const StringC& path) {
    ui_RdxLineEdit->setText(QDir::toNativeSeparators(QString::fromUtf8(path.c_str())));
    UpdateDatasetFromRdx();
}

// The check box alone is not enough: in the default folder the group is disabled while the box may
// still be checked.
bool PVrdxToDsDialogC::UseAlias() const {
    return ui_DsAliasCheckBox->isChecked() && ui_DsAliasGroupBox->isEnabled();
}

void PVrdxToDsDialogC::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    pvs_move_widget_on_screen(this);
}

void PVrdxToDsDialogC::UpdateAliasGroupEnabled() {
    const QString dataset = DatasetFileName();
    if (dataset.isEmpty()) {
        ui_DsAliasGroupBox->setEnabled(true);
        return;
    }
    const QString folder = QFileInfo(QFileInfo(dataset).path()).canonicalFilePath();
    // A dataset in the default folder gets no alias, so the group is enabled only for other
    // folders. Without a default folder each dataset counts as outside. A folder that does not
    // exist has an empty canonical path and so differs from the default too.
    ui_DsAliasGroupBox->setEnabled(folder.compare(defaultDatasetDirectory_, Qt::CaseInsensitive) != 0 ||
                                   defaultDatasetDirectory_.isEmpty());
}

void PVrdxToDsDialogC::UpdateDatasetFromRdx() {
    // A dataset name the user typed outlives a change of the RDX file.
    if (datasetNameTyped_) return;
    const QFileInfo rdx(NormalizePath(ui_RdxLineEdit->text()));
    const QString folder = defaultDatasetDirectory_.isEmpty() ? QFileInfo(rdx.path()).canonicalFilePath()
                                                              : defaultDatasetDirectory_;
    // With the default folder /data, /in/amp.rdx proposes /data/amp.ds; with no default folder it
    // proposes /in/amp.ds.
    ui_DsLineEdit->setText(QDir::toNativeSeparators(QString("%1/%2.ds").arg(folder, rdx.baseName())));
    UpdateAliasGroupEnabled();
    UpdateAliasFromDataset();
}

// Both paths are normalized and compared without regard to case, so the spelling stored with the
// alias need not match. The first alias in kid order wins; empty means the file has none.
QString PVrdxToDsDialogC::FindFileAlias(const QString& file) const {
    const QString wanted = NormalizePath(file);
    QString found;
    forEachAlias(datasetObject_, [&](const QString& name, const QString& aliasFile) {
        if (NormalizePath(aliasFile).compare(wanted, Qt::CaseInsensitive) != 0) return false;
        found = name;
        return true;
    });
    return found;
}

// Alias names are compared exactly, unlike file names. An empty result means that no alias has
// this name or that its file is empty.
QString PVrdxToDsDialogC::FindAliasFile(const QString& alias) const {
    QString found;
    forEachAlias(datasetObject_, [&](const QString& name, const QString& aliasFile) {
        if (name != alias) return false;
        found = NormalizePath(aliasFile);
        return true;
    });
    return found;
}

QString PVrdxToDsDialogC::ProposeAliasName(const QString& base) const {
    const QString known = FindFileAlias(DatasetFileName());
    // An alias the dataset already has is proposed again, so one file does not collect several.
    // Otherwise the dataset object makes a unique name from base; without that object the result
    // is empty.
    if (!known.isEmpty() || !datasetObject_) return known;
    PVvalT out;
    datasetObject_->Get("GetUniqueAliasName", out, PVvalT::InitString(toStringC(base)));
    return out.IsText() ? QString::fromUtf8(out.AsString().c_str()) : QString();
}

void PVrdxToDsDialogC::UpdateAliasFromDataset() {
    // A typed alias is kept when the dataset changes; an emptied field may be filled again.
    if (aliasTyped_ && !ui_DsAliasLineEdit->text().isEmpty()) return;
    const QString dataset = DatasetFileName();
    if (dataset.isEmpty()) return;
    const QString known = FindFileAlias(dataset);
    ui_DsAliasLineEdit->setText(known.isEmpty() ? ProposeAliasName(QFileInfo(dataset).baseName()) : known);
}

bool PVrdxToDsDialogC::CheckAliasName() {
    const QString alias = ui_DsAliasLineEdit->text();
    // Entries the alias can never be are refused first, each naming what is wrong.
    QString refusal;
    if (alias.trimmed().isEmpty())
        refusal = tr("The alias name is empty. Please enter an alias for the dataset, or uncheck \"Create "
                     "Dataset Alias\".");
    else
        refusal = PVdatasetAliasManagerC::AliasNameProblem(alias);
    if (!refusal.isEmpty()) {
        showInformationMessage(tr(kTitle), refusal);
        return false;
    }
    // A name the user did not type came from ProposeAliasName, so it needs no check for
    // uniqueness.
    if (!aliasTyped_) return true;
    if (datasetObject_ && datasetObject_->IsUniqueExpressionName(toStringC(alias))) return true;
    const QString file = FindAliasFile(alias);
    // A name in use is still fine when it already stands for this very dataset; CreateDatasetAlias
    // then leaves it as it is.
    if (!file.isEmpty() && file.compare(DatasetFileName(), Qt::CaseInsensitive) == 0) return true;
    const QString proposal = ProposeAliasName(QFileInfo(DatasetFileName()).baseName());
    if (proposal == alias) return true;
    const QString usedBy =
        file.isEmpty() ? tr("The name \"%1\" is already in use.").arg(alias)
                       : tr("The alias \"%1\" is already used for the dataset \"%2\".").arg(alias, file);
    showInformationMessage(
        tr(kTitle),
        usedBy + "\n" + tr("Alias name already exists - please choose a unique name - try ") + proposal);
    return false;
}

// Does nothing when the alias already names this dataset, so translating the same file again adds
// no second alias. The pulldown is updated only after a new alias was really made.
void PVrdxToDsDialogC::CreateDatasetAlias() {
    if (!datasetObject_) return;
    const QString alias = AliasName();
    const QString dataset = DatasetFileName();
    if (FindAliasFile(alias).compare(dataset, Qt::CaseInsensitive) == 0) return;
    PVvalT fields[] = {PVvalT::InitString(toStringC(alias)), PVvalT::InitString(toStringC(dataset))};
    IterIdC it;
    if (datasetObject_->GetNew("DatasetAlias", it, PVvalT::InitList({&fields[0], &fields[1]}),
                               PVvalT::Null()) &&
        document_)
        document_->Set("UpdateDefaultDatasetWindowPulldown", PVvalT::InitInt(0));
}

bool PVrdxToDsDialogC::AskReplaceDataset() {
    const QString text = tr("The dataset exists. Do you want to replace it?");
    int answer = 0;
    // When pvs_answer_message supplies the answer, no box appears. In the box No is the default,
    // and closing it without Yes also counts as No.
    if (pvs_answer_message(PvsMessageKindE::YesNoE, tr(kTitle), text, answer)) return answer != 0;
    QMessageBox box(QMessageBox::Question, tr(kTitle), text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void PVrdxToDsDialogC::OkButtonPressed() {
    if (UseAlias() && !CheckAliasName()) return;
    const QString dataset = DatasetFileName();
    // The save browser has already asked about replacing an existing file, so a name still exactly
    // as browsed is not asked about twice. A typed or proposed name is.
    if (QFileInfo::exists(dataset) && ui_DsLineEdit->text() != browsedDatasetName_ && !AskReplaceDataset())
        return;
    // The dialog stays up, out of reach, while the progress box runs: a failure gives it back to the
    // user with every entry as it was.
    setEnabled(false);
    StringC error;
    bool shown = false;
    const StringC rdx = toStringC(NormalizePath(ui_RdxLineEdit->text()));
    // An installed translator takes the place of the real translation and reports through the same
    // error and shown arguments.
    const int made = translator() ? translator()(rdx, toStringC(dataset), error, shown)
                                  : pvs_translate_rdx_dataset(rdx, toStringC(dataset), error, shown);
    setEnabled(true);
    if (!made) {
        // shown tells that the user has already seen the error; a second message would only repeat
        // it.
        if (!shown) showCriticalMessage(tr("RDX to DS Translation Error"), QString::fromUtf8(error.c_str()));
        return;
    }
    accepted_ = true;
    // Comes after the translation has succeeded, so a failed one leaves no alias to a dataset that
    // was not made.
    if (UseAlias()) CreateDatasetAlias();
    accept();
}

void PVrdxToDsDialogC::CancelButtonPressed() {
    // Leaves accepted_ as it is: only a successful translation sets it.
    close();
}

void PVrdxToDsDialogC::RdxBrowseButtonPressed() {
    const QString chosen =
        askFile(this, false, tr("RDX File Browser"), tr("RDX Files (*.rdx);;All Files (*)"));
    // A cancelled browser changes nothing: both fields keep what they showed.
    if (chosen.isEmpty()) return;
    ui_RdxLineEdit->setText(QDir::toNativeSeparators(chosen));
    UpdateDatasetFromRdx();
    ui_OkButton->setFocus();
}

void PVrdxToDsDialogC::DsBrowseButtonPressed() {
    const QString chosen =
        askFile(this, true, tr("Dataset Browser"), tr("Dataset Files (*.ds);;All Files (*)"));
    if (chosen.isEmpty()) return;
    ui_DsLineEdit->setText(QDir::toNativeSeparators(chosen));
    // Read back from the field after setText, because OK compares the field's text with it
    // exactly.
    browsedDatasetName_ = ui_DsLineEdit->text();
    UpdateAliasGroupEnabled();
    UpdateAliasFromDataset();
    // A browsed name does not count as typed, so choosing another RDX file afterwards proposes a
    // new dataset name.
    datasetNameTyped_ = false;
    ui_OkButton->setFocus();
}

void PVrdxToDsDialogC::DsNameUpdated(const QString&) {
    datasetNameTyped_ = true;
    UpdateAliasFromDataset();
    UpdateAliasGroupEnabled();
    // A typed name has not been through the save browser, so OK must ask before it replaces an
    // existing file.
    browsedDatasetName_.clear();
}

void PVrdxToDsDialogC::DsAliasUpdated(const QString& text) {
    // Emptying the field hands the alias back to the dialog: the next change of the dataset
    // proposes one again.
    aliasTyped_ = !text.isEmpty();
}
