// The controller of the plot dialog's variable tree: builds the tree of equations, predefined equations
// and the variables of every dataset, and filters it by the search line. It is a dialog only to be a Qt
// object with slots; it is never shown and is owned by the tree view.
#pragma once

#include "model/ZslValueC.h"
#include "sys/StringC.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>

class DSScommC;
class QCheckBox;
class QLineEdit;
class QStandardItemModel;
class QTreeView;
class TreeFilterModel;

class TreeWidget : public QDialog {
    Q_OBJECT
public:
    // Datasets of more variables than this get the note lines instead of their variables.
    static constexpr int kMaxHierarchyVariables = 400;

    // The view becomes the Qt parent; the widgets stay the caller's. The two script values are copied.
    TreeWidget(QTreeView* view, QLineEdit* searchLine, QCheckBox* expandAll, QWidget* addButton,
               QWidget* addVsButton, QWidget* infoButton, const AvalT* contextValue, const AvalT* plotRecord);
    ~TreeWidget() override;

    // Builds a new tree from the script's equation lists and the link's datasets and puts it on the
    // view; the models of an earlier build go. A long load shows a progress dialog whose Cancel keeps
    // the datasets loaded so far. A call while a build runs does nothing. False when cancelled.
    bool buildVariableTree(const StringC& dataDirectory, DSScommC* link);

    // The four note lines after a build that met a dataset of too many variables; empty otherwise.
    const QStringList& tooManyVariablesLines() const { return tooManyVariablesLines_; }
    QStandardItemModel* itemModel() const { return itemModel_; }
    TreeFilterModel* filterModel() const { return filterModel_; }

public slots:
    // Applies the search line's text as a wildcard filter, case-insensitive, anywhere in a row's text.
    void reapplyFilter();

private:
    QTreeView* view_;
    QPointer<QLineEdit> searchLine_;
    QPointer<QCheckBox> expandAll_;
    std::array<QPointer<QWidget>, 3> actionButtons_;
    QStandardItemModel* itemModel_ = nullptr;
    QStringList tooManyVariablesLines_;
    ZslValueC contextValue_;
    ZslValueC plotRecord_;
    TreeFilterModel* filterModel_ = nullptr;
    bool building_ = false;
};

// The plot dialog's call: builds the tree of the widget.
bool buildVariableTree(TreeWidget* treeWidget, const StringC& dataDirectory, DSScommC* link);
