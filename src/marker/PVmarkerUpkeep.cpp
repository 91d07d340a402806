// A trace marker keeps its expressions in step with the data: a notice of a changed expression marks it
// for re-validation, "ExpressionEvaluate" validates again and binds the primary expression to the trace's
// block when the data no longer fit it (another dataset, another sweep), a reference named by a document
// is found once that marker exists, and the sweep expressions publish where the marker stands.
#include "marker/PVtraceMarkerC.h"

#include "data/DSStraceC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/pvs_property_name.h"
#include "model/IterIdC.h"
#include "trace/PVtraceC.h"

#include <string>

namespace {

bool opens(char c) {
    return c == '(' || c == '[' || c == '{';
}

bool closes(char c) {
    return c == ')' || c == ']' || c == '}';
}

// Refreshed, activated and validated; deactivated again when it does not validate.
bool revalidate(PVexpressC* e) {
    e->Refresh();
    if (e->Activate()) return true;
    e->Deactivate();
    return false;
}

StringC deltaText(const StringC& own, const StringC& reference) {
    const std::string p = own.str(), q = reference.str();
    return StringC("vs(" + p + "-" + q + ",indep(" + p + ")-indep(" + q + "))");
}

// The text with its top-level argument `at` replaced; unchanged when the call has no such argument.
StringC replaceArgument(const StringC& text, size_t at, const StringC& with) {
    const std::string s = text.str();
    const size_t open = s.find('(');
    if (open == std::string::npos) return text;
    size_t start = open + 1, index = 0;
    int depth = 0;
    bool quoted = false;
    for (size_t i = start; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"') quoted = true;
        if (opens(c)) ++depth;
        const bool end = (c == ',' && depth == 0) || (c == ')' && depth == 0);
        if (closes(c)) --depth;
        if (!end) continue;
        if (index == at) return StringC(s.substr(0, start) + with.str() + s.substr(i));
        ++index;
        start = i + 1;
        if (c == ')') break;
    }
    return text;
}

} // namespace

