/*
 * Ties each shape's kind name to a function that allocates its class, by walking one constant
 * table at registration, so a new shape needs only a new row there.
 */
#include "view/PVshapeKinds.h"

#include "model/PVgocFactoryC.h"
#include "view/CircleC.h"
#include "view/PVnamedViewC.h"
#include "view/PVpictureC.h"
#include "view/PolygonC.h"
#include "view/UserExpressC.h"

namespace {

// The factory argument goes unused; it is there so that each instantiation fits MakerT and can sit
// in the table.
template <class T> PVgocC* make(PVgocFactoryC&) {
    return new T;
}

struct ShapeKindT {
    const char* kind;
    PVgocFactoryC::MakerT maker;
};

constexpr ShapeKindT kShapeKinds[] = {
    {"Line", make<LineC>},         {"Box", make<BoxC>},
    {"Circle", make<CircleC>},     {"Arc", make<ArcC>},
    {"Polyline", make<PolylineC>}, {"Polygon", make<PolygonC>},
    {"Text", make<TextC>},         {"Equation", make<UserExpressC>},
    {"Picture", make<PVpictureC>}, {"NamedView", make<PVnamedViewC>},
};

} // namespace

void pvs_register_shape_kinds() {
    for (const ShapeKindT& k : kShapeKinds)
        PVgocFactoryC::RegisterKind(k.kind, k.maker);
}
