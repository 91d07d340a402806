// Display list of a bus trace segment.
#include "render/PVbusDisplayListC.h"

#include <algorithm>

PVbusDisplayListC::PVbusDisplayListC(const SettingsT& settings, TextAtF textAt, MeasureF measure)
    : s_(settings), textAt_(std::move(textAt)), measure_(std::move(measure)),
      // Below 72 units per inch the quotient is 0: size steps of 0 would never end the fitting.
      m_(std::max(1, settings.drawResolution / 72)) {}

std::optional<PVtraceLabelT> PVbusDisplayListC::PlaceText(const StringC& text, int32_t start, int32_t width,
                                                          int32_t lo, int32_t hi) const {
    if (text.IsEmpty() || width <= 0) return std::nullopt;
    const int32_t height = hi - lo;
    int32_t tw = 0, th = 0;
    PVtraceLabelT label;
    label.kind = 1;
    label.text = text;
    bool fits = false;
    // Flat: the font size first, then smaller sizes down to 5 steps.
    for (int32_t f = s_.fontSize; f > 0; f -= m_) {
        measure_(text, f, tw, th);
        if (tw < width && th < height) {
            label.at = {start + (width - tw) / 2, (th + hi + lo) / 2};
            label.size = f;
            fits = true;
            break;
        }
        if (f - m_ < 5 * m_) break;
    }
    // Upright, reading upwards: the same sizes down to one step.
    for (int32_t k = s_.fontSize; !fits && k > 0;) {
        measure_(text, k, tw, th);
        if (tw < height && th < width) {
            label.at = {start + (width + th) / 2, (tw + hi + lo) / 2};
            label.size = k;
            label.rotated = 1;
            fits = true;
            break;
        }
        k -= m_;
        if (k <= m_) break;
    }
    if (!fits || label.at.x >= s_.xEnd) return std::nullopt;
    const PVpointT far = label.rotated ? PVpointT{label.at.x - th, label.at.y - tw}
                                       : PVpointT{label.at.x + tw, label.at.y - th};
    if (!s_.region.ContainsPoint(label.at) || !s_.region.ContainsPoint(far)) return std::nullopt;
    return label;
}

void PVbusDisplayListC::Build(PVtraceSegmentC& segment) const {
    const PVpointVectorT& p = segment.ConstPoints();
    const int64_t n = int64_t(p.size());
    if (n == 0) return;
    segment.AppendLine(p[0], PVopMoveE);
    if (n == 1) {
        if (s_.region.ContainsPoint(p[0])) segment.AppendSymbol(p[0], PVopSinglePointSymbolE);
        return;
    }
    // First rail, crossing over at every point; the two levels are the first two distinct y values.
    int32_t lo = p[0].y, hi = p[0].y;
    for (int64_t k = 0; k < n; ++k) {
        if (k == 0)
            segment.AppendLine(p[0], PVopLineE);
        else
            segment.AppendLine({p[k].x - 2 * m_, p[k - 1].y}, PVopLineE);
        segment.AppendLine({p[k].x + 2 * m_, p[k].y}, PVopLineE);
        if (lo == hi && p[k].y != lo) {
            lo = std::min(lo, p[k].y);
            hi = std::max(hi, p[k].y);
        }
    }
    if (lo == hi) lo = hi - s_.drawResolution / 2;
    // Second rail: the other level everywhere, which closes each X.
    const auto other = [lo, hi](const PVpointT& q) { return lo < q.y ? lo : hi; };
    segment.AppendLine(p[0], PVopMoveE);
    segment.AppendLine({p[0].x, other(p[0])}, PVopLineE);
    for (int64_t k = 1; k < n; ++k) {
        segment.AppendLine({p[k].x - 2 * m_, other(p[k - 1])}, PVopLineE);
        segment.AppendLine({p[k].x + 2 * m_, other(p[k])}, PVopLineE);
    }
    // Value texts: one per run of points holding one value (one per point with every transition shown).
    PVlabelListT* strings = segment.StringList();
    if (!strings) return;
    StringC current = textAt_(s_.startIndex);
    int64_t a = 0;
    for (int64_t k = 0; k < n; ++k) {
        StringC next = textAt_(s_.startIndex + 1 + k);
        const bool last = k == n - 1;
        if (!last && !s_.alwaysTransitions && next == current) continue;
        // The span between the transitions, as far as the plot shows it: a value held past the axis end
        // (the last one, up to the closing point) is centred where it can be seen, not left out.
        const int32_t from = std::max(p[a].x, s_.region.left);
        const int32_t to = std::min(last ? p[k].x : p[k + 1].x, s_.xEnd);
        if (auto label = PlaceText(current, from, to - from, lo, hi)) strings->push_back(std::move(*label));
        current = std::move(next);
        a = k + 1;
    }
}
