// A document's connection to its data: the dataset link, the default dataset directory and name, the
// document's equations in name order, the dataset aliases (its kids) and the predefined expressions that
// describe the default dataset.
#pragma once

#include "model/PVcontainerC.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>
#include <vector>

inline namespace pvsdata {

class DSScommC;
class PVexpressC;

class PVdssObjC : public PVcontainerC {
public:
    using ExpressionListT = std::vector<PVexpressC*>;

    PVdssObjC();
    ~PVdssObjC() override;

    DSScommC* GetLink() const { return link_.get(); }
    // The equations in ascending order of name; null before the first addition.
    const ExpressionListT* GetExpressions() const { return expressions_.get(); }
    // Owns the equation from now on and inserts it at its place by name.
    void AddExpression(PVexpressC* expression);
    // Takes an equation without an alias file out of the vector and deletes it.
    void RemoveExpression(PVexpressC* expression);
    // Takes the equation out of the vector without deleting it; false when it is not there.
    bool TakeOut(PVexpressC* expression);
    // Binary search; index is a hint in and the found index out (0 when not found).
    bool LookupExpression(const StringC& name, size_t& position, int64_t& index) const;
    PVexpressC* FindExpression(const StringC& name) const;

protected:
    std::unique_ptr<DSScommC> link_;
    std::unique_ptr<ExpressionListT> expressions_;
};

} // namespace pvsdata
