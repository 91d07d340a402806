// Markers moved on their trace: the marker expression for the trace's current point, a marker moved to a
// page point (its indicator dropped there) and a marker moved to the point of an independent value. The
// trace rebuilds the marker's expression text from its own data each time.
#include "trace/PVtraceC.h"

#include "data/PVexpressC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/NumberFormatT.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kGoTypeLineMarker = 34;
// Result of GetDataType for text data. Such data has its index taken from the axis position; other
// data uses the index left by the nearest-point search.
constexpr int kStringType = 5;

// The format of the dependent value a marker shows before its expression is evaluated: all the digits.
NumberFormatT exactFormat() {
    return NumberFormatT::Init(pvsFormatAutomatic, 32, 1);
}

// Either word stands in place of a sweep index, so it must not be appended to an expression's
// name.
bool unusable(const StringC& sweepText) {
    return sweepText == "InvalidExp" || sweepText == "OutOfRange";
}

// Accepts a marker carried as a void pointer or as a graphics object. The pointer form is read as
// a PVbaseC*, so it must have been stored as exactly that type; the dynamic_cast then turns other
// kinds of object into null, which callers treat as no marker.
PVtraceMarkerC* markerOf(const PVvalT* v) {
    if (!v) return nullptr;
    if (v->Type() == PVvoidPtrE) return dynamic_cast<PVtraceMarkerC*>(static_cast<PVbaseC*>(v->GetPointer()));
    if (v->Type() == PVgoE) return dynamic_cast<PVtraceMarkerC*>(v->GetGo());
    return nullptr;
}

// Callers set the primary expression's text first, then run this so the marker expression is read
// again before DataValid is consulted.
void refreshNamed(PVtraceMarkerC& m) {
    if (PVexpressC* named = m.MarkerExpression()) {
        named->Refresh();
        if (named->IsDeactivated()) named->Activate();
        named->ValidateHandle();
    }
}

} // namespace

// Builds the text from nearestSweep_ and nearestIndex_, so the nearest-point search has to run
// first. An empty result means no usable point, but the marker's stored value texts and placed
// state may have changed by then, and nearestSweep_ too. The position x, y matters only for string
// data; extra goes straight to BuildMarkerExpression.
StringC PVtraceC::MakeMarkerExpression(PVtraceMarkerC& m, int32_t x, int32_t y, int32_t extra) {
    if (!expression_) return StringC();
    const NumberFormatT f32 = exactFormat();
    // Offset of the sweep that was nearest on entry. The reuse branch below changes nearestSweep_
    // without recomputing this, which holds because that branch takes stored texts and reads no
    // data through f.
    int64_t f = SweepOffset(size_t(std::max(nearestSweep_, 0)));
    StringC base = expression_->Name();
    bool reuse = false;
    if (m.DataValid() != 1) {
        const StringC own = expression_->GetSweepIndexText(m.SubIndex());
        if (!unusable(own)) {
            // Not placed, but its own sweep is there: it comes back on it with the texts it had.
            nearestSweep_ = m.SubIndex();
            m.SetPlaced(1);
            base = base + own;
            reuse = true;
        }
    }
    if (!reuse) {
        const StringC t = expression_->GetSweepIndexText(nearestSweep_);
        if (t == "OutOfRange") {
            m.SetPlaced(0);
        } else if (t == "InvalidExp") {
            // Besides unplacing the marker, this puts nearestSweep_ back on the marker's own
            // sweep; the out-of-range case leaves it as found.
            m.SetPlaced(0);
            nearestSweep_ = m.SubIndex();
        } else {
            m.SetPlaced(1);
            base = base + t;
        }
    }
    if (m.DataValid() != 1) return StringC();
    const int s = nearestSweep_;
    // The point found on the trace's points must still be in its data: an expression that reads markers
    // is read again when they change, and may have fewer points (or none) by now.
    if (!reuse && !expression_->HasPointAt(s, PVexpressC::kIndependent, f + nearestIndex_)) {
        m.SetPlaced(0);
        return StringC();
    }
    StringC indep;
    if (reuse) {
        indep = m.IndepValueText();
    } else if (expression_->GetDataType(PVexpressC::kIndependent) == kStringType) {
        // Adding 0.5 and truncating rounds a non-negative axis value to the nearest index: 2.6
        // becomes 3.1 and then 3, while 2.4 becomes 2.9 and then 2.
        const auto r = int64_t(std::trunc(AxisWorldToValue(xAxisName_, x) + 0.5));
        const StringC text = ExactValueText(*expression_, s, f + r, PVexpressC::kIndependent);
        // The marker keeps the bare text, and only the expression argument gets quotes: abc is
        // stored as abc and passed as "abc".
        m.SetIndepValueText(text);
        indep = StringC("\"" + text.str() + "\"");
    } else {
        // The shortest text that reads back as the same number finds the same point again.
        const StringC text = ExactValueText(*expression_, s, f + nearestIndex_, PVexpressC::kIndependent);
        m.SetIndepValueText(text);
        indep = text;
    }
    StringC dep;
    if (!expression_->HasInvalidPoints(s, PVexpressC::kIndependent)) {
        if (reuse) {
            // The expression form of the dependent value is preferred; the shown text serves only
            // when that form is empty.
            dep = m.DepExpressionText().IsEmpty() ? m.DepValueText() : m.DepExpressionText();
        } else if (expression_->GetDataType(PVexpressC::kDependent) == kStringType) {
            const auto r = int64_t(std::trunc(AxisWorldToValue(yAxisName_, y) + 0.5));
            const StringC text =
                StringC("\"" + ExactValueText(*expression_, s, f + r, PVexpressC::kDependent).str() + "\"");
            m.SetDepValueText(text);
            m.SetDepValueExpressionText(text);
            dep = text;
        } else {
            // Two texts are kept: the formatted one to show and test for "<invalid>", and the
            // exact one for the expression. An invalid value unplaces the marker and leaves dep
            // empty, yet the expression is still built, so the caller must check DataValid.
            const StringC text =
                expression_->GetFormattedValue(s, f + nearestIndex_, f32, PVexpressC::kDependent, StringC());
            m.SetDepValueText(text);
            if (text == "<invalid>") {
                m.SetPlaced(0);
            } else {
                const StringC exact = ExactValueText(*expression_, s, f + nearestIndex_, PVexpressC::kDependent);
                m.SetDepValueExpressionText(exact);
                dep = exact;
            }
        }
    }
    return m.BuildMarkerExpression(base, indep, dep, 0, extra);
}

