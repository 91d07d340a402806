// The trace list of the plot dialog: a list widget that says when the user has dropped a row elsewhere.
#pragma once

#include <QListWidget>

class TraceListWidget : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void itemDropped();

protected:
    void dropEvent(QDropEvent* event) override;
};
