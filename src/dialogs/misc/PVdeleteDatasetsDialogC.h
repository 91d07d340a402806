// The datasets of a data folder to delete: each dataset a check box in a list, Select All and Clear, and a
// Delete button that is enabled once a dataset is checked. The dialog only chooses; the caller deletes.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class PVdeleteDatasetsDialogC : public QDialog {
    Q_OBJECT
public:
    PVdeleteDatasetsDialogC(QWidget* parent, const QString& folder, const QStringList& datasets);

    // The checked datasets in list order.
    QStringList SelectedNames() const;
    void SelectAll(bool on);

private slots:
    void UpdateDeleteButton();

private:
    QListWidget* list_;
    QPushButton* delete_;
    QPushButton* selectAll_;
    QPushButton* clear_;
};
