// Object access for scripts and program code: every call becomes a GetFirst, GetNext, GetNew, Get(Iter)
// or Set(Iter) of the object a handle names, with values converted to and from the interpreter's.
#include "model/pvs_object_access.h"

#include "model/PVbaseC.h"
#include "model/PVpropsC.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_finite_values.h"
#include "model/pvs_page_units.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Only pointed to, not owned: setting another root deletes nothing.
PVbaseC* gRoot = nullptr;

// Sizes of the buffers names are read into: longer names are not names.
constexpr size_t kKindBuffer = 40;
// Also the size of the array in textArg, so no bufferSize passed there may be larger.
constexpr size_t kPropertyBuffer = 80;

// The handle of argument i, or null when the argument is not a handle.
IterIdC* handleArg(int i) {
    return pvsZslHandleIter(arun_peek_parm(i));
}

// Reads argument i as text; out changes only on success, and a missing argument or one that
// aval_string_value turns down answers false.
bool textArg(int i, size_t bufferSize, StringC& out) {
    char buffer[kPropertyBuffer];
    const AvalT* v = arun_peek_parm(i);
    if (!v || !aval_string_value(v, bufferSize, buffer)) return false;
    out = buffer;
    return true;
}

PVvalT valueArg(int i) {
    return PVvalT::InitFromZsl(arun_peek_parm(i));
}

// Arguments from..count-1 as one value: none gives null, one its value, more a list of them.
PVvalT joinedArgs(int from, bool listEvenForOne) {
    int n = arun_num_parm();
    if (n <= from) return PVvalT();
    // One extra argument 5 reaches get's property as the plain value 5, but get_new's object as a
    // list holding 5.
    if (n == from + 1 && !listEvenForOne) return valueArg(from);
    PVvalT::ListT items;
    for (int i = from; i < n; ++i)
        if (const AvalT* v = arun_peek_parm(i)) items.push_back(new PVvalT(PVvalT::InitFromZsl(v)));
    PVvalT list;
    list.SetList(items);
    return list;
}

// The object a walk or creation starts from: the handle's object, or the root for a handle without issuer.
PVbaseC* startObject(const IterIdC& h) {
    // May be null when no root is set, so callers test the result.
    return h.Issuer() ? h.GetObject() : gRoot;
}

// The value holds its own copy of the handle, so callers can pass a local one that ends with their
// call.
AvalT* answerHandle(const IterIdC& it) {
    return pvs_make_zsl_id_value(it);
}

// The words scripts call, each with its native function or constant. The vocabulary takes its
// count from this array, so a new row needs no other change.
const AutilWordRowT kRows[] = {
    {"get_pvs", AutilFunctionE, {.function = pvs_zsl_get_pvs}, {}},
    {"get_first", AutilFunctionE, {.function = pvs_zsl_get_first}, {}},
    {"get_next", AutilFunctionE, {.function = pvs_zsl_get_next}, {}},
    {"get_new", AutilFunctionE, {.function = pvs_zsl_get_new}, {}},
    {"get", AutilFunctionE, {.function = pvs_zsl_get}, {}},
    {"set", AutilFunctionE, {.function = pvs_zsl_set}, {}},
    {"PROPformatForZSL", AutilIntegerE, {.integer = PROPformatForZSL}, {}},
    {"PROPsnapShotExclude", AutilIntegerE, {.integer = PROPsnapShotExclude}, {}},
    {"PROPlazyReference", AutilIntegerE, {.integer = PROPlazyReference}, {}},
};

} // namespace

PVbaseC* pvs_root_object() {
    return gRoot;
}

void pvs_set_root_object(PVbaseC* root) {
    gRoot = root;
}

int pvs_register_object_access_words() {
    pvsZslIdType();
    const AutilVocabularyT vocabulary = {"PVS_ZSL", 0, kRows, int32_t(std::size(kRows))};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}

// Gives the handle the root as position and sets no issuer, the form that the other calls here
// read as the root.
void pvs_get_root_iter(IterIdC& out) {
    out.Reset();
    out.SetRelationName("ZSL Iter - PVsys");
    out.SetPosition(gRoot);
}

