// The standard words of "ZSL" and the argument helpers their natives share.
#include "zsl/StdWords.h"

namespace zsl {

// Fills a vocabulary with the built-in words by running one register function per group, each of
// which passes a table of names and functions to DefineNatives. When a word runs, its native reads
// the parameters of the current call through the Arg helpers defined here. A typed helper that
// returns false has already reported the error, so the native only has to return nullptr.
// Positions count from 0, which is why reading argument i asks for i + 1 arguments.
void RegisterStandardWords(AvocC* zsl) {
    RegisterOutputWords(zsl);
    RegisterTextWords(zsl);
    RegisterListWords(zsl);
    RegisterMathWords(zsl);
    RegisterFileWords(zsl);
}

void DefineNatives(AvocC* voc, const NativeRowT* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        avoc_define_native(voc, rows[i].name, rows[i].function);
}

// A missing argument reads as one shared null value, so the reference can be used even past the
// last argument.
const AvalT& Arg(int i) {
    static const AvalT null;
    const AvalT* v = arun_peek_parm(i);
    return v ? *v : null;
}

int ArgCount() {
    return arun_num_parm();
}

bool ArgsAtLeast(int n) {
    if (ArgCount() >= n) return true;
    arun_parm_error(ArgCount(), 13, "parameter missing");
    return false;
}

bool ArgString(int i, std::string& out) {
    if (!ArgsAtLeast(i + 1)) return false;
    const AvalT& v = Arg(i);
    if (v.tag() != AvalT::StringE) {
        arun_parm_error(i, 304, "wrong type of parameter");
        return false;
    }
    out = AsString(v)->text;
    return true;
}

bool ArgInteger(int i, int64_t& out) {
    if (!ArgsAtLeast(i + 1)) return false;
    const AvalT& v = Arg(i);
    if (v.tag() == AvalT::IntegerE || v.tag() == AvalT::BooleanE) {
        out = v.integer();
        return true;
    }
    if (v.tag() == AvalT::RealE) {
        double x = v.real();
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The bounds stay just inside
        // the int64_t range of about 9.22e18, because casting a real beyond it is undefined. NaN
        // fails both comparisons and ends in the type error.
        if (x >= -9.2e18 && x <= 9.2e18) {
            out = int64_t(x);
            return true;
        }
    }
    arun_parm_error(i, 304, "wrong type of parameter");
    return false;
}

bool ArgNumber(int i, double& out) {
    if (!ArgsAtLeast(i + 1)) return false;
    const AvalT& v = Arg(i);
    if (v.tag() == AvalT::RealE) {
        out = v.real();
        return true;
    }
    if (v.tag() == AvalT::IntegerE || v.tag() == AvalT::BooleanE) {
        out = double(v.integer());
        return true;
    }
    arun_parm_error(i, 304, "wrong type of parameter");
    return false;
}

bool ArgList(int i, const ListBlockT*& out) {
    if (!ArgsAtLeast(i + 1)) return false;
    const AvalT& v = Arg(i);
    if (v.tag() != AvalT::ListE) {
        arun_parm_error(i, 304, "wrong type of parameter");
        return false;
    }
    out = AsList(v);
    return true;
}

} // namespace zsl
