// A paint device that writes an enhanced metafile (EMF): pens, brushes, polylines, polygons, clip
// rectangles and bitmaps as EMF records; text arrives as outlines.
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QString>
#include <memory>

class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice {
public:
    EmfPaintDevice(int widthPx, int heightPx, double dpi);
    ~EmfPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    // The finished file (header, records, end record); valid after the painter has ended.
    const QByteArray& data() const;
    int recordCount() const;
    bool save(const QString& path) const;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int width_;
    int height_;
    double dpi_;
    std::unique_ptr<EmfPaintEngine> engine_;
};