AvalT* pvs_zsl_get_pvs() {
    if (!gRoot) return nullptr;
    IterIdC root;
    pvs_get_root_iter(root);
    return answerHandle(root);
}

// Answers null when the first argument is no usable handle, the kind is no text, there is no
// object to start from, or it has no such kid.
AvalT* pvs_zsl_get_first() {
    IterIdC* h = handleArg(0);
    StringC kind;
    if (!h || h->IsNull() || !textArg(1, kKindBuffer, kind)) return nullptr;
    PVbaseC* from = startObject(*h);
    IterIdC n;
    if (!from || !from->GetFirst(kind, n)) return nullptr;
    return answerHandle(n);
}

AvalT* pvs_zsl_get_next() {
    IterIdC* h = handleArg(0);
    if (!h || h->IsNull()) return nullptr;
    // The step is made on a copy, so the script's own handle stays where it was and can be used
    // again.
    IterIdC n(*h);
    // The issuer does the step, not the object the handle stands on. A handle without position or
    // issuer has no next.
    if (!n.Position() || !n.Issuer() || !n.Issuer()->GetNext(n)) return nullptr;
    return answerHandle(n);
}

AvalT* pvs_zsl_get_new() {
    IterIdC* h = handleArg(0);
    StringC kind;
    if (!h || h->IsNull() || arun_num_parm() < 2 || !textArg(1, kKindBuffer, kind)) return nullptr;
    PVvalT args = joinedArgs(2, true);
    // Checked before the object is asked, so a refused value creates nothing; the script gets the
    // message and a null answer.
    if (pvs_is_page_unit_kind(kind.c_str()) && !pvs_within_page_units(args)) {
        zsl_report_message({"get_new", 0, 0, pvs_page_unit_refusal(kind.c_str(), args)});
        return nullptr;
    }
    PVbaseC* from = startObject(*h);
    IterIdC n;
    if (!from || !from->GetNew(kind, n, args, PVvalT::Null())) return nullptr;
    return answerHandle(n);
}

// Asks the handle's issuer, passing the handle along so that it knows which object is meant, or
// the root's own Get when there is no issuer. Arguments after the name go along as one value.
AvalT* pvs_zsl_get() {
    IterIdC* h = handleArg(0);
    StringC name;
    if (!h || h->IsNull() || !textArg(1, kPropertyBuffer, name)) return nullptr;
    PVvalT arg = joinedArgs(2, false);
    PVvalT out;
    int answered = 0;
    if (h->Issuer())
        answered = h->Issuer()->GetIter(name, out, *h, arg);
    else if (gRoot)
        answered = gRoot->Get(name, out, arg);
    if (!answered) return nullptr;
    // An answer that is itself a handle goes back as a handle value, so the script can walk on
    // from it; other answers are converted by ToZsl.
    if (const IterIdC* it = out.IterPtr()) return answerHandle(*it);
    return out.ToZsl();
}

