// The drawing widget of a window: shows the graph's screen plot device and turns the widget's mouse,
// key and focus events into the raw codes the graph's script handlers receive.
#pragma once

#include "plotdev/GPlotWidget.h"
#include "ui/GraphC.h"

class ViewWidgetC : public GPlotWidget {
    Q_OBJECT
public:
    explicit ViewWidgetC(QWidget* parent = nullptr, int widthPx = 640, int heightPx = 480);
    ~ViewWidgetC() override;

    GraphC* graph() { return &graph_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SendMouse(QMouseEvent* event, int code);

    GraphC graph_;
};

// The drawing area of a script-built dialog: a view widget under the name dialogs look for.
class CustomQWidgetC : public ViewWidgetC {
    Q_OBJECT
public:
    using ViewWidgetC::ViewWidgetC;
};
