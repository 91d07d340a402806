// Asks which RDX file becomes which dataset file, and under which dataset alias: proposes the dataset file
// from the RDX file and the alias from the dataset file, keeps the alias unique among the document's
// aliases, asks before a dataset is replaced, runs the translation from OK and makes the alias after it.
// A refused entry or a failed translation leaves the dialog open with the user's entries.
#pragma once

#include "sys/StringC.h"
#include "ui_RdxToDsDialog.h"

#include <QDialog>
#include <QString>

#include <functional>

class PVdssObjC;
class PVobjC;

class PVrdxToDsDialogC : public QDialog, public Ui::ui_RdxToDsDialog {
    Q_OBJECT
public:
    PVrdxToDsDialogC(QWidget* parent, PVobjC* document, const QString& defaultDatasetDirectory);

    void SetRdxFileName(const StringC& path);
    bool IsAccepted() const { return accepted_; }
    bool UseAlias() const;
    QString AliasName() const { return ui_DsAliasLineEdit->text(); }
    QString DatasetFileName() const { return NormalizePath(ui_DsLineEdit->text()); }

    // The canonical form of a path, or of its folder and name when only the folder exists; native
    // separators.
    static QString NormalizePath(const QString& path);

    // Tests and batch runs answer the two file browsers (save is true for the dataset browser); an
    // empty asker restores the file dialogs.
    using FileAskerT = std::function<QString(bool save, const QString& caption, const QString& filter)>;
    static FileAskerT SetFileAsker(FileAskerT asker);
    // Runs the translation of OK; the system's routine unless a test installs another.
    using TranslatorT =
        std::function<int(const StringC& rdx, const StringC& dataset, StringC& error, bool& shown)>;
    static TranslatorT SetTranslator(TranslatorT translator);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OkButtonPressed();
    void CancelButtonPressed();
    void RdxBrowseButtonPressed();
    void DsBrowseButtonPressed();
    void DsNameUpdated(const QString& text);
    void DsAliasUpdated(const QString& text);

private:
    void UpdateAliasGroupEnabled();
    void UpdateDatasetFromRdx();
    void UpdateAliasFromDataset();
    QString FindFileAlias(const QString& file) const;
    QString FindAliasFile(const QString& alias) const;
    QString ProposeAliasName(const QString& base) const;
    bool CheckAliasName();
    void CreateDatasetAlias();
    bool AskReplaceDataset();

    QString defaultDatasetDirectory_;
    QString browsedDatasetName_;
    bool accepted_ = false;
    bool datasetNameTyped_ = false;
    bool aliasTyped_ = false;
    PVobjC* document_;
    PVdssObjC* datasetObject_;
};
