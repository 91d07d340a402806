// Argument access and errors inside a native call.
#include "zsl/Arun.h"

#include "zsl/Autil.h"
#include "zsl/Heap.h"
#include "zsl/Interp.h"
#include "zsl/ValueOps.h"

#include "sys/StringC.h"

using namespace zsl;

namespace {

NativeFrameT* Frame() {
    // Null when no native call is running; the callers below use this to tell the two cases apart.
    return InterpC::Get().native;
}

void Raise(const std::string& message) {
    NativeFrameT* f = Frame();
    if (!f) {
        ZslMessageT m;
        m.source = "native";
        m.text = message;
        zsl_report_message(m);
        return;
    }
    // The first error is the one the caller sees.
    if (!f->failed) {
        // Raising only marks the frame: the native keeps running and must return by itself. After
        // "wrong type of parameter", a later "out of memory" is dropped.
        f->failed = true;
        f->error = message;
    }
}

// The argument for a strict read, or null after raising the error.
const AvalT* Strict(int i, AvalT::TagE a, AvalT::TagE b, AvalT::TagE c) {
    const AvalT* v = arun_peek_parm(i);
    if (!v || v->IsNull()) {
        Raise("Value is null.");
        return nullptr;
    }
    // Three kinds are tested because an integer may come as integer, boolean or real; a caller
    // that wants a single kind repeats it.
    if (v->tag() != a && v->tag() != b && v->tag() != c) {
        arun_parm_error(i, 304, "wrong type of parameter");
        return nullptr;
    }
    return v;
}

} // namespace

int arun_num_parm() {
    NativeFrameT* f = Frame();
    return f ? f->count : 0;
}

const AvalT* arun_peek_parm(int i) {
    NativeFrameT* f = Frame();
    // With two arguments, indices 0 and 1 give a pointer into the frame's own array and 2 gives
    // null.
    if (!f || i < 0 || i >= f->count) return nullptr;
    return &f->args[i];
}

int arun_get_parm(int i, int scratch, AvalT** out) {
    const AvalT* v = arun_peek_parm(i);
    if (!v || !out) return 0;
    *out = scratch ? const_cast<AvalT*>(v) : new AvalT(*v);
    return 1;
}

int arun_get_typed_parm(int i, const AvalTypeT* type, AvalT** out) {
    const AvalT* v = arun_peek_parm(i);
    // A mismatch answers 0 without raising an error, so the native can go on to try another kind.
    if (!v || !out || !type || aval_type(v) != type) return 0;
    *out = new AvalT(*v);
    return 1;
}

void arun_parm_error(int i, int code, const char* message) {
    // Index 0 with code 304 can read "parameter 1: wrong type of parameter (304)".
    Raise("parameter " + std::to_string(i + 1) + ": " + (message ? message : "error") + " (" +
          std::to_string(code) + ")");
}

void aerr_memory_error() {
    Raise("out of memory");
}

void aerr_error(const char* message) {
    Raise(message ? message : "error");
}

void arun_warning(const char* message) {
    NativeFrameT* f = Frame();
    const std::string text = message ? message : "warning";
    if (f) {
        // Inside a call the warning is collected on the frame; outside one it is reported at once.
        f->warnings.push_back(text);
        return;
    }
    ZslMessageT m;
    m.source = "native";
    m.text = text;
    zsl_report_message(m);
}

namespace zsl {

int get_num_parms() {
    return arun_num_parm();
}

bool get_string_parm(int i, std::string& out) {
    const AvalT* v = Strict(i, AvalT::StringE, AvalT::StringE, AvalT::StringE);
    if (!v) return false;
    out = AsString(*v)->text;
    return true;
}

bool get_string_parm(int i, StringC& out) {
    std::string s;
    if (!get_string_parm(i, s)) return false;
    out = StringC(std::move(s));
    return true;
}

bool get_int_parm(int i, int64_t& out) {
    const AvalT* v = Strict(i, AvalT::IntegerE, AvalT::BooleanE, AvalT::RealE);
    if (!v) return false;
    // Booleans take the integer branch; out is written only when the argument passed the check.
    out = v->tag() == AvalT::RealE ? RoundToInteger(v->real()) : v->integer();
    return true;
}

bool get_int_parm(int i, int& out) {
    int64_t v;
    if (!get_int_parm(i, v)) return false;
    out = int(v);
    return true;
}

} // namespace zsl
