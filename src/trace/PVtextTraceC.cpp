// The list column's construction, values, formats, row counts and script form.
#include "trace/PVtextTraceC.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "plot/TcsC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

// MagPhaseE and any value outside the enumeration both end in the default, so a script always gets
// a valid name.
const char* complexFormatName(int32_t f) {
    switch (f) {
    case PVtextTraceC::RealImaginaryE: return "pvsComplexFormatRealImaginary";
    case PVtextTraceC::dBPhaseE: return "pvsComplexFormatdBPhase";
    case PVtextTraceC::MagRadiansE: return "pvsComplexFormatMagRadians";
    case PVtextTraceC::dBRadiansE: return "pvsComplexFormatdBRadians";
    default: return "pvsComplexFormatMagPhase";
    }
}

// Null stands for a value that is not a list as well as for an index past its end.
const PVvalT* listItem(const PVvalT& v, size_t i) {
    const PVvalT::ListT* items = v.GetList();
    return items && i < items->size() ? (*items)[i] : nullptr;
}

// Only an item of integer type is taken, and out keeps its old value on failure, so callers must
// test the result before using it.
bool intItem(const PVvalT& v, size_t i, int32_t& out) {
    const PVvalT* item = listItem(v, i);
    if (!item || item->Type() != PVintE) return false;
    out = item->AsInt();
    return true;
}

} // namespace

PVtextTraceC::PVtextTraceC(GraphObjC* plot, PVexpressC* expression) : PVtraceC(expression) {
    plot_ = plot;
    SetOwner(plot);
    // Both formats start as six-digit scientific; the plot then hands its own format over.
    depFormat_ = NumberFormatT::Init(pvsFormatScientific, 6, 1);
    indepFormat_ = depFormat_;
    // An unset default reads as null, and magnitude with phase is then used.
    const PVvalT complex = pvs_get_default(TcsC::kGoType, "ComplexNumberFormat");
    complexFormat_ = complex.IsNull() ? MagPhaseE : complex.AsInt();
}

PVtextTraceC::PVtextTraceC(const PVtextTraceC& o)
    : PVtraceC(o), complexFormat_(o.complexFormat_), geometry_(o.geometry_), depFormat_(o.depFormat_),
      indepFormat_(o.indepFormat_) {
    plot_ = o.plot_;
}

// A nonzero PreTrigger answer ends the copy early: out stays null, and the result is 1 only when
// the trigger reports the request as handled. PostTrigger runs only after out holds the new
// object.
int PVtextTraceC::Copy(PVgocC*& out, CallContextT*) {
    out = nullptr;
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    uint32_t low = 0, high = 0;
    GetKidMask(low, high);
    // The kid mask is opened fully while the copy constructor runs, then the saved mask goes back
    // on this object and onto the copy as well. An early return between the two calls would leave
    // this object with the wrong mask.
    SetKidMask(0xffffffffu, 0xffffffffu);
    auto* copy = new PVtextTraceC(*this);
    SetKidMask(low, high);
    copy->SetKidMask(low, high);
    copy->SetFlagBits(0x2000 | 0x8000, true);
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}

// Null when the column's plot is not a TcsC, so each caller tests the result.
TcsC* PVtextTraceC::ListPlot() const {
    return dynamic_cast<TcsC*>(plot_);
}

StringC PVtextTraceC::ValueSeparator() const {
    const TcsC* plot = ListPlot();
    return plot ? plot->ListFields().separator : StringC(" ");
}

int PVtextTraceC::LoadData(PVviewC*, PVviewC*, CallContextT*) {
    // Reading the block count reads the result; the cells format their values as they are drawn.
    if (expression_) expression_->GetNumBlocks();
    SetDataChanged(0);
    return 0;
}

// Several dependents add one to the count, and GetUserFormatted takes its index limit from here.
// Without an expression the answer is -1, which callers must not use as a size.
int PVtextTraceC::GetNumIndeps() {
    if (!expression_) return -1;
    return expression_->GetNumIndeps() + (expression_->HasSeveralDependents() ? 1 : 0);
}

