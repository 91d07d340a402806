// The choice of the reference marker for delta and offset modes: the labels of the selected markers in
// a list, the first one chosen; OK answers the chosen label, Cancel none.
#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;

class PVrefMarkerDialogC : public QDialog {
    Q_OBJECT
public:
    PVrefMarkerDialogC(QWidget* parent, const QStringList& labels);
    QString ChosenLabel() const;

    QListWidget* list = nullptr;
    QDialogButtonBox* buttons = nullptr;
};
