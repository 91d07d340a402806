/*
 * Shows the equations related to one equation as a tree and selects the one the user picks through
 * script-library calls. showEquationHierarchyDialog makes a single dialog and refills it on later
 * calls. The list passes through showHierarchyList to addHierarchyItems, which builds the tree
 * from level numbers. Refresh gathers requests into one RefreshNow, which reads the list again
 * when forced. The document noted with the contents must still be the current one before a pick is
 * carried out.
 */
#include "dialogs/equations/FindDialog.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/equations/pvs_expression_user_names.h"
#include "model/pvs_expression_manager_hook.h"
#include "model/pvs_object_access.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set by the first show and kept from then on: closing only hides the dialog, and the next show
// fills the same one again.
FindDialog* equationHierarchyDialog = nullptr;

constexpr const char* kSettingsGroup = "Find Equation Hierarchy";
const char* const kMarkers[] = {"<invalid>", "<not calculated>", "<deactivated>"};

// The document serves only as an identity to compare, so it is handed around as an untyped
// pointer.
const void* currentDocumentNow() {
    PVsysC* root = PVsysC::Root();
    return root ? static_cast<const void*>(root->CurrentDocument()) : nullptr;
}

// The texts of a dependents list, or none when the value is not a list.
std::unique_ptr<QStringList> entriesOf(const PVvalT& dependents) {
    auto entries = std::make_unique<QStringList>();
    if (const PVvalT::ListT* list = dependents.GetList()) {
        for (const PVvalT* v : *list) *entries << (v ? QString::fromLocal8Bit(v->AsString().c_str()) : QString());
    } else if (const PVvalListT* values = dependents.GetValList()) {
        for (const PVvalT& v : values->Values()) *entries << QString::fromLocal8Bit(v.AsString().c_str());
    } else {
        // Null means the value was no list, which is shown as an undefined equation; an empty list
        // is a defined equation with an empty tree.
        return nullptr;
    }
    return entries;
}

} // namespace

// Splits "2%gain" into level 2 and text "gain". An entry without "%" is all text at level 0, and a
// level that is no number also reads as 0.
HierarchyEntryT pvs_parse_hierarchy_entry(const QString& entry) {
    const int cut = entry.indexOf('%');
    if (cut < 0) return {0, entry};
    // The text is everything after the first "%": a generated name may hold "%" itself.
    return {entry.left(cut).trimmed().toInt(), entry.mid(cut + 1)};
}

// Cuts off a state marker together with the one character before it: in "gain <invalid>" the
// marker is at 5, so left(4) leaves "gain". A text that starts with a marker is kept whole.
QString pvs_hierarchy_item_name(const QString& text) {
    QString name = text.trimmed();
    for (const char* marker : kMarkers) {
        const int at = name.indexOf(marker);
        if (at < 0) continue;
        if (at > 0) name = name.left(at - 1);
        break;
    }
    return name;
}