// The handle is validated before Info() is asked for, and the later questions are put only to an
// expression that has passed both tests.
bool PVtextTraceC::IsSweptTrace() {
    if (!expression_ || !expression_->ValidateHandle() || !expression_->Info()) return false;
    if (expression_->IsInnermostIndex()) return false;
    return !IsScalar();
}

// The longest block decides: blocks of 5, 8 and 3 points give 8, and no blocks give 0.
int64_t PVtextTraceC::GetMaxPointCount() {
    if (!expression_) return 0;
    int64_t most = 0;
    for (int b = 0, n = expression_->GetNumBlocks(); b < n; ++b)
        most = std::max<int64_t>(most, expression_->GetNumPoints(b));
    return most;
}

// A table has one row per point of the longest block, or one per block when transposed. A plain
// list stacks its blocks and adds two rows for each, less one: if CountPoints(1) gives 30 over 3
// blocks, the result is 30 + 6 - 1 = 35. A single block adds nothing.
int64_t PVtextTraceC::CountRows(int32_t tableMode, int32_t transpose) {
    if (!expression_) return 0;
    const int blocks = expression_->GetNumBlocks();
    if (tableMode) return transpose ? blocks : GetMaxPointCount();
    const int64_t points = CountPoints(1);
    return blocks > 1 ? points + 2 * int64_t(blocks) - 1 : points;
}

// Sets only the fallback type and the unit suffix; the format's own type and digits stay as the
// caller gave them. A nonzero side reads the independent values. The two early returns by data
// type leave suffix as it came in, so the caller should pass it in a known state.
void PVtextTraceC::ChooseColumnFormat(int32_t side, NumberFormatT& format, StringC& suffix) {
    if (!expression_) return;
    const int type = expression_->GetDataType(side);
    if (type == 4) {
        format.fallbackType = pvsFormatScientific;
        return;
    }
    if (type == 6) {
        format.fallbackType = pvsFormatHex;
        return;
    }
    const StringC unit = expression_->GetUnitString(side, 0, -1);
    suffix = unit;
    if (!unit.IsEmpty()) {
        format.fallbackType = pvsFormatEngineering;
    } else {
        // The column's own range decides between plain and scientific numbers.
        const double hi = side ? expression_->GetIndepMax() : expression_->GetDepMax();
        const double lo = side ? expression_->GetIndepMin() : expression_->GetDepMin();
        const double m = std::max(std::fabs(hi), std::fabs(lo));
        // This must come before the logarithm: a zero range would give minus infinity there. The
        // negated comparison also catches a NaN m.
        if (!(m > DBL_MIN) || !std::isfinite(m)) {
            format.fallbackType = pvsFormatScientific;
        } else {
            // Small numbers turn scientific sooner than large ones. With 6 digits, 2e-8 gives e =
            // 8, which is over 6, so scientific; 5e7 also gives 8 but stays plain, since the limit
            // above 1 is 12; 5e12 gives 13 and turns scientific.
            const double e = std::ceil(std::fabs(std::log10(m)));
            const bool scientific = (m < 1 && e > format.digits) || e > 2.0 * format.digits;
            format.fallbackType = scientific ? pvsFormatScientific : pvsFormatFullOrScientific;
        }
    }
    // The test is on the column's own type, not on the fallback chosen above. With the suffix
    // empty, CellText returns the formatted number unchanged.
    if (format.type == pvsFormatEngineering) suffix = StringC();
}

// The expression is used without a test, so call this only on a column that has one, with a suffix
// such as ChooseColumnFormat yields.
StringC PVtextTraceC::CellText(int32_t side, int block, int64_t point, const NumberFormatT& format,
                               const StringC& suffix) {
    StringC text = expression_->GetFormattedValue(block, point, format, side, ValueSeparator());
    if (suffix.IsEmpty()) return text;
    // One blank between the number (or its prefix letter) and the unit.
    std::string s = text.str();
    // Blanks are stripped from both sides of the joint first, so "1.5 " and " V" become "1.5 V"
    // whatever padding either part brings.
    std::string unit = suffix.str();
    while (!unit.empty() && unit.front() == ' ')
        unit.erase(0, 1);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return StringC(s + " " + unit);
}

