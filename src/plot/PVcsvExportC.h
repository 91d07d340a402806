// The CSV export of list plots: one header record of quoted, several-line descriptions of every column,
// then one line per data row, the list plots side by side. Cells holding a comma, a double quote or a line
// break are quoted with inner quotes doubled (RFC 4180), so any reader gets back the cells written.
#pragma once

#include "model/NumberFormatT.h"
#include "sys/StringC.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PVexpressC;
class PVtextTraceC;
class TcsC;

// One trace of a list plot as CSV columns: its independent part (the sweep values and the point's
// independent value) and its dependent part (one cell, or one per matrix element).
class CsvListColumn {
public:
    CsvListColumn(PVtextTraceC* trace, const StringC& valueSeparator);

    void CollectNames();
    // name(i1,...,in), the last index varying fastest.
    StringC MatrixElementName(int k);
    int ElementCount();
    // False for a matrix whose name the export cannot write; the reason goes to the message.
    bool CheckName(std::string& message);
    bool IsValid();
    bool IsSwept();
    bool IsMatrix();

    // The header cells (unquoted texts) of this column.
    void HeaderCells(bool withIndependent, std::vector<std::string>& cells);
    // One row's cells; false when the column has no more rows (it then gives empty cells in place).
    bool RowCells(bool withIndependent, std::vector<std::string>& cells);
    void Rewind() { block_ = 0, point_ = 0; }

    std::vector<StringC>& Names() { return names_; }
    std::vector<StringC>& References() { return references_; }
    void SetWritesIndependent(bool on) { writesIndependent_ = on; }
    bool WritesIndependent() const { return writesIndependent_; }
    PVtextTraceC* Trace() const { return trace_; }
    // What the expression library's what() says of a name (four "?" lines when it says nothing).
    StringC WhatText(const StringC& name);

private:
    int IndependentCount();
    std::string IndepHeaderCell(int i);
    std::string DepHeaderCell(const StringC& name);
    std::string ComplexFormatText();
    void Prepare();

    std::vector<StringC> names_;
    std::vector<StringC> references_;
    bool writesIndependent_ = true;
    PVtextTraceC* trace_;
    PVexpressC* expression_;
    int block_ = 0;
    int64_t point_ = 0;
    StringC valueSeparator_;
    bool prepared_ = false;
    NumberFormatT depFormat_;
    NumberFormatT indepFormat_;
    StringC depSuffix_;
    StringC indepSuffix_;
    int depth_ = 0;
    int elements_ = 1;
};

// The columns of one list plot.
class CsvListColumnSet {
public:
    explicit CsvListColumnSet(TcsC* plot);
    std::vector<std::unique_ptr<CsvListColumn>>& Columns() { return columns_; }
    bool WithIndependentColumns() const { return withIndependent_; }

private:
    std::vector<std::unique_ptr<CsvListColumn>> columns_;
    bool withIndependent_ = true;
};

class PVcsvExportC : public QObject {
public:
    PVcsvExportC();
    ~PVcsvExportC() override;

    void AddPlot(TcsC* plot);
    void SetFileName(const StringC& name) { fileName_ = QString::fromLocal8Bit(name.c_str()); }
    void SetDirectory(const StringC& folder) { directory_ = QString::fromLocal8Bit(folder.c_str()); }
    void SetQuiet(int quiet) { quiet_ = quiet; }
    // True when a problem was found (the message says which).
    bool CheckData(StringC& message);
    // True when the file was written, flushed and closed without error.
    bool WriteFile(StringC& message);
    void AskUserForFile();
    QString FileName() const { return fileName_; }

    // Tests and batch runs answer the file dialog; an empty answerer restores the dialog.
    using FileAskerT = std::function<QString(const QString& folder)>;
    static FileAskerT SetFileAsker(FileAskerT asker);

    // One CSV cell: quoted (inner quotes doubled) when it holds a comma, a double quote or a line break,
    // or always when asked.
    static void AppendCell(std::string& line, const std::string& cell, bool alwaysQuote);

private:
    void Warn(const QString& title, const QString& text);

    std::vector<std::unique_ptr<CsvListColumnSet>> sets_;
    QFile file_;
    QString fileName_;
    QString directory_;
    bool dataProblem_ = false;
    int quiet_ = 0;
};
