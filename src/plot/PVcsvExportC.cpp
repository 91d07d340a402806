/*
 * Writes the traces of list plots side by side as one CSV table: a header record describing each
 * expression, then the data rows. AddPlot turns a plot into a set of columns, evaluating traces
 * where needed and dropping invalid ones. CheckData records whether a column's name is refused,
 * and WriteFile then declines to write; without that call, WriteFile just leaves such columns out.
 * Each column keeps its own read position, which RowCells advances by one row per call, so the
 * header is built first and the rows are pulled until no column has one left.
 */
#include "plot/PVcsvExportC.h"

#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/pvs_text_utils.h"
#include "plot/TcsC.h"
#include "system/pvs_user_messages.h"
#include "trace/PVtextTraceC.h"

#include <QFileDialog>
#include <QGuiApplication>

#include <cstdio>
#include <utility>

namespace {

// CheckName refuses a matrix expression whose text holds one of these, the blank and the comma
// included: S passes, S(1,1) does not.
constexpr const char* kRefused = "()[]{}~!@#$%^&*-+=/?:;<>, \"'";
// Rows gather in memory up to about a million bytes before they are written, which avoids a write
// per row without holding the whole table.
constexpr size_t kFlushAt = 1 << 20;

// Shared by all exporters and created on first use, so it can be set at any point of start-up.
// While it is empty, AskUserForFile goes on to its own ways.
PVcsvExportC::FileAskerT& fileAsker() {
    static PVcsvExportC::FileAskerT asker;
    return asker;
}

// A what() line: trimmed, runs of blanks reduced to one, and no blanks inside brackets.
std::string cleanWhatLine(const StringC& line) {
    const std::string s = pvs_collapse_blanks(line).str();
    std::string out;
    bool inBrackets = false;
    for (char c : s) {
        // The closing bracket clears the flag before the blank test, so blanks after it stay:
        // "Size : [2, 2] x" becomes "Size : [2,2] x".
        if (c == '[') inBrackets = true;
        if (c == ']') inBrackets = false;
        if (inBrackets && (c == ' ' || c == '\t')) continue;
        out += c;
    }
    return out;
}

} // namespace

// Columns.

CsvListColumn::CsvListColumn(PVtextTraceC* trace, const StringC& valueSeparator)
    : trace_(trace), expression_(trace ? trace->Expression() : nullptr), valueSeparator_(valueSeparator) {}

bool CsvListColumn::IsValid() {
    return expression_ && expression_->ValidateHandle();
}

bool CsvListColumn::IsSwept() {
    return trace_ && trace_->IsSweptTrace();
}

bool CsvListColumn::IsMatrix() {
    return expression_ && expression_->HasSeveralDependents();
}

// The product of the dimensions: 2 by 3 gives 6. A dimension of zero or less makes it 0, as does
// having no expression or no dimensions.
int CsvListColumn::ElementCount() {
    if (!expression_) return 0;
    const int n = expression_->GetNumDimensions();
    if (n <= 0) return 0;
    int count = 1;
    for (int i = 0; i < n; ++i)
        count *= std::max(0, expression_->GetDimension(i));
    return count;
}

// Turns a flat element number into one-based indices, the last one running fastest. For k = 4 in a
// 2 by 3 matrix S, 4 % 3 gives 1 and leaves 1 for the row, so the name is S(2,2).
StringC CsvListColumn::MatrixElementName(int k) {
    const int n = expression_->GetNumDimensions();
    std::vector<int> index(size_t(std::max(n, 0)), 0);
    for (int i = n - 1; i >= 0; --i) {
        const int d = std::max(1, expression_->GetDimension(i));
        index[size_t(i)] = k % d;
        k /= d;
    }
    std::string s = expression_->GetDisplayText(1).str() + "(";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::to_string(index[size_t(i)] + 1);
    return StringC(s + ")");
}

void CsvListColumn::CollectNames() {
    names_.clear();
    references_.clear();
    if (!expression_) return;
    if (IsMatrix()) {
        for (int k = 0, n = ElementCount(); k < n; ++k)
            names_.push_back(MatrixElementName(k));
    } else {
        names_.push_back(expression_->GetDisplayText(1));
    }
    // References start as the column's own names; CsvListColumnSet later appends those of the
    // columns that share its independent data.
    references_ = names_;
}

