// The plot dialog's one variable-information window: each request shows the new text in the open window
// and brings it to the front; after Close the next request opens a fresh one.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class VariableDialog;

class VariableInfoWindow {
public:
    explicit VariableInfoWindow(QWidget* owner) : owner_(owner) {}

    void show(const QString& text);
    // The open window, or null.
    VariableDialog* dialog() const { return dialog_; }

private:
    QWidget* owner_;
    QPointer<VariableDialog> dialog_;
};
