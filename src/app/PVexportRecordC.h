// One batch export run by the parent: the record of the command that finds or opens each document, picks
// its page or named view, shows it in a throw-away window and writes it as an SVG or EMF picture. The
// documents it opened stay open for later records and are closed when the record goes.
#pragma once

#include "model/PVrectT.h"

#include <QString>

#include <cstdint>
#include <vector>

class PVobjC;
class PVwinBaseC;

class PVexportRecordC {
public:
    enum ModeE : int32_t { SvgE = 1, EmfE = 2 };

    explicit PVexportRecordC(ModeE mode);
    // Closes the documents this record opened, in the order opened, without asking or saving.
    ~PVexportRecordC();
    PVexportRecordC(const PVexportRecordC&) = delete;
    PVexportRecordC& operator=(const PVexportRecordC&) = delete;

    // A directory other than the stored one is checked again.
    void SetSource(const QString& directory, const QString& fileName, const QString& pageName,
                   const QString& viewName);
    // The output directory gains a "/" unless it ends in "/" or "\".
    void SetTarget(const QString& directory, const QString& fileName);
    // Exports the current record; false with ErrorText saying why.
    bool runExportRecord();
    const QString& ErrorText() const { return message_; }
    // "SVG" or "EMF".
    QString KindWord() const;

private:
    PVobjC* FindOrOpenDocument();
    PVobjC* OpenDocument();
    bool CheckPageOrView(PVobjC* document);
    PVwinBaseC* MakeExportWindow(PVobjC* document);
    void ShowPageOrView(PVwinBaseC* window, PVobjC* document);
    bool Export(PVwinBaseC* window, PVobjC* document);
    bool Fail(const QString& message);

    ModeE mode_;
    QString directory_;
    QString fileName_;
    QString baseName_;
    QString pageName_;
    QString viewName_;
    QString outputDirectory_;
    QString outputFileName_;
    QString message_;
    std::vector<PVobjC*> opened_;
    bool directoryChecked_ = false;
    bool namedView_ = false;
    bool pageFound_ = false;
    PVrectT viewRect_;
};
