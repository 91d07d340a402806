// One expression of a document registered with the document's dataset link: a user's equation or the
// expression behind a trace, marker, text reference, alias or predefined expression. It keeps the link's
// handle, a copy of the result description, the last error and the sweep blocks read for it, and answers
// the accessors through which plots, traces and markers read its data.
#pragma once

#include "data/DSStypes.h"
#include "data/SweepBlockT.h"
#include "model/NumberFormatT.h"
#include "model/PVbaseC.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class DSScommC;
class ExpressInfoC;
class PVdssObjC;

class PVexpressC : public PVbaseC {
public:
    // PVbaseC flag bits of special equations.
    static constexpr int32_t kPreDefinedFlag = 0x10;
    static constexpr int32_t kDatasetAliasFlag = 0x20;
    // Registration kinds: 0 ordinary, 1 constant, 2 ordinary registered with the register flag clear.
    enum KindE : int32_t { OrdinaryE = 0, ConstantE = 1, UnflaggedE = 2 };
    // Side flags of the accessors.
    static constexpr int kDependent = 0;
    static constexpr int kIndependent = 1;

    PVexpressC(DSScommC* link, const StringC& name, const StringC& text, int32_t kind);
    // An unregistered, active, quiet expression of kind 0 without name or text.
    explicit PVexpressC(DSScommC* link);
    ~PVexpressC() override;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // Nonzero when the expression can deliver data.
    int ValidateHandle();
    // 1 on success, 0 when the server rejects the text (the error is kept).
    int SetExpressionText(const StringC& text);
    // 1 on success, 0 when the server rejects the rename.
    int SetName(const StringC& name);
    int SetNameAndText(const StringC& name, const StringC& text);
    // Registers again when there is no handle; drops or keeps the data by the history depth.
    void Refresh();
    // Refresh, unless the store evaluates the expression to the very result this expression last
    // described: then its description and the data read from that result stay (a marker placed again
    // asks this at every step, mostly of a result nothing changed).
    void RefreshIfChanged();
    void ClassifyExpression();
    int IsVsExpression() const;
    // The two arguments of a vs expression; see the .cpp for texts that are no vs expression.
    void SplitVsExpression(StringC& indep, StringC& dep);
    void ClearErrorMessage() { errorMessage_ = StringC(); }
    StringC GetErrorMessage();
    int32_t GetErrorLocation();
    StringC GetErrorDetail();
    int IsHandle(ExprHandleT handle) const { return handle && handle == handle_ ? 1 : 0; }
    int IsDeactivated() const { return deactivated_; }
    // Clears the deactivated flag and validates; the owner's step once it holds the expression.
    int Activate();
    // Clears the deactivated flag only: for an owner that refreshes the expression next, which would
    // throw a validation away; the first use validates.
    void ActivateUnvalidated() { deactivated_ = 0; }
    // A deactivated expression answers not valid until it is activated again.
    void Deactivate() {
        deactivated_ = 1;
        validated_ = 0;
    }
    int IsPreviewing() const { return previewing_; }
    void ClearPreviewing() { previewing_ = 0; }
    void SetUsageKind(int32_t userEquation) { userEquation_ = userEquation; }
    int32_t UsageKind() const { return userEquation_; }
    void SetWordBlockFlag(int flag);
    StringC GetDisplayText(int flag);
    StringC GetQuotedText() const;
    void GetDependentExpressions(PVvalT& out, int hierarchy) const;
    // The equations this expression reads, in the two forms of the dependents above.
    void GetUsedExpressions(PVvalT& out, int hierarchy) const;
    void FreeData();

    // Reading (see PVexpressRead.cpp).
    void ReadAllData();
    void AgeHistory();
    void DropNewestBlocks();
    void TrimHistory();
    void SetHistoryDepth(int32_t depth) { historyDepth_ = depth; }
    int32_t HistoryDepth() const { return historyDepth_; }
    int32_t HistoryCount() const { return historyCount_; }
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    // Shape of the result.
    int GetNumBlocks();
    int GetNewBlockCount();
    int GetNumPoints(int block);
    int GetSweepDepth();
    int GetNumIndeps();
    int HasNoIndep();
    int HasSeveralDependents();
    int GetNumDimensions();
    int GetDimension(int i);
    int IsInnermostIndex();
    int GetDataType(int side);

