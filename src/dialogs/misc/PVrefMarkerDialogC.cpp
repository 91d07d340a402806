/*
 * Builds a modal list of labels in code, without a form, and lets the caller read the current row
 * afterwards.
 */
#include "dialogs/misc/PVrefMarkerDialogC.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PVrefMarkerDialogC::PVrefMarkerDialogC(QWidget* parent, const QStringList& labels) : QDialog(parent) {
    setObjectName("RefMarker");
    setWindowTitle(tr("Reference Marker"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel(tr("Measure the other selected markers from:"), this);
    column->addWidget(prompt);
    list = new QListWidget(this);
    list->setObjectName("markers");
    list->addItems(labels);
    // With a row already current, OK works without a click; an empty list has no row to choose.
    if (list->count() > 0) list->setCurrentRow(0);
    column->addWidget(list);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(260, 240);
}

// Gives the current row's label even after Cancel, so callers must look at the dialog's result
// first. The text is empty when no row is current.
QString PVrefMarkerDialogC::ChosenLabel() const {
    QListWidgetItem* item = list->currentItem();
    return item ? item->text() : QString();
}
