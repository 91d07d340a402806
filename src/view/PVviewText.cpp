// Text through a view: drawing at the pen position, measuring, and shortening with "..." to a width.
#include "view/PVdrawBatch.h"
#include "view/PVviewC.h"

#include "plotdev/GFontTable.h"
#include "plotdev/GPlot.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds a half and cuts toward zero: 2.5 gives 3, but -2.7 gives -2. The clamp comes before the
// cast because converting a double outside the int32_t range is undefined.
int32_t truncPlusHalf(double v) {
    return static_cast<int32_t>(std::clamp(std::trunc(v + 0.5), -2147483648.0, 2147483647.0));
}

// Device justification of the view's 0 left, 1 centre, 2 right.
int deviceJustification(int32_t j) {
    static const int table[3] = {1, 2, 3};
    return j >= 0 && j <= 2 ? table[j] : 1;
}

} // namespace

void PVviewC::DrawText(const StringC& text) {
    GPlot* dev = Device();
    if (!dev) return;
    if (PVdrawBatchT::Instance().current == this)
        FlushPrimitiveBatch(); // text is never batched, so what came before must be drawn first
    const PVpointT pos = PortToExtent(pen_);
    gplot_set_ascii_text_justification(dev, deviceJustification(justification_));
    gplot_set_foreground_color(dev, foreground_);
    gplot_set_line_type(dev, lineType_);
    double xPpi = 0, yPpi = 0;
    gplot_get_pixels_perinch(dev, &xPpi, &yPpi);
    // The line width counts 200ths of an inch: 3 at 100 pixels per inch is 1.5, rounded to 2. Zoom
    // is applied to that rounded width, and both steps keep at least 1 so a thin line never
    // vanishes.
    const int32_t w = std::max(1, truncPlusHalf(std::max(lineWidth_, 1) * xPpi / 200.0));
    gplot_set_line_width(dev, std::max(1, truncPlusHalf(static_cast<double>(static_cast<float>(w) * zoom_))));
    const int32_t size = truncPlusHalf(static_cast<double>(static_cast<float>(fontSize_) * zoom_));
    if (textAngle_ == 0)
        gplot_write_ascii_text_world(dev, font_.table, {pos.x, pos.y}, size, text.c_str());
    else
        gplot_write_rotated_ascii_text_world(dev, font_.table, {pos.x, pos.y}, size, textAngle_,
                                             text.c_str());
}

void PVviewC::GetTextSize(const StringC& text, int32_t& width, int32_t& height) const {
    // Both results are zeroed first, so a caller without a device, or with zoom 0 that would be
    // divided by below, reads 0 by 0.
    width = 0;
    height = 0;
    GPlot* dev = Device();
    if (!dev || zoom_ == 0) return;
    // Measuring changes the device's line width, although the method is const.
    gplot_set_line_width(dev, DeviceLineWidth());
    const float deviceSize =
        static_cast<float>(truncPlusHalf(static_cast<double>(static_cast<float>(fontSize_) * zoom_)));
    // The size is rounded at device scale, then taken back and rounded up: font size 10 at zoom
    // 1.25 gives 12.5, so 13, then 10.4, so 11.
    const double s = std::trunc(std::ceil(deviceSize / zoom_));
    int a = 0, b = 0;
    gplot_get_ascii_text_bound_box(dev, font_.table, s, text.c_str(), &a, &b);
    // Rounds a measure to a whole number at zoom 1 and scales it up again: 10 at zoom 1.5 gives
    // 6.67, so 7, then 10.5, so 11.
    auto back = [this](int v) {
        const float port =
            static_cast<float>(truncPlusHalf(static_cast<double>(static_cast<float>(v) / zoom_)));
        return static_cast<int32_t>(std::trunc(std::ceil(port * zoom_)));
    };
    width = back(b);
    height = back(a);
}

int32_t PVviewC::GetAverageCharWidth() const {
    if (!font_.table || font_.table->kind() != 1) return 0;
    int32_t w = 0, h = 0;
    GetTextSize("Color", w, h);
    return h / 5;
}

namespace {

// Byte offsets of the characters of a UTF-8 text, and its length at the end.
std::vector<size_t> characterStarts(const std::string& s) {
    std::vector<size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a cut never splits one.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

int32_t widthOf(const StringC& text, const PVviewC& view) {
    int32_t w = 0, h = 0;
    view.GetTextSize(text, w, h);
    return w;
}

// Adds one character at a time until the part plus the dots is too wide, then keeps the part
// before. With characters 8 wide, dots 24 and width 50, three fit (48) and four do not (56).
StringC truncateLine(const StringC& line, int32_t width, const PVviewC& view, bool keepHead) {
    if (widthOf(line, view) <= width) return line;
    const StringC dots = "...";
    const int32_t dotsWidth = widthOf(dots, view);
    // The dots come back whole even when they are wider than the width asked for.
    if (dotsWidth >= width) return dots;
    const std::string& s = line.str();
    const std::vector<size_t> starts = characterStarts(s);
    const size_t chars = starts.size() - 1;
    auto part = [&](size_t n) {
        return keepHead ? StringC(s.substr(0, starts[n])) : StringC(s.substr(starts[chars - n]));
    };
    for (size_t i = 1; i <= chars; ++i) {
        // If not even one character fits, part(0) is empty and the dots stand alone.
        if (widthOf(part(i), view) + dotsWidth > width)
            return keepHead ? part(i - 1) + dots : dots + part(i - 1);
    }
    return line;
}

StringC truncateText(const StringC& text, int32_t width, const PVviewC& view, bool keepHead) {
    if (text.Find("\n") < 0) return truncateLine(text, width, view, keepHead);
    const StringAC lines = text.split('\n');
    StringAC out;
    // The width holds for each line separately, and the line breaks are kept.
    for (const StringC& line : lines)
        out.Append(truncateLine(line, width, view, keepHead));
    return out.join("\n");
}

} // namespace

StringC TruncateTextKeepHead(const StringC& text, int32_t width, const PVviewC& view) {
    return truncateText(text, width, view, true);
}

StringC TruncateTextKeepTail(const StringC& text, int32_t width, const PVviewC& view) {
    return truncateText(text, width, view, false);
}