// Takes a list of point, marker and an optional integer mode. Returns 2 without a trace
// expression, 0 for a malformed list or no marker, and otherwise the marker's DataValid after the
// move.
int PVtraceC::UpdateMarkerExpression(const PVvalT& list) {
    const PVvalT::ListT* items = list.Type() == PVlistE ? list.GetList() : nullptr;
    if (!expression_) return 2;
    if (!items || items->size() < 2 || !(*items)[0] || (*items)[0]->Type() != PVptE) return 0;
    PVtraceMarkerC* m = markerOf((*items)[1]);
    if (!m) return 0;
    int32_t d = 0, k = 0;
    if (items->size() > 2 && (*items)[2] && (*items)[2]->Type() == PVintE) {
        const int32_t mode = (*items)[2]->AsInt();
        // Modes -2 and 2 become -1 and 1 for the expression builder, with the search left at 0.
        // Another mode, such as 3, goes to the nearest-point search instead, and the builder gets
        // 0.
        if (mode == -2)
            k = -1;
        else if (mode == 2)
            k = 1;
        else
            d = mode;
    }
    const PVpointT p = (*items)[0]->GetPoint();
    const bool line = m->GoTypeId() == kGoTypeLineMarker;
    PVpointT q = p;
    if (!line) FindNearestPoint(q, p, 0, 0, d, false);
    StringC text;
    if (line) {
        // A line marker stands where it is put: only its value changes.
        char value[64];
        // Only the first argument is replaced; the old text from its first comma on is kept.
        // Moving "line_marker(2,5)" to 1500 gives "line_marker(1.500000e+03,5)".
        std::snprintf(value, sizeof value, "%e", AxisWorldToValue(xAxisName_, q.x));
        const std::string old = m->PrimaryExpression() ? m->PrimaryExpression()->Text().str() : std::string();
        const size_t comma = old.find(',');
        text = StringC("line_marker(" + std::string(value) + (comma == std::string::npos ? "" : old.substr(comma)));
        m->SetPlaced(1);
    } else {
        text = MakeMarkerExpression(*m, q.x, q.y, k);
    }
    int r = m->DataValid();
    // When the marker is not valid, its old expression text and origin stay as they were.
    if (r == 1) {
        if (PVexpressC* primary = m->PrimaryExpression()) primary->SetExpressionText(text);
        refreshNamed(*m);
        if (!line) {
            PVpointT shown{};
            // The refreshed expression may put the marker elsewhere than the point dropped on, so
            // the search is repeated from its display point. This also renews the nearest sweep
            // and index stored below.
            if (GetMarkerDisplayPoint(shown, *m, m->SubIndex() < 0 ? 0 : nearestSweep_, 0))
                FindNearestPoint(q, shown, 0, 0, 0, false);
        }
        m->Set("MkrOrigin", PVvalT::InitPoint(q));
        if (!line) {
            // The index counts across sweeps: a sweep starting at 101 with nearest index 7 gives
            // 108. Clamping to 0 keeps a negative sweep from turning into a huge size_t.
            m->SetDataIndex(SweepOffset(size_t(std::max(nearestSweep_, 0))) + nearestIndex_);
            m->SetSubIndex(nearestSweep_);
        }
        // Read again because the refresh may have changed it.
        r = m->DataValid();
    }
    m->SetDataChanged(1);
    return r;
}

