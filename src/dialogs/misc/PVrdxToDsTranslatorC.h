// Runs the external translator rdx_to_ds once: checks the file names, makes a temporary dataset file beside
// the wanted one, starts the program on the RDX file and the temporary file, follows it until it ends and
// reports every error (in a box, in the error text and on the debug output). The temporary file is removed
// unless the translation succeeded; the caller renames it then.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

class PVrdxToDsTranslatorC : public QObject {
    Q_OBJECT
public:
    // The program is found the way the platform finds programs: on the PATH.
    static constexpr const char* kProgram = "rdx_to_ds";
    static constexpr int kWaitMs = 30000;

    PVrdxToDsTranslatorC();
    ~PVrdxToDsTranslatorC() override;

    void SetInputFileName(const QString& name) { inputFileName_ = name; }
    // Stores the name and makes the temporary file in its folder.
    void SetOutputFileName(const QString& name);
    // True when the child has started; a failed check emits FinishedTranslation(false) first.
    bool Start();
    QString TakeErrorText();
    // The temporary file, which holds the child's output.
    QString OutputFileName() const { return temporaryFileName_; }
    bool Succeeded() const { return success_; }

signals:
    void FinishedTranslation(bool success);

public slots:
    void TranslationStarted();
    void TranslationFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void TranslationError(QProcess::ProcessError error);

private:
    bool CheckFiles();
    bool CheckWritable(const QString& kind, const QString& file);
    void ReportError(const QString& message);
    static void ReportProgress(const QString& line);
    void ReleaseProcess();
    void RemoveTemporaryFile();

    QString inputFileName_;
    QString outputFileName_;
    QString temporaryFileName_;
    bool showErrorBoxes_ = true;
    bool success_ = false;
    QProcess* process_ = nullptr;
    QString errorText_;
};