    // Typed arrays: pointers into the block's array of that side, null for another type or a block out
    // of range. They stay valid until the next read. The ...At forms give one point's value, null for a
    // point outside the block: an index kept from an earlier read must not reach past the data.
    double* GetRealData(int block, int side);
    double* GetRealDataAt(int block, int side, int64_t i);
    // The array of reals of one side of a block, or null (not ready, other types): for a reader that
    // keeps its values (DataArrayT::Keeper) after the next evaluation.
    const DataArrayT* RealArray(int block, int side);
    // The same for an array of complex values (real and imaginary parts interleaved).
    const DataArrayT* ComplexArray(int block, int side);
    int32_t* GetIntData(int block, int side);
    int32_t* GetIntDataAt(int block, int side, int64_t i);
    int32_t* GetBoolData(int block, int side);
    int32_t* GetBoolDataAt(int block, int side, int64_t i);
    double* GetComplexData(int block, int side);
    double* GetComplexDataAt(int block, int side, int64_t i);
    StringC** GetStringData(int block, int side);
    StringC* GetStringDataAt(int block, int side, int64_t i);
    uint8_t** GetWideWordDataAt(int block, int side, int32_t& width, int64_t i);
    // True when the block's array of that side holds point i.
    bool HasPointAt(int block, int side, int64_t i);

    // Block properties.
    int HasInvalidPoints(int block, int side);
    int IsMonotonic(int block, int side);
    int IsPointValid(int block, int64_t i, int side);
    int IsHistoryBlock(int block);
    int HasHistoryBlocks();
    int GetBlockColor(int block, int32_t& colour);
    StringC GetBlockIndexText(int block);
    StringC GetSweepIndex(int block, int level);
    int64_t FindIndexRange(int block, double low, double high, int64_t& first, int64_t& last);

    // Ranges over all blocks.
    double GetDepMax();
    double GetDepMin();
    double GetIndepMax();
    double GetIndepMin();
    // The smallest independent and dependent values above 0 (0 when there are none).
    double GetIndepMinPositive() { return Ready() ? PositiveMinimumOverBlocks(kIndependent) : 0; }
    double GetDepMinPositive() { return Ready() ? PositiveMinimumOverBlocks(kDependent) : 0; }

    // Names and labels.
    StringC GetVariableNameAt(int i, int side);
    StringC GetVariableName(int side, int split);
    StringC GetAxisVariableName(int side, int index);
    StringC GetSweepIndexText(int block);
    // part 0 both pieces, 1 the sweep values only, 2 the index piece only.
    StringC GetSweepLabel(int block, const NumberFormatT& format, int part, const StringC& extra);
    StringC GetSweepValueText(int block, int level, const NumberFormatT& format, const StringC& extra);
    StringC GetFormattedValueAt(int block, int level, const NumberFormatT& format, const StringC& extra);
    StringC GetFormattedValue(int block, int64_t point, const NumberFormatT& format, int side,
                              const StringC& extra);

    // Units, attributes and hints.
    StringC GetUnitString(int side, int longForm, int index);
    StringC GetUnitFromName(int side, int longForm, int index);
    int GetAttribute(const StringC& name, StringC& value);
    int GetTableFormat();
    int GetTraceLabelMode(int fallback);
    int GetTraceType();
    void SetDisplayAttributes(NumberFormatT& format, int side, int unitFlag);
    int HasSameSweep(PVexpressC& other);
    static StringC UnitFromAttributeText(const StringC& text, int longForm);
    static StringC UnitFromVariableName(const StringC& name, int longForm);