// The text is appended to the message, so one string can collect the complaints of several
// columns.
bool CsvListColumn::CheckName(std::string& message) {
    if (!IsMatrix()) return true;
    const std::string text = expression_->GetDisplayText(1).str();
    if (text.find_first_of(kRefused) == std::string::npos) return true;
    message += "\nThe matrix equation \"" + text + "\" contains invalid characters.\n" +
               "To work around this problem simplify the equation by assigning it to another equation.\n";
    return false;
}

// Fixes the formats, suffixes, sweep depth and element count once, so that all rows of a column
// are written alike. The methods that use these values call it first; later calls return at once.
void CsvListColumn::Prepare() {
    if (prepared_ || !trace_) return;
    prepared_ = true;
    depFormat_ = trace_->DependentFormat();
    indepFormat_ = trace_->IndependentFormat();
    depFormat_.complexForm = indepFormat_.complexForm = trace_->ComplexNumberFormat();
    trace_->ChooseColumnFormat(PVtextTraceC::kSideDependent, depFormat_, depSuffix_);
    trace_->ChooseColumnFormat(PVtextTraceC::kSideIndependent, indepFormat_, indepSuffix_);
    depth_ = std::max(0, expression_->GetSweepDepth());
    // At least 1, because RowCells moves on by this many blocks; with 0 it would never get past an
    // empty block.
    elements_ = IsMatrix() ? std::max(1, ElementCount()) : 1;
}

int CsvListColumn::IndependentCount() {
    Prepare();
    // One column for each outer sweep and one for the innermost variable: a depth of 2 gives 3.
    return depth_ + 1;
}

StringC CsvListColumn::WhatText(const StringC& name) {
    PVdssObjC* dss = trace_ ? trace_->GetDatasetObject() : nullptr;
    DSScommC* link = dss ? dss->GetLink() : nullptr;
    std::string text;
    if (link) {
        // Notification stays off for the whole life of the temporary expression. The inner scope
        // destroys it before notification is turned on again.
        link->SetChangeNotification(0);
        {
            PVexpressC what(link, dss->MakeUniqueExpressionName("CsvWhatStringExpression"),
                            StringC("what(" + name.str() + ")"), PVexpressC::OrdinaryE);
            what.SetUsageKind(0);
            what.Activate();
            if (what.ValidateHandle()) {
                const NumberFormatT format = NumberFormatT::InitDefault();
                for (int b = 0; b < what.GetNumBlocks(); ++b)
                    for (int64_t p = 0; p < what.GetNumPoints(b); ++p) {
                        // Lines from all blocks and points are joined with line breaks between
                        // them and none at the end.
                        if (!text.empty()) text += "\n";
                        text += cleanWhatLine(what.GetFormattedValue(b, p, format, PVexpressC::kDependent, valueSeparator_));
                    }
            }
        }
        link->SetChangeNotification(1);
    }
    // Stands in when there is no dataset link, the expression isn't valid or it yields no text, so
    // the header cell keeps its usual lines.
    if (text.empty()) text = "Dependency : [?]\nNum. Points : [?]\nMatrix Size : ?\nType : ?";
    return StringC(std::move(text));
}

std::string CsvListColumn::ComplexFormatText() {
    static const char* const kNames[] = {"Real/Imag", "Mag/Deg", "dB/Deg", "Mag/Rad", "dB/Rad"};
    // The form is an index into the names, so their order must match its values: 1 gives Mag/Deg.
    // A value outside 0 to 4 leaves the name blank.
    const int32_t f = trace_->ComplexNumberFormat();
    return std::string("Complex Format : ") + (f >= 0 && f <= 4 ? kNames[f] : "");
}

std::string CsvListColumn::IndepHeaderCell(int i) {
    const StringC name = expression_->GetVariableNameAt(i, PVexpressC::kIndependent);
    std::string refs;
    // Quotes each name and separates them by commas, so a and b give 'a','b'. This tells the
    // reader which dependent columns belong to this independent one.
    for (const StringC& r : references_)
        refs += (refs.empty() ? "'" : ",'") + r.str() + "'";
    std::string cell = name.str() + "\nReferences : [" + refs + "]\n" + WhatText(name).str();
    if (expression_->GetDataType(PVexpressC::kIndependent) == 4) cell += "\n" + ComplexFormatText();
    return cell;
}

std::string CsvListColumn::DepHeaderCell(const StringC& name) {
    std::string cell = name.str() + "\nReferences : []\n" + WhatText(name).str();
    if (expression_->GetDataType(PVexpressC::kDependent) == 4) cell += "\n" + ComplexFormatText();
    return cell;
}

