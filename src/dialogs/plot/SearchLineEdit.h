// A search line that paints a grey hint text while it is empty and unfocused.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QString>

class SearchLineEdit : public QLineEdit {
    Q_OBJECT
public:
    SearchLineEdit(QWidget* parent, const QString& hint);

    const QString& hintText() const { return hint_; }
    // The hint's font: the widget's own family (the application's font unless set otherwise), italic.
    QFont hintFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString hint_;
};