// Keeps the marker on its own sweep, taking 0 for a negative one, and moves it to the independent
// value given as text. Returns 1 even when the marker ends up not valid; 0 means only that the
// trace has no expression.
int PVtraceC::MoveMarkerToValue(PVtraceMarkerC& m, const StringC& value) {
    if (!expression_) return 0;
    const int s = m.SubIndex() < 0 ? 0 : m.SubIndex();
    const int64_t f = SweepOffset(size_t(s));
    StringC base = expression_->Name();
    m.SetPlaced(1);
    const StringC t = expression_->GetSweepIndexText(s);
    if (unusable(t))
        m.SetPlaced(0);
    else
        base = base + t;
    // Cleared so that an index from an earlier search is not mistaken for this marker's position.
    nearestIndex_ = -1;
    PVpointT q{}, shown{};
    if (GetMarkerDisplayPoint(shown, m, s, 0)) FindNearestPoint(q, shown, 0, 0, 0, false);
    StringC dep;
    StringC wanted = value;
    const bool dataOk = !expression_->HasInvalidPoints(s, PVexpressC::kIndependent);
    if (dataOk) {
        // The search gets a copy, so whatever it does to the text, the expression and the stored
        // value keep what was asked for.
        FindNextIndepValue(wanted, s);
        const StringC text = expression_->GetFormattedValue(s, f + nearestIndex_, exactFormat(),
                                                            PVexpressC::kDependent, StringC());
        m.SetDepValueText(text);
        if (!(text == "<invalid>")) {
            dep = ExactValueText(*expression_, s, f + nearestIndex_, PVexpressC::kDependent);
            m.SetDepValueExpressionText(dep);
        }
    }
    const StringC text = m.BuildMarkerExpression(base, value, dep, 0, 0);
    if (PVexpressC* primary = m.PrimaryExpression()) primary->SetExpressionText(text);
    refreshNamed(m);
    m.SetDataChanged(1);
    // The dependent texts set above served to build the expression. Once it is evaluated, the
    // marker's actual point is searched for and both texts are read again at that index.
    if (m.DataValid() == 1) {
        PVpointT at{};
        if (GetMarkerPoint(at, m, s, 0)) FindNearestPoint(q, at, 0, 0, 0, false);
        if (dataOk) {
            m.SetDepValueText(expression_->GetFormattedValue(s, f + nearestIndex_, exactFormat(),
                                                             PVexpressC::kDependent, StringC()));
            m.SetDepValueExpressionText(ExactValueText(*expression_, s, f + nearestIndex_, PVexpressC::kDependent));
        }
        m.SetIndepValueText(value);
        m.Set("MkrOrigin", PVvalT::InitPoint(q));
        m.SetDataIndex(int32_t(f + nearestIndex_));
    } else {
        // The new expression text stays in place here, but the origin and the stored independent
        // value are left unchanged.
        m.SetDataIndex(0);
    }
    return 1;
}

// The two requests order their lists differently: an indicator move has the point first and the
// marker second, a move to a value has the marker first and the text second. Every name other than
// "MkrIndicatorMoved" is handled as the latter.
int PVtraceC::MarkerMoveValue(const StringC& name, const PVvalT& value) {
    if (name == "MkrIndicatorMoved") return UpdateMarkerExpression(value);
    // "MoveMarkerToIndVal": a list of the marker and the value text.
    const PVvalT::ListT* items = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (!items || items->size() < 2 || !(*items)[1] || !(*items)[1]->IsText()) return 0;
    PVtraceMarkerC* m = markerOf((*items)[0]);
    return m ? MoveMarkerToValue(*m, (*items)[1]->AsString()) : 0;
}
