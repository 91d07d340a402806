// The dataset object: construction, destruction and the link.
#include "data/PVdssObjC.h"

#include "data/DSScommC.h"
#include "data/PVexpressC.h"

namespace pvsdata {

PVdssObjC::PVdssObjC() {
    SetTypeName("DatasetServer");
}

PVdssObjC::~PVdssObjC() {
    DeleteAllKids();
    // The equations go whether or not a link is connected, so a disconnected object leaks none.
    if (link_) link_->SetChangeNotification(0);
    if (expressions_)
        for (PVexpressC* e : *expressions_)
            delete e;
    expressions_.reset();
    if (link_) link_->SetChangeNotification(1);
}

} // namespace pvsdata
