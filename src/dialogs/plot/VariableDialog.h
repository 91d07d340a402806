// The small non-modal "Browser Data" window in which the plot dialog shows what it knows about the
// selected variable or equation: one text and a Close button. The plot dialog composes the text.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class VariableDialog : public QDialog {
    Q_OBJECT
public:
    explicit VariableDialog(QWidget* parent);

    void setVariableInfo(const QString& text);
    QString variableInfo() const;
    QPushButton* closeButton() const { return closeButton_; }

private:
    QLabel* variableInfo_;
    QPushButton* closeButton_;
};
