// The Equation Hierarchy window: the equations that depend on one equation, directly and through others,
// as a tree. One window for the whole run, tied to the document of the equation it shows; the equation's
// name is a link that shows the equation, a double click shows a dependent.
#pragma once

#include "model/IterIdC.h"
#include "model/PVvalT.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// What the tree shows: the equations that use an equation, or the equations a trace's expression uses.
enum class HierarchyKindE { DependentsE, UsedE };

// One entry of a dependents list: "level%text".
struct HierarchyEntryT {
    int level = 0;
    QString text;
};
HierarchyEntryT pvs_parse_hierarchy_entry(const QString& entry);
// The text a dependent's tree item names: the text without a trailing blank and status marker.
QString pvs_hierarchy_item_name(const QString& text);

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(const PVvalT& dependents, const StringC& name, const IterIdC& handle, const void* document,
               QWidget* parent = nullptr, HierarchyKindE kind = HierarchyKindE::DependentsE);

    void setHierarchyContents(const PVvalT& dependents, const StringC& name, const IterIdC& handle,
                              const void* document, HierarchyKindE kind = HierarchyKindE::DependentsE);
    void showHierarchyList(const PVvalT& dependents);
    // Brings an open window up to date; see refreshEquationHierarchyDialog.
    void Refresh(bool forced);
    void RefreshNow(bool forced);
    const void* Document() const { return document_; }

    QTreeWidget* tree() { return dependentTreeWidget_; }
    QLabel* infoLabel() { return infoLabel_; }
    QLabel* currentEquationLabel() { return currentEquationLabel_; }
    QDialogButtonBox* buttonBox() { return buttonBox_; }

public slots:
    void okPushed();
    void showSelection();
    void showCurrentEquation(QString link);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addHierarchyItems(QTreeWidgetItem* parent, int depth);
    bool DocumentIsCurrent() const;

    QLabel* infoLabel_ = nullptr;
    QLabel* currentEquationLabel_ = nullptr;
    QTreeWidget* dependentTreeWidget_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    // The entries the tree shows; none before the first list.
    std::unique_ptr<QStringList> shownEntries_;
    int cursor_ = 0;
    QString equationName_;
    IterIdC equationHandle_;
    const void* document_ = nullptr;
    HierarchyKindE kind_ = HierarchyKindE::DependentsE;
    bool refreshScheduled_ = false;
    bool forcePending_ = false;
};

// Opens, or refreshes and raises, the one window for the equation (or the trace, with the equations its
// expression uses).
void showEquationHierarchyDialog(const PVvalT& dependents, const StringC& name, const IterIdC& handle,
                                 HierarchyKindE kind = HierarchyKindE::DependentsE);
void refreshEquationHierarchyDialog(bool forced);
void closeEquationHierarchyDialog();
// The window, or null before the first opening.
FindDialog* pvs_equation_hierarchy_dialog();
