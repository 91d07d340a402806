// Undo records.
#include "model/XactionIDC.h"

// Builds, merges, empties and tests undo records. Merging overwrites the scripts, contexts, name
// and number but appends the gathered records, so merging the same source twice leaves its records
// in the target twice.
XactionIDC::XactionIDC() {
    object_.SetRelationName("Xaction");
}

XactionIDC& XactionIDC::Assign(const XactionIDC& o) {
    // Without this exit the inserts below would read from the vectors they are growing, and a
    // reallocation invalidates those iterators.
    if (this == &o) return *this;
    object_.Assign(o.object_);
    undoScript_ = o.undoScript_;
    redoScript_ = o.redoScript_;
    undoContexts_ = o.undoContexts_;
    redoContexts_ = o.redoContexts_;
    name_ = o.name_;
    number_ = o.number_;
    flags_ = o.flags_;
    redoFlags_ = o.redoFlags_;
    records_.insert(records_.end(), o.records_.begin(), o.records_.end());
    nested_.insert(nested_.end(), o.nested_.begin(), o.nested_.end());
    return *this;
}

int XactionIDC::Reset() {
    number_ = 0;
    object_.Reset();
    name_.Clear();
    undoScript_.SetNull();
    redoScript_.SetNull();
    records_.clear();
    nested_.clear();
    undoContexts_.SetNull();
    redoContexts_.SetNull();
    return 1;
}

bool XactionIDC::IsEmpty() const {
    return number_ == 0 && object_.IsNull() && name_.IsEmpty() && undoScript_.IsNull() &&
           redoScript_.IsNull() && records_.empty() && nested_.empty();
}