    const StringC& Text() const { return text_; }
    const StringC& AliasFile() const { return aliasFile_; }
    void SetAliasFile(const StringC& file) { aliasFile_ = file; }
    ExprHandleT Handle() const { return handle_; }
    DSScommC* Link() const { return link_; }
    const ExpressInfoC* Info() const { return info_.get(); }
    int32_t Kind() const { return kind_; }
    // The owner switches between ordinary (0) and unflagged (2) registration as it wants evaluation.
    void SetKind(int32_t kind) { kind_ = kind; }
    int IsFailed() const { return failed_; }
    // The stored error text, without validating first.
    const StringC& ErrorMessage() const { return errorMessage_; }
    // Why the last read loaded nothing new (too large for the machine, or cancelled); empty when it did.
    const StringC& LoadRefusal() const { return loadRefusal_; }
    int IsDataRead() const { return dataRead_; }
    const std::vector<std::unique_ptr<SweepBlockT>>& Blocks() const { return blocks_; }
    const StringC& WrapperWord() const { return wrapperWord_; }
    int32_t InheritedAttributes() const { return inheritedAttributes_; }
    // The dataset object that holds the expression (its owner), or null.
    PVdssObjC* DatasetObject() const;
    // Never reused, unlike addresses: walks over copies of an expression list tell expressions apart by it.
    uint64_t Serial() const { return serial_; }

private:
    // The handle as the in-process server's, or null for another link.
    int64_t* InProcessHandle() const;
    // "INITNEWEXPRESSION": registers (name, text) on the link of the dataset object of a given object.
    int InitNewExpression(const PVvalT& value);
    // Changes the name and keeps the owning dataset object's order.
    void Rename(const StringC& name);
    // Registers (name, text) with the flag of the kind; replaces handle and description and validates.
    void Reregister();
    void StoreError();
    // The description of no expression.
    void TakeEmptyInfo();
    // Frees the data, or keeps the blocks for the history when a history depth is set.
    void DropOrKeepData();
    // The equation of that name in the owning dataset object, or null.
    PVexpressC* FindSibling(const StringC& name) const;
    void InheritFrom(const PVexpressC& other);
    // SplitVsExpression over chains of equation names; seen holds the equations already split.
    void SplitVs(StringC& indep, StringC& dep, std::unordered_set<const PVexpressC*>& seen);
    bool HistoryKept() const;
    // Validates and reads; false for an equation that does not validate.
    bool Ready();
    SweepBlockT* Block(int block);
    DataArrayT* Array(int block, int side);
    template <class T> T* TypedData(int block, int side, int32_t type, int32_t type2 = -1);
    void ReadSweepLevel(IndexVectorT& indices, int depth, size_t& position);
    // The points a read from this sweep level down would load (every dependent).
    int64_t CountPoints(IndexVectorT& indices, int depth);
    void ReadBlocksAtPoint(IndexVectorT& indices, size_t& position);
    std::unique_ptr<SweepBlockT> BuildSweepBlock(IndexVectorT& indices, int32_t depType, int32_t indepType,
                                                 int32_t dependent);
    StringC FormatSweepValue(int block, int level, NumberFormatT format, const StringC& extra);
    // The largest or smallest cached extreme over all blocks of a side.
    double RangeOverBlocks(int side, bool largest);
    // The smallest value above 0 of a side over all blocks, 0 when none is.
    double PositiveMinimumOverBlocks(int side);

    int32_t inheritedAttributes_ = 0;
    StringC wrapperWord_;
    int32_t failed_ = 0;
    StringC errorMessage_;
    StringC loadRefusal_;
    int32_t errorLocation_ = 0;
    StringC errorDetail_;
    DSScommC* link_ = nullptr;
    ExprHandleT handle_ = nullptr;
    std::unique_ptr<ExpressInfoC> info_;
    StringC text_;
    StringC aliasFile_;
    std::vector<std::unique_ptr<SweepBlockT>> blocks_;
    int32_t dataRead_ = 0;
    int32_t userEquation_ = 0;
    int32_t validated_ = 0;
    int32_t historyDepth_ = 0;
    int32_t historyCount_ = 0;
    int32_t oldBlockCount_ = 0;
    int32_t newBlockCount_ = 0;
    int32_t deactivated_ = 1;
    int32_t previewing_ = 0;
    bool quiet_ = false;
    int32_t kind_ = OrdinaryE;
    // The store's result the last validation described; expired when unknown or gone. Not held: a large
    // result stays no longer than the store keeps it, and while the pointer lives no other result can
    // take its place.
    std::weak_ptr<const void> validatedResult_;
    uint64_t serial_;
};
