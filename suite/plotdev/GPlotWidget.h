// A window showing a screen plot device: drawing goes into the device's backing image, and the widget
// shows that image when it repaints.
#pragma once

#include <QWidget>

class GPlot;

class GPlotWidget : public QWidget {
    Q_OBJECT
public:
    explicit GPlotWidget(QWidget* parent = nullptr, int widthPx = 640, int heightPx = 480);
    ~GPlotWidget() override;

    // The screen device; it lives as long as the widget.
    GPlot* device() const { return dev_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GPlot* dev_;
};