AvalT* pvs_zsl_set() {
    IterIdC* h = handleArg(0);
    StringC name;
    int n = arun_num_parm();
    // Handle, name and value are required; a fourth argument is passed on as arg, and later ones
    // are not read.
    if (!h || h->IsNull() || n < 3 || !textArg(1, kPropertyBuffer, name)) return nullptr;
    PVvalT value = valueArg(2);
    PVvalT arg = n > 3 ? valueArg(3) : PVvalT();
    // The refusals come before the setter, so a refused value leaves the object as it was. Page
    // units come first: a NaN for "Width" is reported as outside the page units, not as a
    // non-finite number.
    if (pvs_is_page_unit_property(name.c_str()) && !pvs_within_page_units(value)) {
        zsl_report_message({"set", 0, 0, pvs_page_unit_refusal(name.c_str(), value)});
        return nullptr;
    }
    if (!pvs_is_finite_value(value)) {
        zsl_report_message({"set", 0, 0, pvs_non_finite_refusal(name.c_str(), value)});
        return nullptr;
    }
    // A rotation is kept as a float: a larger number would become an infinity the saved text cannot hold.
    if ((name == "Xrot" || name == "Yrot" || name == "Zrot") && value.Type() == PVrealE &&
        std::fabs(value.AsReal()) > double(FLT_MAX)) {
        // Only the three four-letter names reach this text, so 160 characters are plenty.
        char why[160];
        std::snprintf(why, sizeof why, "\"%s\" %g is refused: a rotation is at most %g", name.c_str(), value.AsReal(),
                      double(FLT_MAX));
        zsl_report_message({"set", 0, 0, why});
        return nullptr;
    }
    PVvalT aux;
    int status = 0;
    if (h->Issuer()) {
        if (PVbaseC* owner = h->GetOwner()) status = owner->SetIter(name, value, *h, arg, &aux);
    } else if (gRoot) {
        status = gRoot->Set(name, value, arg, &aux);
    }
    // A status of 0, also left when there is no owner or no root, answers null; any other goes to
    // the script as an integer.
    return status ? aval_copy_integer(status) : nullptr;
}

// Without an issuer the search starts at the root; with an issuer but no position there is no
// object to start from, and out ends up empty.
void pvs_get_first_kid(IterIdC& out, const IterIdC& it, const StringC& kind) {
    PVbaseC* from = nullptr;
    if (!it.Issuer())
        from = gRoot;
    else if (it.Position())
        from = it.GetObject();
    if (!from || !from->GetFirst(kind, out)) out.Reset();
}

// Steps out from a copy of it and empties out after the last object, so a loop can run until the
// handle is empty.
void pvs_get_next_kid(IterIdC& out, const IterIdC& it) {
    out.Assign(it);
    if (!out.Position() || !out.Issuer() || !out.Issuer()->GetNext(out)) out.Reset();
}

void pvs_get_new_kid(IterIdC& out, const IterIdC& it, const StringC& kind, const PVvalT& value,
                     CallContextT* context) {
    PVbaseC* from = nullptr;
    if (!it.Issuer())
        from = gRoot;
    else if (it.Position())
        from = it.GetObject();
    // A copy, because the context is attached to it and the caller's value is const.
    PVvalT args(value);
    if (context) args.SetContext(context);
    if (!from || !from->GetNew(kind, out, args, PVvalT::Null())) out.Reset();
}

PVvalT& pvs_get_property(PVvalT& out, IterIdC& it, const StringC& name, const PVvalT& arg) {
    // The answer is gathered apart and out is written last, so out and arg may be the same value.
    PVvalT answer;
    int answered = 0;
    // A handle lacking either position or issuer is answered by the root.
    if (it.Position() && it.Issuer()) {
        if (PVbaseC* owner = it.GetOwner()) answered = owner->GetIter(name, answer, it, arg);
    } else if (gRoot) {
        answered = gRoot->Get(name, answer, arg);
    }
    // A failed lookup thus overwrites whatever out held before.
    if (!answered) answer.SetNull();
    out = answer;
    return out;
}

// Of the checks in the script's set, only the page-unit one is made here, with the same message. A
// refusal answers 0, as a missing owner or root does; otherwise the setter's status is returned.
int pvs_set_property(IterIdC& it, const StringC& name, const PVvalT& value, const PVvalT& arg,
                     CallContextT* context, PVvalT* aux) {
    if (pvs_is_page_unit_property(name.c_str()) && !pvs_within_page_units(value)) {
        zsl_report_message({"set", 0, 0, pvs_page_unit_refusal(name.c_str(), value)});
        return 0;
    }
    // The context travels inside arg, so it is put on a copy and the caller's arg stays unchanged.
    PVvalT withContext(arg);
    if (context) withContext.SetContext(context);
    if (it.Position() && it.Issuer()) {
        PVbaseC* owner = it.GetOwner();
        return owner ? owner->SetIter(name, value, it, withContext, aux) : 0;
    }
    return gRoot ? gRoot->Set(name, value, withContext, aux) : 0;
}