// Get sends four names here, and the last is recognised by elimination, so a new name needs its
// own branch before it. The value names answer a bad block or point with an empty string and 0.
int PVtextTraceC::GetUserFormatted(const StringC& name, PVvalT& out, const PVvalT& arg) {
    const bool dep = name == "UserFormattedDepValue";
    if (dep || name == "UserFormattedIndepValue") {
        int32_t block = 0, point = 0;
        if (!expression_ || !intItem(arg, 0, block) || !intItem(arg, 1, point) || block < 0 ||
            block >= expression_->GetNumBlocks() || point < 0 || point >= expression_->GetNumPoints(block)) {
            out.SetString(StringC());
            return 0;
        }
        out.SetString(expression_->GetFormattedValue(block, point, depFormat_, dep ? kSideDependent : kSideIndependent,
                                                     ValueSeparator()));
        return 1;
    }
    // An argument that is not an integer selects block 0. Without an expression the text is empty,
    // yet the answer is still 1.
    if (name == "UserFormattedSweepValues") {
        const int block = arg.Type() == PVintE ? arg.AsInt() : 0;
        out.SetString(expression_ ? expression_->GetSweepLabel(block, depFormat_, 0, ValueSeparator()) : StringC());
        return 1;
    }
    // "UserFormattedSweepValue": list(block, index).
    int32_t block = 0, index = 0;
    // Unlike the value names above, a failure here leaves out untouched.
    if (!expression_ || !intItem(arg, 0, block) || !intItem(arg, 1, index) || block < 0 ||
        block >= expression_->GetNumBlocks() || index < 0 || index >= GetNumIndeps())
        return 0;
    out.SetString(expression_->GetFormattedValueAt(block, index, depFormat_, ValueSeparator()));
    return 1;
}

// An integer argument of 0 asks for no script. Otherwise the base's trace block comes first, since
// the added line tests and sets the variable which that block is about; the format is written by
// its symbolic name.
int PVtextTraceC::GetScriptBlock(PVvalT& out, const PVvalT& arg) {
    if (arg.IsInt(0)) return 0;
    const StringC v = VariableName(arg, "goId");
    const CallContextT* context = arg.GetContext();
    std::string s = TraceBlock(v, context ? context->operation : 0).str();
    s += "// Text trace:\n\tif (" + v.str() + " != NULL) set(" + v.str() + ", \"ComplexNumberFormat\", " +
         complexFormatName(complexFormat_) + ");\n";
    out.SetString(StringC(std::move(s)));
    return 1;
}

// Names answered here never reach the base class, so these tests must stay ahead of the final
// call.
int PVtextTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "SelfSnapshot") return GetScriptBlock(out, arg);
    // Columns have no markers or labels of their own to write: the list makes both labels again.
    if (name == "KidSnapshot") return out.SetString(StringC()), 1;
    if (name == "ComplexNumberFormat") return out.SetInt(complexFormat_), 1;
    if (name == "UserFormattedDepValue" || name == "UserFormattedIndepValue" ||
        name == "UserFormattedSweepValues" || name == "UserFormattedSweepValue")
        return GetUserFormatted(name, out, arg);
    return PVtraceC::Get(name, out, arg);
}

// The text axis is released before the base acts, while the column still has its old expression,
// and ensured afterwards, when the new one is in place. Setting the same expression text again
// skips the release but still ensures the axis. The plot is fetched up front, and after a "Delete"
// no member of this object is read.
int PVtextTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "ComplexNumberFormat") {
        complexFormat_ = value.AsInt();
        return 1;
    }
    const bool expression = name == "Expression";
    TcsC* plot = ListPlot();
    if (plot && (name == "Delete" || (expression && !(value.AsString() == (expression_ ? expression_->Text() : ExpressionText())))))
        plot->ReleaseTextAxis(this);
    const int answer = PVtraceC::Set(name, value, arg, aux);
    if (plot && (expression || name == "ExpressionEvaluate")) plot->EnsureTextAxis(this);
    return answer;
}
