// Walking a trace's kids by kind word: trace markers, line markers, axis labels or any marker. A handle
// on such a kid carries the kid's GO type as its kind so that the next step keeps the same filter; the
// container's own steps and position copies work on handles of no kind, so the kind is lifted around
// them.
#include "trace/PVtraceC.h"

#include "model/IterIdC.h"

namespace {

// The GO types a kind word walks; none for words that are not the trace's own.
struct KidWordT {
    const char* word;
    int32_t typeA;
    int32_t typeB;
};

constexpr KidWordT kKidWords[] = {
    {"MarkerNew", PVtraceC::kGoTypeMarker, -2},
    {"Marker", PVtraceC::kGoTypeMarker, -2},
    {"TraceMarker", PVtraceC::kGoTypeMarker, -2},
    {"LineMarker", PVtraceC::kGoTypeLineMarkerKid, -2},
    {"AxisLabel", PVtraceC::kGoTypeAxisLabel, -2},
    {"AnyMarker", PVtraceC::kGoTypeMarker, PVtraceC::kGoTypeLineMarkerKid},
};

const KidWordT* kidWord(const StringC& relation) {
    for (const KidWordT& w : kKidWords)
        if (relation == w.word) return &w;
    return nullptr;
}

bool isKidKind(int32_t kind) {
    return kind == PVtraceC::kGoTypeMarker || kind == PVtraceC::kGoTypeTraceMarker ||
           kind == PVtraceC::kGoTypeAxisLabel || kind == PVtraceC::kGoTypeLineMarkerKid;
}

bool matches(const KidWordT& w, const IterIdC& it) {
    const PVbaseC* kid = it.GetObject();
    return kid && (kid->GoTypeId() == w.typeA || kid->GoTypeId() == w.typeB);
}

} // namespace

int PVtraceC::GetFirst(const StringC& relation, IterIdC& it) {
    const KidWordT* w = kidWord(relation);
    if (!w) return GraphObjC::GetFirst(relation, it);
    if (!GraphObjC::GetFirst(StringC("Kid"), it)) return 0;
    while (!matches(*w, it))
        if (!GraphObjC::GetNext(it)) return 0;
    it.SetKind(it.GetObject()->GoTypeId());
    it.SetRelationName(relation);
    return 1;
}

int PVtraceC::GetNext(IterIdC& it) {
    const int32_t kind = it.Kind();
    if (it.Issuer() != this || !isKidKind(kind)) return GraphObjC::GetNext(it);
    const StringC relation = it.RelationName();
    const KidWordT* w = kidWord(relation);
    // A handle of kid kind without one of the words walks the kids of its own kind.
    const KidWordT own{"", kind, -2};
    const KidWordT& filter = w ? *w : own;
    it.SetKind(IterIdC::KindNoneE);
    do {
        if (!GraphObjC::GetNext(it)) return 0;
    } while (!matches(filter, it));
    it.SetKind(it.GetObject()->GoTypeId());
    it.SetRelationName(relation);
    return 1;
}

void PVtraceC::DeleteIteratorPtr(IterIdC& it) {
    const int32_t kind = it.Kind();
    if (it.Issuer() != this || !isKidKind(kind)) return GraphObjC::DeleteIteratorPtr(it);
    it.SetKind(IterIdC::KindNoneE);
    GraphObjC::DeleteIteratorPtr(it);
    it.SetKind(kind);
}