// Must add as many cells as RowCells does, under the same condition for the independent ones, or
// the headings would stand over the wrong columns.
void CsvListColumn::HeaderCells(bool withIndependent, std::vector<std::string>& cells) {
    Prepare();
    if (withIndependent && writesIndependent_ && IsSwept())
        for (int i = 0; i <= depth_; ++i)
            cells.push_back(IndepHeaderCell(i));
    for (const StringC& name : names_)
        cells.push_back(DepHeaderCell(name));
    Rewind();
}

bool CsvListColumn::RowCells(bool withIndependent, std::vector<std::string>& cells) {
    Prepare();
    const bool indep = withIndependent && writesIndependent_ && IsSwept();
    const int blocks = expression_->GetNumBlocks();
    // Empty blocks hold no rows: the column goes on with its next block.
    while (block_ < blocks && point_ >= expression_->GetNumPoints(block_)) {
        // The elements of a matrix lie in consecutive blocks, so a sweep step is passed by
        // skipping all of them: a 2 by 2 matrix goes from block 0 to block 4. The name loop below
        // reads element i from block_ + i at the same point.
        block_ += elements_;
        point_ = 0;
    }
    if (block_ >= blocks) {
        // Exhausted: empty cells keep the other columns in their places.
        cells.insert(cells.end(), size_t((indep ? depth_ + 1 : 0) + int(names_.size())), std::string());
        return false;
    }
    if (indep) {
        // The outer sweep values depend only on the block and repeat on each of its rows; just the
        // innermost value changes with the point.
        for (int i = 0; i < depth_; ++i)
            cells.push_back(expression_->GetFormattedValueAt(block_, i, indepFormat_, valueSeparator_).str());
        cells.push_back(trace_->CellText(PVtextTraceC::kSideIndependent, block_, point_, indepFormat_, indepSuffix_).str());
    }
    for (size_t i = 0; i < names_.size(); ++i)
        cells.push_back(
            trace_->CellText(PVtextTraceC::kSideDependent, block_ + int(i), point_, depFormat_, depSuffix_).str());
    ++point_;
    return true;
}

CsvListColumnSet::CsvListColumnSet(TcsC* plot) {
    if (!plot) return;
    withIndependent_ = plot->ListFields().showIndependentData != 0;
    CsvListColumn* head = nullptr;
    for (PVtextTraceC* trace : plot->TextTraces()) {
        auto column = std::make_unique<CsvListColumn>(trace, plot->ListFields().separator);
        if (!trace->PointsMade()) trace->Set("ExpressionEvaluate", PVvalT::Null());
        column->CollectNames();
        if (!column->IsValid()) continue;
        // Compared only with the latest column that writes its independent data. If A and B share
        // theirs, C differs and D matches A, then B leaves its out but D writes it again.
        if (head && PVtraceC::HasSameIndepData(head->Trace(), trace)) {
            column->SetWritesIndependent(false);
            for (const StringC& r : column->References())
                head->References().push_back(r);
        } else {
            // The raw pointer outlives the move below: the vector holds owning pointers, so the
            // column itself stays where it is when the vector grows.
            head = column.get();
        }
        columns_.push_back(std::move(column));
    }
}

// The exporter.

PVcsvExportC::PVcsvExportC() = default;

PVcsvExportC::~PVcsvExportC() {
    // A failed write returns with the file still open; it is closed here.
    if (file_.isOpen()) file_.close();
}

void PVcsvExportC::AddPlot(TcsC* plot) {
    sets_.push_back(std::make_unique<CsvListColumnSet>(plot));
}

PVcsvExportC::FileAskerT PVcsvExportC::SetFileAsker(FileAskerT asker) {
    // Hands back the previous asker so that a caller can restore it later.
    return std::exchange(fileAsker(), std::move(asker));
}

