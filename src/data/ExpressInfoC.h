// The result descriptor: a self-contained copy of what the dataset server reports about the result of
// one expression (its sweeps and dependents with names and types, array dimensions and attributes).
// Callers size and type their buffers from it before they read data through the link.
#pragma once

#include "data/DSStypes.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>
#include <vector>

class QYattributeList;
struct DexprInfoT;

class DSScommC;

class ExpressInfoC {
public:
    // Where GetAttribute searches: bit 1 the expression, bit 2 the dependents, bit 4 one independent.
    enum AttrWhereE : int { AttrExprE = 1, AttrDepsE = 2, AttrIndepE = 4 };

    ExpressInfoC();
    virtual ~ExpressInfoC();
    ExpressInfoC(const ExpressInfoC&) = delete;
    ExpressInfoC& operator=(const ExpressInfoC&) = delete;

    // The data-type code (0 index, 1 boolean, 2 integer, 3 real, 4 complex, 5 string, 6 multi-word
    // integer) of a server type code 100 to 700.
    static int32_t TypeOfCode(int code);

    // Takes over the server's description of a result.
    void Fill(const DexprInfoT& info);

    virtual int32_t GetIndepType(int i) const;
    virtual StringC GetIndepName(int i) const;
    virtual int32_t GetDepType(int i) const;
    virtual StringC GetDepName(int i) const;
    // Nodes of the sweep tree of the expression, counted through the link.
    virtual int64_t CountSweepBlocks(DSScommC& link, ExprHandleT handle) const;
    virtual int32_t GetLastDepType() const;
    virtual int32_t GetLastIndepType() const;
    virtual StringC GetLastDepName() const;
    virtual StringC GetLastIndepName() const;
    // 1 when both expressions have sweeps of the same shape, else 0.
    virtual int HasSameSweepShape(DSScommC& link, ExprHandleT a, ExprHandleT b) const;
    // -1 for a dimension that is not there.
    virtual int32_t GetDimensionSize(int i) const;
    virtual int32_t GetNumDimensions() const;
    // 1 with the value when found, else 0; independent -1 is the last one.
    virtual int GetAttribute(const StringC& name, StringC& value, int where, int independent) const;
    virtual int32_t CountAttributes() const;
    virtual void CopyAttributes(const ExpressInfoC& other);
    // Bits of one value.
    virtual int32_t GetIndepBitWidth(int i) const;
    virtual int32_t GetDepBitWidth(int i) const;
    virtual int32_t GetLastIndepBitWidth() const;
    virtual int32_t GetLastDepBitWidth() const;
    virtual int32_t IsInnermostIndex() const;
    // The array index of a flat index, as "(i)" or "(i,j)"; empty without one or two dimensions.
    virtual StringC GetIndexText(int64_t index) const;

    int32_t NumDependents() const { return numDependents_; }
    int32_t NumIndependents() const { return numIndependents_; }
    int32_t ResultKind() const { return resultKind_; }
    int32_t DimensionStart(int i) const;
    const AttrListT& ExprAttributes() const { return exprAttributes_; }
    const AttrListT& DepAttributes() const { return depAttributes_; }
    const std::vector<AttrListT>& IndepAttributes() const { return indepAttributes_; }

protected:
    void SetCounts(int32_t numIndependents, int32_t numDependents);
    void SetInnermostIsIndex(int32_t on) { innermostIsIndex_ = on; }

private:
    static void CopyListed(const QYattributeList& from, AttrListT& to);
    // Bits of a value of that type; search the "length" attribute where the type needs it.
    int32_t BitWidth(int32_t type, int where) const;

    std::vector<StringC> indepNames_;
    std::vector<int32_t> indepTypes_;
    std::vector<int32_t> depTypes_;
    std::vector<StringC> depNames_;
    AttrListT exprAttributes_;
    AttrListT depAttributes_;
    std::vector<AttrListT> indepAttributes_;
    std::unique_ptr<int32_t[]> dimStart_;
    std::unique_ptr<int32_t[]> dimSize_;
    int32_t innermostIsIndex_ = 1;
    int32_t resultKind_ = 0;
    int32_t numDependents_ = 0;
    int32_t numIndependents_ = 0;
    int32_t numDimensions_ = 0;
};
