// The trace icon: construction from a trace's style, its size, script form and drawing.
#include "trace/PVtraceIconC.h"

#include "data/PVexpressC.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "model/pvs_page_units.h"
#include "system/PVdefaultsC.h"
#include "system/PVfontT.h"
#include "trace/PVrectTraceC.h"
#include "trace/PVtraceIconSample.h"
#include "view/PVviewC.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Reads a default under the trace's type, not the icon's own kGoType, so an icon built from
// defaults starts out with the values of a trace.
PVvalT traceDefault(const char* name) {
    return pvs_get_default(PVtraceC::kGoType, name);
}

// Trace defaults are integers rounded half up.
int32_t traceDefaultInt(const char* name) {
    return traceDefault(name).AsInt();
}

// The registry's font of that name; the name itself without a registry or such a font.
StringC resolveFont(const StringC& name) {
    // A failed lookup shows only as an empty font name, which is why the name is tested and not a
    // result of FindFont. Font names pass through here in both default-reading constructors and in
    // Set, so font_ holds the registry's spelling where there is one.
    if (!pvsDefaultsRegistry) return name;
    PVfontT font;
    pvsDefaultsRegistry->FindFont(font, name);
    return font.Name().IsEmpty() ? name : font.Name();
}

// Takes 64 bits so that callers can pass a sum or product that would overflow int32_t and have it
// limited here.
int32_t clampSize(int64_t size) {
    return pvs_clamp_size(size);
}

} // namespace

// The decoration is stored as 0 or 1, which lets operator== compare the bytes directly. Colour,
// line type and width are kept by the base class and so are set in the body. SetIconSize reads
// size_ and must come after its assignment.
PVtraceIconC::PVtraceIconC(int32_t colour, int32_t symbolType, int32_t lineType, int32_t lineThickness,
                           bool decoration, int32_t traceType, int32_t fillPattern)
    : symbolType_(symbolType), decoration_(decoration ? 1 : 0), traceType_(traceType),
      fillPattern_(fillPattern) {
    SetColor(colour);
    SetLineType(lineType);
    SetLineWidth(lineThickness);
    font_ = resolveFont(traceDefault("Font").AsString());
    size_ = clampSize(traceDefaultInt("FontSize"));
    SetTypeFields();
    SetIconSize();
}

PVtraceIconC::PVtraceIconC(PVgocFactoryC&) {
    // A new rectangular trace takes its line type from the default named "TraceType"; so does the icon.
    SetLineType(traceDefaultInt("TraceType"));
    SetColor(traceDefaultInt("Color"));
    symbolType_ = traceDefaultInt("SymbolType");
    traceType_ = 1;
    SetLineWidth(traceDefaultInt("LineThick"));
    fillPattern_ = traceDefaultInt("FillPattern");
    decoration_ = traceDefaultInt("SymbolsOnOff") != 0 ? 1 : 0;
    font_ = resolveFont(traceDefault("Font").AsString());
    size_ = clampSize(traceDefaultInt("FontSize"));
    SetTypeFields();
    SetIconSize();
}

// The box is not worked out again from size_ here; it is left as the GraphObjC copy makes it.
PVtraceIconC::PVtraceIconC(const PVtraceIconC& o)
    : GraphObjC(o), symbolType_(o.symbolType_), font_(o.font_), size_(o.size_), decoration_(o.decoration_),
      traceType_(o.traceType_), fillPattern_(o.fillPattern_) {
    SetTypeFields();
}

void PVtraceIconC::SetTypeFields() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

void PVtraceIconC::SetIconSize() {
    // The product is formed in 64 bits before clamping, so a large size cannot overflow: size 12
    // gives a long side of 60.
    SetBbox(PVrectT::Init(0, 0, size_, clampSize(5 * int64_t(size_))));
}

std::unique_ptr<PVtraceIconC> PVtraceIconC::OfSubTrace(PVrectTraceC& trace, int32_t k) {
    const int32_t type = trace.GetTraceType();
    // The restart comes before the range check, so k = 0 resets the sequence even for a trace
    // without segments. A negative k also reads sub-trace 0 but leaves the sequence where it
    // stands.
    if (k == 0) trace.ResetStyleSequence(type);
    const int32_t index = std::max(k, 0);
    if (size_t(index) >= trace.Segments().size()) return nullptr;
    PVexpressC* e = trace.Expression();
    // A trace without an expression counts as 0 blocks and is treated like one with a single
    // block, here and in the symbol rule below.
    const int blocks = e ? e->GetNumBlocks() : 0;
    const PVrectTraceC::SubTraceStyleT style =
        trace.GetSubTraceStyle(*trace.Segments()[size_t(index)], type, index, blocks < 2 ? 1 : 0);
    bool decoration = false;
    // What counts as decoration depends on the type: arrowheads for 2, filled bars for 3, nothing
    // for 4 to 8. Any other type has it when symbols are on, or when at least two blocks are
    // stepped through the symbol sequence.
    switch (type) {
    case 2:
        decoration = trace.SpectralArrowheads() != 0;
        break;
    case 3:
        decoration = trace.FillHistograms() != 0;
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        break;
    default:
        decoration = trace.SymbolsOn() != 0 ||
                     (blocks >= 2 && (trace.AutoSequenceFlags() & PVrectTraceC::kSymbolSequenceE));
        break;
    }
    const int32_t width = traceDefaultInt("UseFastTraceDisplay") != 0 ? 1 : trace.LineThickness();
    return std::make_unique<PVtraceIconC>(style.colour, style.symbolType, style.lineType, width, decoration,
                                          type, trace.FillPattern());
}

