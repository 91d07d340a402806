/*
 * Drives one child process from file checks to a settled result. SetOutputFileName has to come
 * before Start, because it creates the temporary file that the checks and the child's command line
 * need. After the start, the process signals lead to TranslationFinished, which sets the result,
 * lets go of the process, clears up a failed output and only then emits FinishedTranslation. The
 * process pointer is null from then on, so an object serves a single run.
 */
#include "dialogs/misc/PVrdxToDsTranslatorC.h"

#include "system/pvs_user_messages.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <utility>

namespace {

const char kTemporaryTemplate[] = "__dstmp.RdxToDsTrans.XXXXXXXX.ds";

} // namespace

PVrdxToDsTranslatorC::PVrdxToDsTranslatorC() : process_(new QProcess()) {
    connect(process_, &QProcess::errorOccurred, this, &PVrdxToDsTranslatorC::TranslationError);
    connect(process_, &QProcess::started, this, &PVrdxToDsTranslatorC::TranslationStarted);
    connect(process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &PVrdxToDsTranslatorC::TranslationFinished);
}

// The child is stopped before the file is removed, since it may still be writing to it.
PVrdxToDsTranslatorC::~PVrdxToDsTranslatorC() {
    ReleaseProcess();
    if (!success_) RemoveTemporaryFile();
}

// For "/data/run.ds" the temporary file becomes "/data/__dstmp.RdxToDsTrans.", eight generated
// characters and ".ds". Sharing the folder lets the finished file take its final name without
// moving to another volume.
void PVrdxToDsTranslatorC::SetOutputFileName(const QString& name) {
    outputFileName_ = name;
    const QString folder = QFileInfo(name).path();
    QTemporaryFile file(name.isEmpty() ? QString(kTemporaryTemplate) : folder + "/" + kTemporaryTemplate);
    // The file must outlive this local object, which would otherwise delete it on return; only its
    // unique name is wanted here.
    file.setAutoRemove(false);
    if (file.open()) {
        temporaryFileName_ = file.fileName();
        file.close();
        ReportProgress(tr("Temporary Dataset File Name = %1").arg(temporaryFileName_));
    } else {
        // The empty name is the record of this failure: CheckFiles later turns it into an error
        // message.
        temporaryFileName_.clear();
    }
}

// An existing file must be writable; for one that does not exist yet it is enough that its folder
// does.
bool PVrdxToDsTranslatorC::CheckWritable(const QString& kind, const QString& file) {
    const QFileInfo info(file);
    if (info.exists()) {
        if (info.isWritable()) return true;
        ReportError(tr("The %1 file is readonly. \n    %2\nTranslation failed").arg(kind, info.filePath()));
        return false;
    }
    if (QFileInfo(info.path()).isDir()) return true;
    ReportError(tr("The %1 directory does not exist. \n    %2\nTranslation failed").arg(kind, info.path()));
    return false;
}

// Stops at the first failure, so one bad start reports one reason. The comma expressions report
// and then yield false.
bool PVrdxToDsTranslatorC::CheckFiles() {
    const QString empty = tr("The %1 file name is empty. Translation failed");
    if (inputFileName_.isEmpty()) return ReportError(empty.arg("RDX")), false;
    if (outputFileName_.isEmpty()) return ReportError(empty.arg("dataset")), false;
    if (temporaryFileName_.isEmpty()) return ReportError(empty.arg("temporary dataset")), false;
    if (!QFileInfo::exists(inputFileName_)) {
        ReportError(tr("The %1 file \"%2\" does not exist. Translation failed").arg("RDX", inputFileName_));
        return false;
    }
    return CheckWritable("dataset", outputFileName_) &&
           CheckWritable("temporary dataset", temporaryFileName_);
}

bool PVrdxToDsTranslatorC::Start() {
    if (!CheckFiles()) {
        // Emitted even though nothing ran, so that a listener waiting for the end is released.
        emit FinishedTranslation(false);
        return false;
    }
    // Arguments passed as a list need no quoting, so paths with blanks arrive whole. start()
    // returns at once; the wait below, at most 30000 ms, tells whether the child came up.
    process_->start(kProgram, {inputFileName_, temporaryFileName_}, QIODevice::ReadWrite);
    if (process_->waitForStarted(kWaitMs)) return true;
    // Without a translator there is nothing the user can do here but install one: say so plainly.
    if (process_->error() == QProcess::FailedToStart)
        ReportError(tr("No RDX translator is installed: the program \"%1\" was not found or could not be "
                       "started.\nInstall rdx_to_ds on the PATH to open RDX files.")
                        .arg(kProgram));
    return false;
}

QString PVrdxToDsTranslatorC::TakeErrorText() {
    return std::exchange(errorText_, QString());
}

void PVrdxToDsTranslatorC::TranslationStarted() {
    ReportProgress(tr("Translation Started"));
}

void PVrdxToDsTranslatorC::TranslationFinished(int exitCode, QProcess::ExitStatus exitStatus) {
    // Both values count: exit code 1 with a normal exit is a failure, and so is a crash, whose
    // exit code means nothing.
    if (exitCode != 0 || exitStatus != QProcess::NormalExit) {
        ReportError(tr("The translation of the RDX file \"%1\" has failed.").arg(inputFileName_));
        ReportProgress(
            tr("Translation Failed, ExitCode = %1, ExitStatus = %2").arg(exitCode).arg(int(exitStatus)));
        success_ = false;
    } else {
        ReportProgress(tr("Translation Finished, ExitCode = %1, ExitStatus = %2").arg(0).arg(0));
        success_ = true;
    }
    // The process goes before the file, and the signal comes last, so listeners find the result
    // and the file in their final state.
    ReleaseProcess();
    if (!success_) RemoveTemporaryFile();
    emit FinishedTranslation(success_);
}

// Only logs. A failed start is reported to the user by Start, and a crash also raises finished,
// which reports it.
void PVrdxToDsTranslatorC::TranslationError(QProcess::ProcessError error) {
    ReportProgress(tr("Translation Error") + tr(", Process Error = %1").arg(int(error)));
}

void PVrdxToDsTranslatorC::ReportError(const QString& message) {
    // Messages pile up, one per line, until TakeErrorText collects and empties them.
    if (!errorText_.isEmpty()) errorText_ += "\n";
    errorText_ += message;
    if (showErrorBoxes_) showCriticalMessage(tr("RDX to DS Translation Error"), tr("ERROR: ") + message);
    qDebug().noquote() << "ERROR: " + message;
}

void PVrdxToDsTranslatorC::ReportProgress(const QString& line) {
    qDebug().noquote() << line;
}

// Runs from TranslationFinished and again from the destructor; the null test makes the second call
// do nothing. Signals are cut before the kill, or the child's forced end would call
// TranslationFinished again.
void PVrdxToDsTranslatorC::ReleaseProcess() {
    if (!process_) return;
    process_->disconnect();
    disconnect(process_, nullptr, this, nullptr);
    if (process_->state() != QProcess::NotRunning) {
        ReportProgress(tr("Killing translation process. Translation Failed."));
        process_->kill();
        process_->waitForFinished(kWaitMs);
    }
    // Deletion is deferred because this can run inside a slot called by the process's own signal.
    process_->deleteLater();
    process_ = nullptr;
}

void PVrdxToDsTranslatorC::RemoveTemporaryFile() {
    if (!temporaryFileName_.isEmpty() && QFileInfo::exists(temporaryFileName_))
        QFile::remove(temporaryFileName_);
}
