// The decimation cell of a world point: the device pixel of the doubled point, i.e. half-pixel cells. The
// view's port-to-device mapping, taken apart once per filtering so that the pass over millions of points
// does the same arithmetic inline instead of two calls per point.
#pragma once

#include "model/PVrectT.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "plotdev/GPlot.h"

struct PVcellMapperT {
    // Port to extent (the view).
    int64_t portAnchorX = 0, portAnchorY = 0;
    int64_t extentAnchorX = 0, extentAnchorY = 0;
    float zoom = 1.0f;
    bool yInverted = false;
    // Extent to device pixels (the device); without a device the extent point is the device point.
    bool hasDevice = false;
    double sx = 1, ox = 0, sy = 1, oy = 0;

    static PVcellMapperT FromView(const PVviewC& view) {
        PVcellMapperT m;
        m.portAnchorX = view.PortXformAnchor().x;
        m.portAnchorY = view.PortXformAnchor().y;
        m.extentAnchorX = view.ExtentXformAnchor().x;
        m.extentAnchorY = view.ExtentXformAnchor().y;
        m.zoom = view.Zoom();
        m.yInverted = view.YInverted();
        if (GPlot* dev = view.Device()) {
            int32_t w[4];
            int widthPx = 0, heightPx = 0;
            float ppx, ppy;
            gplot_get_world(dev, &w[0], &w[1], &w[2], &w[3]);
            gxwin_get_pixels_perinch(dev, &widthPx, &heightPx, &ppx, &ppy);
            if (widthPx > 0 && heightPx > 0 && w[0] != w[2] && w[1] != w[3]) {
                m.hasDevice = true;
                m.sx = widthPx / static_cast<double>(static_cast<int64_t>(w[2]) - w[0]);
                m.ox = -w[0] * m.sx;
                m.sy = -heightPx / static_cast<double>(static_cast<int64_t>(w[3]) - w[1]);
                m.oy = -w[3] * m.sy;
            }
        }
        return m;
    }

    // The view's PortToDevice, step for step (the same float and double arithmetic, with casts in place
    // of the library's trunc and floor where the values are in range).
    PVpointT PortToDevice(int64_t px, int64_t py) const {
        const double vx = static_cast<double>(static_cast<float>(px - portAnchorX) * zoom) + 0.5;
        const double vy = static_cast<double>(static_cast<float>(py - portAnchorY) * zoom) + 0.5;
        const int64_t ex = saturate(trunc64(vx) + extentAnchorX);
        const int64_t dy = trunc64(vy);
        const int64_t ey = saturate(yInverted ? extentAnchorY - dy : extentAnchorY + dy);
        if (!hasDevice) return {static_cast<int32_t>(ex), static_cast<int32_t>(ey)};
        constexpr double kLimit = 1 << 24;
        const double x = std::clamp(ox + sx * static_cast<int32_t>(ex), -kLimit, kLimit) + 0.5;
        const double y = std::clamp(oy + sy * static_cast<int32_t>(ey), -kLimit, kLimit) + 0.5;
        return {floor32(x), floor32(y)};
    }
    // The cell of a world point: doubled in 64 bits, since 2x overflows 32 bits for far-out points.
    PVpointT Cell(const PVpointT& p) const { return PortToDevice(2 * int64_t(p.x), 2 * int64_t(p.y)); }
    PVpointT Device(const PVpointT& p) const { return PortToDevice(p.x, p.y); }

private:
    static int64_t saturate(int64_t v) {
        return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    static int64_t trunc64(double v) {
        if (v > -9.2e18 && v < 9.2e18) return static_cast<int64_t>(v); // the cast truncates toward zero
        if (!(v == v)) return 0;
        return v < 0 ? int64_t(-9.2e18) : int64_t(9.2e18);
    }
    // Floor of a value within +-2^24 + 1.
    static int32_t floor32(double v) {
        const int32_t t = static_cast<int32_t>(v);
        return v < t ? t - 1 : t;
    }
};