FindDialog::FindDialog(const PVvalT& dependents, const StringC& name, const IterIdC& handle,
                       const void* document, QWidget* parent, HierarchyKindE kind)
    : QDialog(parent) {
    setObjectName("FindDialog");
    setWindowTitle(tr("Equation Hierarchy"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(269, 201);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    infoLabel_ = new QLabel(tr("Dependents for equation:  "), this);
    infoLabel_->setObjectName("infoLabel");
    infoLabel_->setMouseTracking(false);
    infoLabel_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    currentEquationLabel_ = new QLabel(tr("TextLabel"), this);
    currentEquationLabel_->setObjectName("currentEquationLabel");
    currentEquationLabel_->setFont(QFont("Tahoma", 10));
    currentEquationLabel_->setTextFormat(Qt::RichText);
    // With this off, a click on the name emits linkActivated, which showCurrentEquation handles,
    // instead of opening the link as an address.
    currentEquationLabel_->setOpenExternalLinks(false);
    currentEquationLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                                   Qt::LinksAccessibleByKeyboard);
    row->addWidget(infoLabel_);
    row->addWidget(currentEquationLabel_);
    row->addStretch();
    layout->addLayout(row);
    dependentTreeWidget_ = new QTreeWidget(this);
    dependentTreeWidget_->setObjectName("dependentTreeWidget");
    dependentTreeWidget_->setColumnCount(1);
    dependentTreeWidget_->headerItem()->setText(0, "1");
    dependentTreeWidget_->setHeaderHidden(true);
    // A double click selects the equation in the document, so it must not fold or unfold the
    // branch as well.
    dependentTreeWidget_->setExpandsOnDoubleClick(false);
    layout->addWidget(dependentTreeWidget_);
    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttonBox_->setObjectName("buttonBox");
    layout->addWidget(buttonBox_);

    connect(buttonBox_->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &QWidget::close);
    connect(dependentTreeWidget_, &QTreeWidget::itemDoubleClicked, this, &FindDialog::showSelection);
    connect(currentEquationLabel_, &QLabel::linkActivated, this, &FindDialog::showCurrentEquation);
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    // With no stored geometry the size set above stays.
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    // Comes last because it writes to the labels and the tree made above.
    setHierarchyContents(dependents, name, handle, document, kind);
}

void FindDialog::setHierarchyContents(const PVvalT& dependents, const StringC& name, const IterIdC& handle,
                                      const void* document, HierarchyKindE kind) {
    document_ = document;
    if (kind != kind_) {
        // The same names seen from the other side are another tree.
        kind_ = kind;
        // With no earlier list to compare with, showHierarchyList rebuilds the tree and its
        // heading even if the entries are equal.
        shownEntries_.reset();
    }
    equationName_ = QString::fromUtf8(name.c_str());
    equationHandle_.Assign(handle);
    showHierarchyList(dependents);
}

void FindDialog::showHierarchyList(const PVvalT& dependents) {
    std::unique_ptr<QStringList> entries = entriesOf(dependents);
    if (!entries) {
        infoLabel_->setText(" \"" + equationName_ + "\" is undefined.");
        // The empty label differs from every link, so the next list rebuilds the tree although
        // shownEntries_ still holds the old entries.
        currentEquationLabel_->setText(QString());
        dependentTreeWidget_->clear();
        return;
    }
    // The name is the user's text, not markup: "<" or "&" in it show as typed.
    const QString escaped = equationName_.toHtmlEscaped();
    const QString link = "<a href=\"" + escaped + "\">" + escaped + "</a>";
    // The same entries keep the tree as the user left it, expanded branches and selection.
    if (link == currentEquationLabel_->text() && shownEntries_ && *shownEntries_ == *entries) return;
    shownEntries_ = std::move(entries);
    dependentTreeWidget_->clear();
    currentEquationLabel_->setText(link);
    infoLabel_->setText(kind_ == HierarchyKindE::UsedE ? tr("Equations used by ") : tr("Equations found in "));
    cursor_ = 0;
    addHierarchyItems(nullptr, 0);
}

// Makes the items of one depth under parent, reading from cursor_, which all nested calls share. A
// deeper entry starts a nested call under the last item; a shallower one is left unread for the
// caller. For A, B, C, D at levels 0, 1, 1, 0 the nested call puts B and C under A and returns at
// D, which the outer call adds at the top.
void FindDialog::addHierarchyItems(QTreeWidgetItem* parent, int depth) {
    QTreeWidgetItem* last = nullptr;
    while (cursor_ < shownEntries_->size()) {
        const HierarchyEntryT entry = pvs_parse_hierarchy_entry(shownEntries_->at(cursor_));
        // An entry deeper than anything it could hang under (a list that does not start at level 0)
        // stands at this depth.
        const bool orphan = entry.level > depth && !last && !parent;
        if (entry.level == depth || orphan) {
            // A trace's or marker's own expression shows as the trace or marker; the item keeps the id
            // that finds it.
            const QString name = pvs_hierarchy_item_name(entry.text);
            QString shown = entry.text, id = name;
            ExpressionUserNameT user;
            if (pvs_expression_user_name(StringC(name.toLocal8Bit().constData()), user)) {
                // Whatever follows the name, such as " <invalid>", is kept behind the label. The
                // text is trimmed as in pvs_hierarchy_item_name, so that the name's length is the
                // right place to cut.
                shown = QString::fromLocal8Bit(user.label.c_str()) + entry.text.trimmed().mid(name.size());
                id = QString::fromLocal8Bit(user.findId.c_str());
            }
            last = parent ? new QTreeWidgetItem(parent, QStringList(shown))
                          : new QTreeWidgetItem(dependentTreeWidget_, QStringList(shown));
            // showSelection looks the object up by this id, because the shown text may be a label.
            last->setData(0, Qt::UserRole, id);
            ++cursor_;
        } else if (entry.level < depth) {
            return;
        } else {
            // When a level is skipped, the call in between has no item and passes its own parent
            // on: after level 0, an entry of level 2 hangs directly under the level 0 item.
            addHierarchyItems(last ? last : parent, depth + 1);
        }
    }
}

bool FindDialog::DocumentIsCurrent() const {
    // A null document never counts as current, even when no document is open and both sides are
    // null.
    return document_ && currentDocumentNow() == document_;
}

void FindDialog::okPushed() {
    close();
}

void FindDialog::showCurrentEquation(QString) {
    if (!DocumentIsCurrent()) {
        showInformationMessage(tr("Find Equation Hierarchy Error"),
                               tr("This equation is not found in the current window."));
        return;
    }
    // Uses the stored handle, not the name in the link.
    ScriptLibraryCallC("pvs_select_and_show_exprId").Arg(equationHandle_).Run();
}

void FindDialog::showSelection() {
    if (!DocumentIsCurrent()) {
        showInformationMessage(tr("Find Equation Hierarchy Error"),
                               tr("This equation is not found in the current window."));
        return;
    }
    QTreeWidgetItem* item = dependentTreeWidget_->currentItem();
    if (!item) return;
    const QString id = item->data(0, Qt::UserRole).toString();
    // The item's text without its marker stands in when no id was stored.
    ScriptLibraryCallC("pvs_select_and_show_object")
        .Arg(id.isEmpty() ? pvs_hierarchy_item_name(item->text(0)) : id)
        .Arg("Equation")
        .Run();
}

void FindDialog::Refresh(bool forced) {
    if (!isVisible()) return;
    // Objects ask before and after each change, and a document read makes thousands of changes: the
    // requests of one turn of the event loop make one refresh, after the changes.
    forcePending_ = forcePending_ || forced;
    // Later requests only add to forcePending_: unforced, forced, unforced ends in a single forced
    // refresh.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Both flags are reset before the work, so a request that arrives during RefreshNow
        // schedules another refresh instead of being lost.
        refreshScheduled_ = false;
        const bool force = forcePending_;
        forcePending_ = false;
        RefreshNow(force);
    });
}

