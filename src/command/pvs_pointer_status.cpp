#include "command/pvs_pointer_status.h"

#include "command/opdefs_selection_support.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "plot/LcsC.h"
#include "plot/pvs_trace_failure.h"
#include "system/PVctxEntryT.h"
#include "trace/PVaxisLabelTextC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Longer texts are cut with "..." so the status line keeps room for the rest.
constexpr size_t kLongestText = 40;

// The object's own text, where it has one: a text's string, an equation's expression.
const char* const kTextProperties[] = {"Expression", "String"};

std::string shortened(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    if (text.size() <= kLongestText) return text;
    size_t cut = kLongestText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // never inside a character
    return text.substr(0, cut) + "...";
}

// The traces an object stands for: a plot's own, a trace itself, the trace of an axis label.
std::vector<PVtraceC*> tracesOf(PVbaseC* object) {
    std::vector<PVtraceC*> out;
    if (auto* plot = dynamic_cast<LcsC*>(object)) {
        for (GraphObjC* kid : plot->Traces())
            if (auto* trace = dynamic_cast<PVtraceC*>(kid)) out.push_back(trace);
    } else if (auto* trace = dynamic_cast<PVtraceC*>(object)) {
        out.push_back(trace);
    } else if (auto* label = dynamic_cast<PVaxisLabelTextC*>(object)) {
        if (PVtraceC* owner = label->OwningTrace()) out.push_back(owner);
    }
    return out;
}

// Why the first trace that cannot be evaluated fails ("dB(v(x)) cannot be evaluated: unknown variable
// ..."), in full: the reason is what the user needs; empty when every trace evaluates.
std::string failedTrace(PVbaseC* object) {
    for (PVtraceC* trace : tracesOf(object)) {
        PVvalT error, expression;
        if (!trace->Get("ErrorMessage", error) || !error.IsText() || error.AsString().IsEmpty()) continue;
        trace->Get("Expression", expression);
        const std::string why = pvs_failure_reason(error.AsString().str());
        return shortened(expression.IsText() ? expression.AsString().str() : std::string()) +
               " cannot be evaluated: " + why;
    }
    return std::string();
}

std::string describe(PVbaseC* object) {
    std::string out = object->TypeName().str();
    if (!object->Name().IsEmpty()) out += " " + object->Name().str();
    const std::string failed = failedTrace(object);
    if (!failed.empty()) return out + ": " + failed;
    for (const char* property : kTextProperties) {
        PVvalT value;
        if (object->Get(property, value) && value.IsText() && !value.AsString().IsEmpty())
            return out + ": " + shortened(value.AsString().str());
    }
    return out;
}

AvalT* describePointWord() {
    if (arun_num_parm() != 2) return nullptr;
    const AvalT* x = arun_peek_parm(0);
    const AvalT* y = arun_peek_parm(1);
    if (!x || !y) return nullptr;
    return aval_copy_string(
        pvs_describe_point(int32_t(aval_real_value(x)), int32_t(aval_real_value(y))).c_str());
}

const AutilWordRowT kWords[] = {
    {"pvs_describe_point", AutilFunctionE, {.function = describePointWord}, {}},
};

} // namespace

std::string pvs_describe_point(int32_t x, int32_t y) {
    const PVctxEntryT* entry = opdefs_current_entry();
    PVgocC* container = entry ? opdefs_hit_container(*entry) : nullptr;
    if (!container) return std::string();
    PVviewC* view = entry->MainView();
    if (!view) return std::string();
    // The drawing area speaks in the view's extent; objects know their places on the page.
    HitRecordT record;
    container->HitTestPtRecord(view->ExtentToPort(PVpointT::Init(x, y)), view, record, 0);
    PVbaseC* object = record.IsEmpty() ? nullptr : record.Object().GetObject();
    return object ? describe(object) : std::string();
}

int pvs_register_pointer_status_words() {
    const AutilVocabularyT vocabulary = {"PVS_ZSL", 0, kWords, int32_t(std::size(kWords))};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}
