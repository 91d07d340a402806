// The dataset object stand-in: reference count, dataset settings and the ordered expression list.
#include "model/PVdssObjC.h"

#include "model/PVexpressC.h"

#include <algorithm>
#include <string>

namespace {

// Every dataset object gets a link of its own name, so page owners can name it to share it.
StringC newLinkName() {
    // The counter is shared by all dataset objects and raised before use, giving "dss1", "dss2"
    // and so on.
    static int32_t counter = 0;
    return StringC("dss" + std::to_string(++counter));
}

} // namespace

// The monitored directory is derived from the argument: "proj" gives "proj/data". The default
// dataset path isn't, and starts as "./data".
PVdssObjC::PVdssObjC(const StringC& directory, const StringC& datasetName)
    : link_(newLinkName()), datasetName_(datasetName) {
    SetTypeName("DatasetServer");
    MonitorDatasetDirectory(StringC(directory.str() + "/data"), datasetName);
}

// The list holds plain pointers, but AddExpression took ownership of them, so they are deleted
// here one by one.
PVdssObjC::~PVdssObjC() {
    if (expressions_)
        for (PVexpressC* e : *expressions_)
            delete e;
}

int PVdssObjC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // The comma makes the result 1, for a known name, whatever the setter returns.
    if (name.Compare("ReferenceCount") == 0) return out.SetInt(refCount_), 1;
    if (name.Compare("DefaultDatasetPath") == 0) return out.SetString(datasetPath_), 1;
    if (name.Compare("DefaultDataset") == 0) return out.SetString(datasetName_), 1;
    return PVbaseC::Get(name, out, arg);
}

int PVdssObjC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // Only counts: reaching 0 deletes nothing here, so the holders must act on "ReferenceCount"
    // themselves.
    if (name.Compare("AddReferenceCount") == 0) return ++refCount_, 1;
    if (name.Compare("SubtractReferenceCount") == 0) return --refCount_, 1;
    if (name.Compare("DefaultDatasetPath") == 0) return datasetPath_ = value.AsString(), 1;
    if (name.Compare("DefaultDataset") == 0) return datasetName_ = value.AsString(), 1;
    // Changes the flag alone; the link object isn't touched.
    if (name.Compare("DatasetDisconnect") == 0) return connected_ = false, 1;
    if (name.Compare("DatasetReconnect") == 0) return connected_ = true, 1;
    if (name.Compare("EnableExpressionUpdates") == 0) return updatesEnabled_ = value.AsInt() != 0, 1;
    return PVbaseC::Set(name, value, arg, aux);
}

void PVdssObjC::AddExpression(PVexpressC* expression) {
    if (!expression) return;
    if (!expressions_) expressions_ = std::make_unique<ExpressionListT>();
    expression->SetDatasetObject(this);
    // The binary search relies on the list being in name order, so SortExpressions must follow a
    // rename. An equal name goes in after those already there.
    auto at =
        std::upper_bound(expressions_->begin(), expressions_->end(), expression,
                         [](const PVexpressC* a, const PVexpressC* b) { return a->Name() < b->Name(); });
    expressions_->insert(at, expression);
}

// Compares addresses, not names. After true the caller's pointer is dangling.
bool PVdssObjC::RemoveExpression(PVexpressC* expression) {
    if (!expressions_) return false;
    auto at = std::find(expressions_->begin(), expressions_->end(), expression);
    if (at == expressions_->end()) return false;
    expressions_->erase(at);
    delete expression;
    return true;
}

void PVdssObjC::AddDatasetAlias(const StringC& directory, const StringC& file) {
    // The two parts are joined without a separator: "data/" and "a" give "data/a".
    aliases_.emplace_back(file, StringC(directory.str() + file.str()));
}

void PVdssObjC::MonitorDatasetDirectory(const StringC& directory, const StringC& datasetName) {
    monitored_ = directory;
    (void)datasetName;
}
