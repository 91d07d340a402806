// One RDX translation with a progress box: the box shows from construction on, stays modal while the
// translator's child runs and closes when it ends; Cancel ends the wait, and the child goes with this
// object.
#pragma once

#include "sys/StringC.h"

#include <QObject>
#include <QString>

class QMessageBox;
class PVrdxToDsTranslatorC;

class PVrdxToDsExecuteDialogC : public QObject {
    Q_OBJECT
public:
    PVrdxToDsExecuteDialogC(const StringC& rdxFileName, const StringC& datasetFileName);
    ~PVrdxToDsExecuteDialogC() override;

    // True when the child ran to a good end; the temporary file then holds the dataset.
    bool Execute();
    QString TakeErrorText();
    QString OutputFileName() const;
    // The progress box, for those who look at it.
    QMessageBox* ProgressBox() const { return box_; }

private:
    QMessageBox* box_;
    PVrdxToDsTranslatorC* translator_;
};
