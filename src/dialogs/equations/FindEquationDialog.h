// The Expression Manager: one tool window for the whole run that lists the current document's equations
// and plotted trace expressions (expression, kind, status), filters them by a find text, and writes an
// expression edited in place back to the document as one undo step.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QComboBox;
class QPushButton;
class QStandardItem;
class QTabWidget;
class QToolButton;
class TextSortFilterModel;
struct AvalT;

// Item roles of an expression cell.
enum ExpressionRoleE {
    KindRole = Qt::UserRole + 1,
    StatusRole,
    KnownTextRole,
    ReferencesRole,
    ClosureRole,
    NameRole,
    // The referenced-names text as the document gave it, to tell a changed row from an unchanged one.
    ReferencesTextRole,
};

// One object of the document as the manager lists it.
struct ExpressionEntryT {
    QString expression;
    QString references;
    int typeId = 0;
    QString name;
    QString status;
};

// The entries of the object list the document walk answers (a list of six-value lists).
std::vector<ExpressionEntryT> pvs_expression_entries(const AvalT* list);
// The names an expression refers to, from its comma-separated text ("a <x>, b" gives a and b).
QStringList pvs_referenced_names(const QString& text);

class FindEquationDialog;

// The line edit of a find box: Return and Enter go to the dialog, which steps through the matches.
class FindLineEdit : public QLineEdit {
public:
    FindLineEdit(FindEquationDialog* dialog, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FindEquationDialog* dialog_;
};

// The table: the Copy key goes on to the dialog, which copies the rows' texts, not the cell's.
class EquationTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class PVeqItemListC;

// Where the export is written; the tests answer in place of the save question.
using ExportFileAskerT =
    std::function<QString(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)>;

class FindEquationDialog : public QDialog {
    Q_OBJECT
public:
    FindEquationDialog(const std::vector<ExpressionEntryT>& entries, const void* document);

    void loadEquations(const std::vector<ExpressionEntryT>& entries, const void* document);
    void updateItemsInPlace(const std::vector<ExpressionEntryT>& entries);
    QString appendChangeRecord(const QModelIndex& sourceIndex, const QString& text);
    void setItemExpression(QStandardItem* item, const QString& text);
    void restoreManagerSettings();
    void saveManagerSettings();
    // Brings the window up to date: see refreshExpressionManager. The reload runs once the current
    // turn of the event loop ends; RefreshNow does it at once.
    void Refresh(bool force);
    void RefreshNow(bool force);

    QStandardItemModel* rowModel() { return &rows_; }
    TextSortFilterModel* filterModel() { return filter_; }
    EquationTableView* tableView() { return view_; }
    QComboBox* findBox() { return findLineEdit_; }
    QComboBox* replaceFindBox() { return replaceFindLineEdit_; }
    QComboBox* replaceWithBox() { return replaceLineEdit_; }
    QPushButton* replaceButton() { return replaceButton_; }
    QPushButton* replaceAllButton() { return replaceAllButton_; }
    QTabWidget* tabs() { return tabWidget_; }
    QAction* regularExpressionOption() { return regularExpressionAction_; }
    QAction* caseOption() { return caseAction_; }
    static const QStringList& findHistory();

    // Search and replace.
    void applyFindFilter(const QString& text);
    QModelIndex findNextRow(bool backward);
    void selectFoundRow(const QModelIndex& index);
    void findClicked();
    void replaceFindClicked();
    bool handleReturnKey(bool forward);
    void addFindHistory(const QString& text);
    void clearFind();
    void tabChanged(int page);
    void setReplaceWidgetsVisible(bool visible);
    void updateReplaceButtons();
    void replaceInRows(bool all);
    void replaceClicked();
    void replaceAllClicked();
    void keyPressEvent(QKeyEvent* event) override;
    QCheckBox* jumpBox() { return jumpToCheckBox_; }

    // Editing and the clipboard.
    void showContextMenu(const QPoint& position);
    // The context menu as it would show now; the caller owns it.
    QMenu* BuildContextMenu();
    void copyRows();
    void cutRows();
    void deleteRows();
    void pasteRows();
    void pasteIntoSelection();
    bool clipboardUpdatesSelection();
    bool selectionHasDeactivated();
    bool selectionHasTrace();
    std::unique_ptr<PVeqItemListC> selectedObjectNames();
    void copyRowTexts();
    void dispatchWindowAction(int32_t action, PVeqItemListC* list);
    // The column-0 items of the selected rows, in the order the selection model reports them.
    QList<QStandardItem*> SelectedExpressionItems();

    // The export of the equations as one measurement-equation line.
    void exportEquations();
    static bool writeEquationFile(const QString& name, const QList<QStandardItem*>& items);
    // The same for the texts of the items, already read.
    static bool writeEquationTexts(const QString& name, const QStringList& texts);
    static ExportFileAskerT SetExportFileAsker(ExportFileAskerT asker);

    const void* currentDocument() const { return document_; }
    const QString& changeRecords() const { return changeRecords_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void FillExpressionItem(QStandardItem* item, const ExpressionEntryT& entry);
    void ApplyLook(QList<QStandardItem*> row, const QString& status);
    void expressionItemChanged(QStandardItem* item);
    void jumpToObject(const QModelIndex& filterIndex);
    void BuildReplacePage();
    // The rows take the document's texts and statuses after the dialog wrote to it.
    void FollowDocument();
    QToolButton* OptionsButton(QWidget* parent, const char* name);
    void FindFrom(QComboBox* box);
    // Cut, copy and delete: the checks, the once-per-run trace warning and the action.
    bool RunRowsAction(int32_t action, bool traceWarning);

    QStandardItemModel rows_;
    // Per source row, the entry its items show (the known text and name as written back): a refresh
    // compares entries with these instead of reading each item's roles.
    std::vector<ExpressionEntryT> shown_;
    TextSortFilterModel* filter_ = nullptr;
    EquationTableView* view_ = nullptr;
    QTabWidget* tabWidget_ = nullptr;
    QComboBox* findLineEdit_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QCheckBox* jumpToCheckBox_ = nullptr;
    QComboBox* replaceFindLineEdit_ = nullptr;
    QComboBox* replaceLineEdit_ = nullptr;
    QLabel* replaceLabel_ = nullptr;
    QPushButton* replaceFindButton_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    QAction* regularExpressionAction_ = nullptr;
    QAction* caseAction_ = nullptr;
    int currentPage_ = 0;
    const void* document_ = nullptr;
    bool writeBackEnabled_ = true;
    // A refresh that arrived while the dialog wrote back: the rows follow once the write-back ends.
    bool refreshPending_ = false;
    bool refreshScheduled_ = false;
    bool forcePending_ = false;
    QString changeRecords_;
    bool searchVars_ = false;
};

// What the manager remembers for the whole run: the messages shown once, where the last export went.
struct ExpressionManagerRunStateT {
    bool traceWarningShown = false;
    bool pasteWarningShown = false;
    bool exportNoticeShown = false;
    QString lastExportDirectory;
};
ExpressionManagerRunStateT& pvs_expression_manager_run_state();

// Opens the window for the current document (made on first use, kept for the run).
bool showExpressionManager();
// Brings an open window up to date; nothing when it is not shown.
void refreshExpressionManager(bool force);
// The window, or null before the first opening.
FindEquationDialog* pvs_expression_manager();
