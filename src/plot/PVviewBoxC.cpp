#include "plot/PVviewBoxC.h"

#include "model/GoTables.h"
#include "model/PVnameTableT.h"

namespace {

enum class PropE { None, PageOwner, PageId, Extent, Status, Port, Layer };

const PVnameTableT<PropE> kNames = {
    {"RegisterPageOwner", PropE::PageOwner},
    {"ViewBoxActiveViewPageId", PropE::PageId},
    {"ViewBoxExtent", PropE::Extent},
    {"ViewBoxStatus", PropE::Status},
    {"ViewBoxPort", PropE::Port},
    {"ViewLayerId", PropE::Layer},
};

} // namespace

PVviewBoxC::PVviewBoxC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

int PVviewBoxC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kNames.Find(name, PropE::None)) {
    case PropE::PageOwner:
        return out = pageOwner_, 1;
    case PropE::PageId:
        return out.SetInt(activeViewPageId_), 1;
    case PropE::Extent:
        return out.SetRect(extent_), 1;
    case PropE::Status:
        return out.SetInt(status_), 1;
    case PropE::Port:
        return out.SetRect(port_), 1;
    case PropE::Layer:
        return out.SetInt(viewLayerId_), 1;
    case PropE::None:
        break;
    }
    return BoxC::Get(name, out, arg);
}

int PVviewBoxC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kNames.Find(name, PropE::None)) {
    case PropE::PageOwner:
        return pageOwner_ = value, 1;
    case PropE::PageId:
        return activeViewPageId_ = value.AsInt(), 1;
    case PropE::Extent:
        return extent_ = value.GetRect(), 1;
    case PropE::Status:
        return status_ = value.AsInt(), 1;
    case PropE::Port:
        return port_ = value.GetRect(), 1;
    case PropE::Layer:
        return viewLayerId_ = value.AsInt(), 1;
    case PropE::None:
        break;
    }
    return BoxC::Set(name, value, arg, aux);
}