StringC PVtraceMarkerC::RebindPrimaryText(const StringC& text, const StringC& traceRef) {
    const std::string x = text.str();
    const size_t open = x.find('(');
    // Not a call: there is no trace argument to bind.
    if (open == std::string::npos) return text;
    const std::string head = x.substr(0, open), args = x.substr(open + 1);
    // The first comma outside brackets (and quotes) before the call's last closing parenthesis ends the
    // trace argument, whatever sweep index or nested call it holds.
    const size_t last = args.rfind(')');
    const size_t end = last == std::string::npos ? args.size() : last;
    int depth = 0;
    bool quoted = false;
    size_t comma = std::string::npos;
    for (size_t i = 0; i < end && comma == std::string::npos; ++i) {
        const char c = args[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (opens(c)) {
            ++depth;
        } else if (closes(c)) {
            --depth;
        } else if (c == ',' && depth == 0) {
            comma = i;
        }
    }
    const std::string rest = comma == std::string::npos ? std::string("0)") : args.substr(comma + 1);
    return StringC(head + "(" + traceRef.str() + "," + rest);
}

int PVtraceMarkerC::UpdateExpression(const PVvalT& arg) {
    auto* changed = arg.Type() == PVvoidPtrE ? static_cast<PVexpressC*>(arg.GetPointer()) : nullptr;
    const std::string name = markerName_.str();
    int handled = 0;
    if (mode_ == kModeDelta || mode_ == kModeOffset) {
        // A document may make a delta marker before the marker it measures from: the name it gave is
        // looked up at the first notice, and at every later one until that marker exists.
        if ((flags_ & kGivenNamePendingE) && ResolveReference(givenName_)) {
            SetMarkerFlag(kGivenNamePendingE, false);
            givenName_ = StringC();
            handled = 1;
        }
        if (changed && changed == deltaExpression_) {
            DSStraceC trace("PVtraceMarkerC::UpdateExpression - Delta Expression Update", name.c_str());
            deltaExpression_->Deactivate();
            handled = 1;
        } else if (changed && changed == auxDeltaExpression_) {
            DSStraceC trace("PVtraceMarkerC::UpdateExpression - Aux Delta Expression Update", name.c_str());
            auxDeltaExpression_->Deactivate();
            handled = 1;
        }
    } else if (changed && changed == markerExpression_) {
        DSStraceC trace("PVtraceMarkerC::UpdateExpression - Normal Expression Update", name.c_str());
        markerExpression_->Deactivate();
        SetMarkerFlag(kSweepRefreshE, true);
        handled = 1;
    }
    // Texts among the kids may show the changed expression too.
    const int kids = PVmarkerC::UpdateExpression(arg);
    return handled || kids ? 1 : 0;
}

int PVtraceMarkerC::ExpressionEvaluate() {
    int changed = 0;
    bool traceInvalid = false;
    if (markerExpression_ && markerExpression_->IsDeactivated() && revalidate(markerExpression_)) changed = 1;
    // Only a search over a trace is bound here; a line marker's plot makes its own again.
    auto* trace = pvs_kind_cast<PVtraceC>(GetOwner());
    PVexpressC* traceExpression = trace && trace->GoTypeId() == kGoTypeTrace ? trace->Expression() : nullptr;
    if (primaryExpression_ && traceExpression &&
        (primaryExpression_->IsDeactivated() || !primaryExpression_->ValidateHandle())) {
        bool bound = false;
        // The marker's own block, so that markers on different blocks of one trace keep theirs; a
        // block the data no longer have gives way to their last.
        int block = subIndex_ < 0 ? 0 : subIndex_;
        StringC index = traceExpression->GetSweepIndexText(block);
        if (index == "OutOfRange" && traceExpression->GetNumBlocks() > 0) {
            block = traceExpression->GetNumBlocks() - 1;
            index = traceExpression->GetSweepIndexText(block);
        }
        if (index == "InvalidExp") {
            traceInvalid = true;
        } else if (!(index == "OutOfRange")) {
            primaryExpression_->SetExpressionText(
                RebindPrimaryText(primaryExpression_->Text(), traceExpression->Name() + index));
            bound = revalidate(primaryExpression_);
            if (bound) {
                changed = 1;
                SetSubIndex(block);
            }
        }
        // Not bound: it stays deactivated until data fit it again.
        if (!bound) primaryExpression_->Deactivate();
    }
    for (PVexpressC* e : {deltaExpression_, auxDeltaExpression_})
        if (e && e->IsDeactivated() && revalidate(e)) changed = 1;
    bool auxiliary = false;
    if (auxiliaryExpression_ && auxiliaryExpression_->IsDeactivated())
        auxiliary = revalidate(auxiliaryExpression_);
    if ((auxiliary || changed) && markerExpression_) {
        // The marker's equation reads the expressions just bound: it and its sweep values follow.
        if (auxiliary) changed = 1;
        revalidate(markerExpression_);
        SetMarkerFlag(kSweepRefreshE, true);
        RefreshSweepExpressions();
    }
    if (changedMark_ || traceInvalid) changed = 1;
    return changed;
}

int PVtraceMarkerC::ResolveReference(const StringC& name) {
    PVbaseC* owner = GetOwner();
    if (!owner || name.IsEmpty()) return 0;
    PVvalT found;
    if (!owner->Get("ReferenceMarker", found, PVvalT::InitString(name)) || !found.IterPtr()) return 0;
    auto* reference = pvs_kind_cast<PVtraceMarkerC>(found.IterPtr()->GetObject());
    if (!reference || reference == this || !reference->PrimaryExpression()) return 0;
    const StringC referencePrimary = reference->PrimaryExpression()->Name();
    referenceName_ = referencePrimary;
    if (primaryExpression_) {
        // The delta (and an offset's search) measure from the reference's own point, whatever name
        // its expression took when the document was read.
        if (deltaExpression_) {
            deltaExpression_->SetExpressionText(deltaText(primaryExpression_->Name(), referencePrimary));
            deltaExpression_->Deactivate();
        }
        if (mode_ == kModeOffset) {
            primaryExpression_->SetExpressionText(
                replaceArgument(primaryExpression_->Text(), 1, referencePrimary));
            primaryExpression_->Deactivate();
        }
    }
    Set("ExprChanged", PVvalT::InitInt(0));
    return 1;
}

void PVtraceMarkerC::SetSweepExpression(const StringC& name, const StringC& text, const StringC& variable) {
    bool matched = false;
    for (auto& entry : sweepExpressions_) {
        if (!entry->expression || !(entry->expression->Name() == name)) continue;
        entry->touched = 1;
        if (!(entry->expression->Text() == text)) {
            entry->expression->SetExpressionText(text);
            entry->expression->Refresh();
        }
        matched = true;
    }
    if (matched) return;
    PVdssObjC* dss = Datasets();
    if (!dss) return;
    // A name another equation holds is not taken from it: the marker publishes under a free one.
    const StringC free = dss->FindExpression(name) ? dss->MakeUniqueExpressionName(name) : name;
    PVexpressC* e = RegisterExpression(dss, free, text, 1);
    if (!e) return;
    auto entry = std::make_unique<SweepExpressionT>();
    entry->expression = e;
    entry->touched = 1;
    entry->datasets = dss;
    entry->indepName = variable;
    sweepExpressions_.push_back(std::move(entry));
}

void PVtraceMarkerC::RefreshSweepExpressions() {
    if (!sweepExpressionsEnabled_ || !(flags_ & kSweepRefreshE) || !GetOwner()) return;
    if (flags_ & kSweepUpdateE) UpdateSweepExpressions();
    PVtraceC* trace = OwnerTrace();
    PVexpressC* t = trace ? trace->Expression() : nullptr;
    if (!t) return;
    // The names the rebuild just made count as this refresh's own.
    for (auto& entry : sweepExpressions_)
        entry->touched = 0;
    if (markerExpression_ && markerExpression_->ValidateHandle()) {
        const int s = subIndex_ < 0 ? 0 : subIndex_;
        for (int i = 0; i < t->GetSweepDepth(); ++i) {
            const StringC v = t->GetVariableNameAt(i, PVexpressC::kIndependent);
            // The block's index in that sweep: equations index other results of the sweep with it.
            const StringC text = s < t->GetNumBlocks() ? t->GetSweepIndex(s, i) : StringC("0");
            SetSweepExpression(SweepExpressionName(v), text, v);
        }
        // The point within its block. A name that would be the marker's own takes the variable's.
        const bool valid = t->ValidateHandle() != 0;
        StringC v = valid ? StringC() : t->GetVariableName(PVexpressC::kIndependent, 0);
        StringC n = SweepExpressionName(v);
        if (n == markerExpression_->Name() || n == markerName_) {
            v = t->GetVariableName(PVexpressC::kIndependent, 0);
            n = SweepExpressionName(v);
        }
        StringC text("0");
        if (flags_ & kDataIndexKnownE) {
            const int64_t within = int64_t(dataIndex_) - (trace ? trace->GetSweepOffset(s) : 0);
            text = StringC(std::to_string(within < 0 ? 0 : within));
        } else {
            const StringC index = t->GetSweepIndexText(s);
            if (!(index == "InvalidExp") && !(index == "OutOfRange")) {
                const std::string tn = t->Name().str() + index.str(), mn = markerExpression_->Name().str();
                text = StringC("if (type(indep(" + tn + ")) == \"Implicit\") then find_index(" + tn + "," +
                               mn + ") else find_index(indep(" + tn + "), indep(" + mn + "))");
            }
        }
        SetSweepExpression(n, text, v);
    }
    for (auto it = sweepExpressions_.begin(); it != sweepExpressions_.end();) {
        if ((*it)->touched) {
            ++it;
            continue;
        }
        if ((*it)->expression && (*it)->datasets) (*it)->datasets->RemoveExpression((*it)->expression);
        it = sweepExpressions_.erase(it);
    }
    SetMarkerFlag(kSweepRefreshE, false);
}

int PVtraceMarkerC::SetUpkeep(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    (void)aux;
    if (pvs_is_name(name, "ExpressionEvaluate")) return ExpressionEvaluate();
    if (pvs_is_name(name, "UpdateMarkerSweepExpressions")) {
        if (!sweepExpressionsEnabled_) return 1;
        Set("ExprChanged", PVvalT::InitInt(3), arg);
        SetMarkerFlag(kSweepRefreshE, true);
        if (markerExpression_) markerExpression_->Activate();
        RefreshSweepExpressions();
        return 1;
    }
    if (pvs_is_name(name, "DeleteMarkerSweepExpressions")) {
        ClearSweepExpressions();
        return 1;
    }
    if (pvs_is_name(name, "ReferenceMarkerName")) {
        if (!value.IsText()) return 0;
        // A marker not (yet) there leaves the marker measuring as it did.
        return ResolveReference(value.AsString());
    }
    return -1;
}
