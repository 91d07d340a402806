#include "command/pvs_named_view_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

NamedViewDialogsT& installed() {
    static NamedViewDialogsT dialogs;
    return dialogs;
}

bool hasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

QString tr(const char* text) {
    return QCoreApplication::translate("pvs_named_view_dialogs", text);
}

std::optional<QStringList> chooseViews(const QStringList& names) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(tr("Delete Saved Named Views"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Named views to delete:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->addItems(names);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen;
    for (const QListWidgetItem* item : list->selectedItems())
        chosen.push_back(item->text());
    return chosen;
}

} // namespace

NamedViewDialogsT pvs_set_named_view_dialogs(NamedViewDialogsT dialogs) {
    return std::exchange(installed(), std::move(dialogs));
}

std::optional<QString> pvs_ask_named_view_to_save(const QString& proposed) {
    if (installed().save) return installed().save(proposed);
    if (!hasScreen()) return std::nullopt;
    bool ok = false;
    const QString name = QInputDialog::getText(QApplication::activeWindow(), tr("Save Named View"),
                                               tr("View name:"), QLineEdit::Normal, proposed, &ok);
    return ok && !name.isEmpty() ? std::optional<QString>(name) : std::nullopt;
}

std::optional<QString> pvs_ask_named_view_to_restore(const QStringList& names) {
    if (installed().restore) return installed().restore(names);
    if (!hasScreen() || names.isEmpty()) return std::nullopt;
    bool ok = false;
    const QString name = QInputDialog::getItem(QApplication::activeWindow(), tr("Restore Named View"),
                                               tr("Named view:"), names, 0, false, &ok);
    return ok ? std::optional<QString>(name) : std::nullopt;
}

std::optional<QStringList> pvs_ask_named_views_to_delete(const QStringList& names) {
    if (installed().remove) return installed().remove(names);
    if (!hasScreen() || names.isEmpty()) return std::nullopt;
    return chooseViews(names);
}