void FindDialog::RefreshNow(bool forced) {
    // Checked again because the dialog may have been closed between the request and the timer.
    if (!isVisible()) return;
    const void* current = currentDocumentNow();
    if (!current) {
        close();
        return;
    }
    // An unforced refresh never reads the list again; it only brings the dialog forward when its
    // document is the current one.
    if (!forced) {
        if (current == document_) raise();
        return;
    }
    IterIdC handle(equationHandle_);
    PVvalT dependents;
    pvs_get_property(dependents, handle,
                     StringC(kind_ == HierarchyKindE::UsedE ? "UsedExpressionsHierarchyList"
                                                            : "DependentExpressionsHierarchyList"),
                     PVvalT::Null());
    // If the property gives no list, this shows the equation as undefined instead of keeping the
    // old tree.
    showHierarchyList(dependents);
    raise();
}

// Each way of closing passes through here, whether by the button, a refresh or the hook. Only the
// constructor reads the geometry back.
void FindDialog::closeEvent(QCloseEvent* event) {
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue("Geometry", saveGeometry());
    QDialog::closeEvent(event);
}

void showEquationHierarchyDialog(const PVvalT& dependents, const StringC& name, const IterIdC& handle,
                                 HierarchyKindE kind) {
    const void* document = currentDocumentNow();
    if (equationHierarchyDialog) {
        equationHierarchyDialog->setHierarchyContents(dependents, name, handle, document, kind);
    } else {
        equationHierarchyDialog = new FindDialog(dependents, name, handle, document, nullptr, kind);
        // The hooks are installed along with the dialog, since there is nothing to refresh or
        // close before it exists.
        pvs_set_equation_hierarchy_hooks(refreshEquationHierarchyDialog, closeEquationHierarchyDialog);
    }
    equationHierarchyDialog->show();
    equationHierarchyDialog->raise();
}

void refreshEquationHierarchyDialog(bool forced) {
    if (equationHierarchyDialog) equationHierarchyDialog->Refresh(forced);
}

// Leaves the dialog open when it shows an equation of a document other than the current one.
void closeEquationHierarchyDialog() {
    FindDialog* d = equationHierarchyDialog;
    if (d && d->isVisible() && d->Document() == currentDocumentNow()) d->close();
}

// Null before the first show; afterwards it returns the dialog even while that is closed, so
// callers have to check its visibility themselves.
FindDialog* pvs_equation_hierarchy_dialog() {
    return equationHierarchyDialog;
}