// A cell with a comma, quote or line break is quoted and its inner quotes doubled: a"b becomes
// "a""b". Other cells go out bare unless alwaysQuote is set.
void PVcsvExportC::AppendCell(std::string& line, const std::string& cell, bool alwaysQuote) {
    if (!alwaysQuote && cell.find_first_of(",\"\r\n") == std::string::npos) {
        line += cell;
        return;
    }
    line += '"';
    for (char c : cell) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

void PVcsvExportC::Warn(const QString& title, const QString& text) {
    if (!quiet_) showWarningMessage(title, text);
}

// Answers true when there is a problem, not when the data are fine. It goes through every column
// before warning, so one message names all refused equations.
bool PVcsvExportC::CheckData(StringC& message) {
    std::string collected;
    bool problem = false;
    for (auto& set : sets_)
        for (auto& column : set->Columns())
            if (!column->CheckName(collected)) problem = true;
    message = StringC(collected);
    if (problem)
        Warn("CSV Export Failed", QString::fromLocal8Bit(("A problem was found with the data being used for the CSV "
                                                           "Export.\nThe CSV Export has been aborted.\n\nError "
                                                           "Message:\n" +
                                                           collected)
                                                              .c_str()));
    dataProblem_ = problem;
    return problem;
}

void PVcsvExportC::AskUserForFile() {
    // An installed asker takes precedence over the dialog and works without a screen. Whichever
    // way is taken, an empty name means canceled.
    if (fileAsker()) {
        fileName_ = fileAsker()(directory_);
    } else {
        const QString platform = QGuiApplication::platformName();
        if (platform == "offscreen" || platform == "minimal") {
            // Nobody can answer a dialog: the export is canceled.
            std::fprintf(stderr, "Open CSV Export File: no screen to ask on\n");
            fileName_.clear();
        } else {
            QFileDialog dialog(nullptr, "Open CSV Export File", directory_);
            dialog.setNameFilters({"Comma Separated Value (*.csv)", "All Files (*)"});
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix("csv");
            dialog.setModal(true);
            fileName_ = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                            ? dialog.selectedFiles().first()
                            : QString();
        }
    }
    std::fprintf(stderr, "PVcsvExportC::AskUserForFile : File Name = %s\n", fileName_.toLocal8Bit().constData());
    if (fileName_.isEmpty())
        Warn("CSV Export Canceled", "The CSV Export has been canceled because no filename was specified.");
}

// Text already in the message is kept in front of an error. An empty file name leads to a question
// only when the exporter isn't quiet.
bool PVcsvExportC::WriteFile(StringC& message) {
    if (dataProblem_) return false;
    std::string m = message.str();
    if (fileName_.isEmpty() && !quiet_) AskUserForFile();
    if (fileName_.isEmpty()) {
        message = StringC(m + "The export file name is empty, CSV export aborted.\n");
        return false;
    }
    file_.setFileName(fileName_);
    auto fail = [&](const char* what) {
        const std::string text = m + what + "\n\n  Error Message = " + file_.errorString().toLocal8Bit().toStdString() +
                                 "\n  File = " + fileName_.toLocal8Bit().toStdString();
        message = StringC(text);
        Warn("CSV Export Failed", QString::fromLocal8Bit(text.c_str()));
        return false;
    };
    // Text mode writes each line break in the platform's form, those inside quoted header cells
    // included.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return fail("The file open for the CSV file has failed.");
    // Refused columns are left out of the header and the rows.
    struct ActiveT {
        CsvListColumn* column;
        bool withIndependent;
    };
    std::vector<ActiveT> active;
    for (auto& set : sets_)
        for (auto& column : set->Columns())
            if (std::string ignored; column->CheckName(ignored))
                active.push_back({column.get(), set->WithIndependentColumns()});
    std::string out;
    std::vector<std::string> cells;
    // The header record: every header cell is quoted, as its descriptions span several lines.
    for (const ActiveT& a : active)
        a.column->HeaderCells(a.withIndependent, cells);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        AppendCell(out, cells[i], true);
    }
    out += '\n';
    for (;;) {
        bool any = false;
        cells.clear();
        // Every column is asked on each row, even after one has answered, because exhausted
        // columns must still add their empty cells.
        for (const ActiveT& a : active)
            if (a.column->RowCells(a.withIndependent, cells)) any = true;
        // When all columns are exhausted, the cells just gathered are only padding, so the loop
        // ends before writing them.
        if (!any) break;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) out += ',';
            AppendCell(out, cells[i], false);
        }
        out += '\n';
        if (out.size() >= kFlushAt) {
            if (file_.write(out.data(), qint64(out.size())) != qint64(out.size()))
                return fail("Writing the CSV file has failed.");
            out.clear();
        }
    }
    // Writes what is left below the flush size, also when there were no rows. Flushing pushes out
    // buffered data, so a full disk is noticed before success is reported.
    if (file_.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file_.flush())
        return fail("Writing the CSV file has failed.");
    file_.close();
    // Closing can fail too, so the error state is read once more afterwards.
    if (file_.error() != QFileDevice::NoError) return fail("Writing the CSV file has failed.");
    return true;
}
