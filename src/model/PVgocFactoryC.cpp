// The kind table of the factory and PVgocC::GetNew, the container's back end of the script word get_new.
#include "model/PVgocFactoryC.h"

#include "model/GroupC.h"
#include "model/PVgocC.h"
#include "model/TransactionC.h"

#include "zsl/Autil.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

struct KindRowT {
    const char* name;
    PVgocFactoryC::MakerT maker;
    // A new trace marker is initialised before it is handed out.
    bool initMarker;
};

PVgocC* makeGroup(PVgocFactoryC&) {
    return new GroupC;
}

// In the order in which a name is compared.
std::array<KindRowT, 23>& kindRows() {
    static std::array<KindRowT, 23> rows = {{
        {"Line", nullptr, false},        {"Box", nullptr, false},       {"Circle", nullptr, false},
        {"Arc", nullptr, false},         {"Text", nullptr, false},      {"Group", makeGroup, false},
        {"Equation", nullptr, false},    {"Polyline", nullptr, false},  {"Polygon", nullptr, false},
        {"Plot", nullptr, false},        {"PolarPlot", nullptr, false}, {"AntennaPlot", nullptr, false},
        {"SmithChart", nullptr, false},  {"Listing", nullptr, false},   {"SliderPlot", nullptr, false},
        {"StackedPlot", nullptr, false}, {"Legend", nullptr, false},    {"LegendColumn", nullptr, false},
        {"LegendCell", nullptr, false},  {"TraceIcon", nullptr, false}, {"Marker", nullptr, true},
        {"NamedView", nullptr, false},   {"Picture", nullptr, false},
    }};
    return rows;
}

std::vector<StringC>& unmadeKinds() {
    static std::vector<StringC> kinds;
    return kinds;
}

KindRowT* findRow(const char* kind) {
    for (KindRowT& row : kindRows())
        if (std::strcmp(row.name, kind) == 0) return &row;
    return nullptr;
}

} // namespace

PVgocC* PVgocFactoryC::create(const StringC& kind, const PVvalT&, const PVvalT&) {
    const KindRowT* row = findRow(kind.c_str());
    if (!row) return nullptr;
    if (!row->maker) {
        std::vector<StringC>& unmade = unmadeKinds();
        if (std::find(unmade.begin(), unmade.end(), kind) == unmade.end()) unmade.push_back(kind);
        return nullptr;
    }
    PVgocC* made = row->maker(*this);
    if (made && row->initMarker) made->Set("InitMarker", PVvalT::InitInt(0), PVvalT::Null(), nullptr);
    return made;
}

bool PVgocFactoryC::RegisterKind(const char* kind, MakerT maker) {
    KindRowT* row = findRow(kind);
    if (!row) return false;
    row->maker = maker;
    return true;
}

bool PVgocFactoryC::IsKind(const StringC& kind) {
    return findRow(kind.c_str()) != nullptr;
}

bool PVgocFactoryC::CanMake(const StringC& kind) {
    const KindRowT* row = findRow(kind.c_str());
    return row && row->maker;
}

std::vector<StringC> PVgocFactoryC::TakeUnmadeKinds() {
    return std::exchange(unmadeKinds(), {});
}

namespace {

// The undo history that records a creation: the nearest container, this one or above, that keeps one
// with an open transaction.
TransactionC* openHistoryFrom(PVbaseC* from) {
    for (PVbaseC* at = from; at; at = at->GetOwner()) {
        auto* goc = dynamic_cast<PVgocC*>(at);
        if (goc && goc->Xaction() && goc->Xaction()->IsOpen()) return goc->Xaction();
    }
    return nullptr;
}

// The template path a "Template" request carries: the text of the first value of its list.
const char* templatePath(const PVvalT& args) {
    const PVvalT::ListT* list = args.Type() == PVlistE ? args.GetList() : nullptr;
    if (!list || list->empty() || !(*list)[0]) return nullptr;
    const char* path = (*list)[0]->AsChars();
    return path && *path ? path : nullptr;
}

} // namespace

int PVgocC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind == "PGO") {
        PVbaseC* owner = GetOwner();
        return owner ? owner->GetNew(kind, it, args, aux) : 0;
    }
    if (kind == "Template" && !args.IsNull()) {
        const char* path = templatePath(args);
        if (!path) return 0;
        autil_read_file("PVS_ZSL", path);
        return 1;
    }
    // Names that are not kinds are the base's relations (user properties).
    if (!PVgocFactoryC::IsKind(kind)) return PVcontainerC::GetNew(kind, it, args, aux);
    PVgocFactoryC factory(this);
    PVgocC* made = factory.create(kind, args, aux);
    if (!made) return 0;
    XactionIDC record = AddKid(made);
    if (record.IsEmpty()) {
        // The kid mask refused it: nobody else holds it, and no handle was made.
        delete made;
        return 0;
    }
    GetIterOn(it, StringC("Kid"), made);
    if (gocState_ & GocGetNewXactionE)
        if (TransactionC* history = openHistoryFrom(this)) history->AddRecord(record);
    return 1;
}
