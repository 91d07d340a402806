// The style sample of a trace (GO type 33): a small box, five font sizes wide and one high, showing a
// miniature of the trace type in the trace's colour, line type and thickness, with its symbols,
// arrowheads or fill. Legends show one per trace entry and compare them to merge entries that look
// alike.
#pragma once

#include "model/GraphObjC.h"

#include <cstdint>
#include <memory>

class PVgocFactoryC;
class PVrectTraceC;

class PVtraceIconC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 33;

    // The style as given; font and size from the trace defaults.
    PVtraceIconC(int32_t colour, int32_t symbolType, int32_t lineType, int32_t lineThickness, bool decoration,
                 int32_t traceType, int32_t fillPattern);
    // A free-standing icon from the trace defaults, of trace type 1.
    explicit PVtraceIconC(PVgocFactoryC& factory);
    PVtraceIconC(const PVtraceIconC& o);

    // The icon of a trace's sub-trace k (0 restarts the trace's style sequence first); null when the
    // trace has no such sub-trace.
    static std::unique_ptr<PVtraceIconC> OfSubTrace(PVrectTraceC& trace, int32_t k);

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // "Font", "FontSize", "FontSizeLarger" and "FontSizeSmaller"; other names go to the graphic object.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Two icons look alike when every style field and the size agree; the font does not count.
    bool operator==(const PVtraceIconC& o) const;
    bool operator!=(const PVtraceIconC& o) const { return !(*this == o); }

    // The box from the size: (0, 0) to (5 size, size).
    void SetIconSize();

    int32_t SymbolType() const { return symbolType_; }
    const StringC& Font() const { return font_; }
    int32_t Size() const { return size_; }
    bool Decoration() const { return decoration_ != 0; }
    int32_t TraceType() const { return traceType_; }
    int32_t FillPattern() const { return fillPattern_; }

private:
    void SetTypeFields();
    // The size from an integer or a real (truncated), never below 0; false for other values.
    bool SizeFrom(const PVvalT& value, int64_t base, int64_t sign);

    int32_t symbolType_ = 0;
    StringC font_;
    int32_t size_ = 0;
    uint8_t decoration_ = 0;
    int32_t traceType_ = 1;
    int32_t fillPattern_ = 0;
};