// Each match fills out and returns 1 through the comma operator. SymbolsOnOff is answered as text
// although it is stored as 0 or 1.
int PVtraceIconC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "Color") return out.SetColor(Color()), 1;
    if (name == "FillPattern") return out.SetInt(fillPattern_), 1;
    if (name == "Font") return out.SetString(font_), 1;
    if (name == "FontSize") return out.SetInt(size_), 1;
    if (name == "LineType") return out.SetInt(LineType()), 1;
    if (name == "LineThick") return out.SetInt(LineWidth()), 1;
    if (name == "SymbolType") return out.SetInt(symbolType_), 1;
    if (name == "SymbolsOnOff") return out.SetString(decoration_ ? "TRUE" : "FALSE"), 1;
    if (name == "TraceType") return out.SetInt(traceType_), 1;
    return GraphObjC::Get(name, out, arg);
}

// Computes base + sign * v: an absolute size passes base 0, a step passes the current size. With
// size 10, a step down by 3.7 truncates to 3 and gives 7. Reals are limited to 4e9 either way
// before the cast, because converting a double beyond the int64_t range is undefined; NaN and
// infinities are refused. On false, size_ is unchanged.
bool PVtraceIconC::SizeFrom(const PVvalT& value, int64_t base, int64_t sign) {
    int64_t v = 0;
    if (value.Type() == PVintE)
        v = value.AsInt();
    else if (value.Type() == PVrealE && std::isfinite(value.AsReal()))
        v = int64_t(std::clamp(std::trunc(value.AsReal()), -4e9, 4e9));
    else
        return false;
    size_ = clampSize(base + sign * v);
    return true;
}

int PVtraceIconC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const std::string& n = name.str();
    // Names not starting with F skip the comparisons. FillPattern passes this test but matches
    // none of them, so it also ends at GraphObjC.
    if (n.empty() || n[0] != 'F') return GraphObjC::Set(name, value, arg, aux);
    if (n == "Font") {
        if (!value.IsText()) return 0;
        font_ = resolveFont(value.AsString());
        return 1;
    }
    if (n == "FontSize") {
        if (!SizeFrom(value, 0, 1)) return 0;
        SetIconSize();
        return 1;
    }
    // The steps change the size only: the box follows at the next "FontSize".
    if (n == "FontSizeLarger") return SizeFrom(value, size_, 1) ? 1 : 0;
    if (n == "FontSizeSmaller") return SizeFrom(value, size_, -1) ? 1 : 0;
    return GraphObjC::Set(name, value, arg, aux);
}

int PVtraceIconC::Draw(PVviewC* view, CallContextT* context) {
    // Without a view the sample is skipped, but the base class Draw still runs.
    if (view) {
        view->SetForegroundColor(Color());
        view->SetLineType(LineType());
        view->SetLineWidth(LineWidth());
        view->SetFillPattern(-1);
        view->SetFont(font_);
        view->SetFontSize(size_);
        PVtraceIconGeometryT g;
        g.box = GetBbox();
        g.traceType = traceType_;
        g.decoration = decoration_ != 0;
        g.lineThickness = LineWidth();
        // A pixel size of at least 1 is passed on, even if the view reports 0.
        g.pixelSize = std::max(view->GetPixelSize(), 1);
        g.drawResolution = GlobalDefault("DrawResolution").AsInt();
        const PVtraceIconSampleT sample = pvs_trace_icon_sample(g);
        // Bars are drawn first, so lines and symbols land on top of them. The pattern returns to
        // -1 afterwards so that later shapes do not inherit the fill.
        if (!sample.filledBars.empty()) {
            view->SetFillPattern(fillPattern_);
            for (const PVrectT& bar : sample.filledBars)
                view->DrawRect(bar);
            view->SetFillPattern(-1);
        }
        // Starting at 1 joins each point to the one before; a line of no points or one point draws
        // nothing.
        for (const std::vector<PVpointT>& line : sample.polylines)
            for (size_t i = 1; i < line.size(); ++i)
                view->DrawLine(line[i - 1], line[i]);
        if (!sample.arrowheads.empty()) {
            view->SetFillPattern(-2);
            for (const std::vector<PVpointT>& head : sample.arrowheads)
                view->DrawPolygon(head);
            view->SetFillPattern(-1);
        }
        for (const PVpointT& p : sample.symbols)
            view->DrawMarker(p, symbolType_, -1);
    }
    return GraphObjC::Draw(view, context);
}

int PVtraceIconC::Copy(PVgocC*& out, CallContextT*) {
    // A nonzero trigger result ends the copy before out is assigned: 1 is returned if the trigger
    // handled it, otherwise 0.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new PVtraceIconC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

// The box is not compared, so icons placed differently can still be equal. Fill pattern and symbol
// type count even for trace types whose sample does not show them.
bool PVtraceIconC::operator==(const PVtraceIconC& o) const {
    return LineType() == o.LineType() && Color() == o.Color() && symbolType_ == o.symbolType_ &&
           decoration_ == o.decoration_ && traceType_ == o.traceType_ && LineWidth() == o.LineWidth() &&
           fillPattern_ == o.fillPattern_ && size_ == o.size_;
}
