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

    // Cross-hair lines through the pointer over the drawing area: 0 the horizontal line, 1 the vertical one.
    // They are drawn over the page and follow the pointer until switched off; none while the pointer is
    // outside.
    void SetCrossHair(int which, bool on);
    bool CrossHair(int which) const { return which == 0 || which == 1 ? crossHair_[which] : false; }
    // Where the lines cross, in pixels; invalid while the pointer is outside.
    QPoint CrossHairPoint() const { return crossAt_; }
    // In a window not shown yet: lays the window out and hands the area the size it will show with, as
    // showing the window would.
    void SettleHiddenSize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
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
    void MoveCrossHair(QPoint at);

    GraphC graph_;
    bool crossHair_[2] = {false, false};
    QPoint crossAt_{-1, -1};
};

// The drawing area of a script-built dialog: a view widget under the name dialogs look for.
class CustomQWidgetC : public ViewWidgetC {
    Q_OBJECT
public:
    using ViewWidgetC::ViewWidgetC;
};
