// The accessors through which plots, traces and markers read an equation's data: shape of the result,
// typed array pointers, block properties and value ranges. Each validates, reads once after a change and
// checks the block index; an equation that does not validate answers fixed values.
#include "data/DataHooksT.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// What a failed equation plots: two points, so that the plot still has a range.
double gInvalidPair[2] = {-1.0, 1.0};

} // namespace

// The common gate of the data accessors: validation comes first because only a valid equation has
// data to read, and reading waits until a caller needs it. FreeData clears dataRead_, which makes
// the next call read again.
bool PVexpressC::Ready() {
    if (!ValidateHandle()) return false;
    if (!dataRead_) ReadAllData();
    return true;
}

// The sign is tested before the cast, because a negative index would turn into a huge size_t.
SweepBlockT* PVexpressC::Block(int block) {
    return block >= 0 && size_t(block) < blocks_.size() ? blocks_[size_t(block)].get() : nullptr;
}

// Answers null for a missing block. It does not validate or read, so callers go through Ready
// first.
DataArrayT* PVexpressC::Array(int block, int side) {
    SweepBlockT* b = Block(block);
    return b ? b->Side(side) : nullptr;
}

int PVexpressC::GetNumBlocks() {
    if (!Ready()) return 1;
    return int(std::min<size_t>(blocks_.size(), INT_MAX));
}

int PVexpressC::GetNewBlockCount() {
    return Ready() ? newBlockCount_ : 1;
}

// Counts on the independent side. The 32-bit unsigned count is capped at INT_MAX so that it cannot
// turn negative as an int.
int PVexpressC::GetNumPoints(int block) {
    if (!Ready()) return 0;
    DataArrayT* x = Array(block, kIndependent);
    return x ? int(std::min<uint32_t>(x->count, INT_MAX)) : 0;
}

// The first block speaks for all blocks. The answer -1 means the equation failed, while 0 also
// covers an equation without blocks.
int PVexpressC::GetSweepDepth() {
    if (!Ready()) return -1;
    return blocks_.empty() ? 0 : int(blocks_.front()->sweepValues.size());
}

// Needs only the description, so it validates without reading the data, as the other questions
// about shape and type below do.
int PVexpressC::GetNumIndeps() {
    return ValidateHandle() ? info_->NumIndependents() : 0;
}

int PVexpressC::HasNoIndep() {
    return ValidateHandle() ? info_->NumIndependents() == 0 : 1;
}

int PVexpressC::HasSeveralDependents() {
    return ValidateHandle() ? info_->NumDependents() > 1 : 0;
}

int PVexpressC::GetNumDimensions() {
    return ValidateHandle() ? info_->GetNumDimensions() : -1;
}

int PVexpressC::GetDimension(int i) {
    return ValidateHandle() ? info_->GetDimensionSize(i) : -1;
}

int PVexpressC::IsInnermostIndex() {
    if (!ValidateHandle()) return 0;
    return info_ ? info_->IsInnermostIndex() : 1;
}

int PVexpressC::GetDataType(int side) {
    if (!ValidateHandle()) return 3;
    const int32_t type = side ? info_->GetLastIndepType() : info_->GetLastDepType();
    return type == 0 ? 2 : type;
}

// Answers null when the array holds another type, so values are not reinterpreted wrongly. The
// second type serves callers that accept two types of the same layout.
template <class T> T* PVexpressC::TypedData(int block, int side, int32_t type, int32_t type2) {
    DataArrayT* a = Array(block, side);
    return a && (a->type == type || a->type == type2) ? reinterpret_cast<T*>(a->Values()) : nullptr;
}

bool PVexpressC::HasPointAt(int block, int side, int64_t i) {
    if (!Ready()) return false;
    const DataArrayT* a = Array(block, side);
    return a && i >= 0 && i < int64_t(a->count);
}

// A failed equation answers the shared pair whatever the block and side. That array belongs to no
// single equation, so callers must only read it, and only its two values.
double* PVexpressC::GetRealData(int block, int side) {
    if (!Ready()) return gInvalidPair;
    return TypedData<double>(block, side, DataArrayT::RealE);
}

// Unlike GetRealData this answers null for a failed equation, so the caller never mistakes the
// substitute pair for real data.
const DataArrayT* PVexpressC::RealArray(int block, int side) {
    if (!Ready()) return nullptr;
    const DataArrayT* a = Array(block, side);
    return a && a->type == DataArrayT::RealE ? a : nullptr;
}

const DataArrayT* PVexpressC::ComplexArray(int block, int side) {
    if (!Ready()) return nullptr;
    const DataArrayT* a = Array(block, side);
    return a && a->type == DataArrayT::ComplexE ? a : nullptr;
}

double* PVexpressC::GetRealDataAt(int block, int side, int64_t i) {
    double* d = GetRealData(block, side);
    // HasPointAt answers false for a failed equation, so the pair is recognised by its address and
    // checked against its own length: index 1 points at 1.0 and index 2 answers null.
    if (d == gInvalidPair) return i >= 0 && i < 2 ? d + i : nullptr;
    return d && HasPointAt(block, side, i) ? d + i : nullptr;
}

// Index and integer arrays both hold 32-bit integers, so one accessor serves both types.
int32_t* PVexpressC::GetIntData(int block, int side) {
    return Ready() ? TypedData<int32_t>(block, side, DataArrayT::IndexE, DataArrayT::IntE) : nullptr;
}

int32_t* PVexpressC::GetIntDataAt(int block, int side, int64_t i) {
    int32_t* d = GetIntData(block, side);
    return d && HasPointAt(block, side, i) ? d + i : nullptr;
}

int32_t* PVexpressC::GetBoolData(int block, int side) {
    return Ready() ? TypedData<int32_t>(block, side, DataArrayT::BoolE) : nullptr;
}

int32_t* PVexpressC::GetBoolDataAt(int block, int side, int64_t i) {
    int32_t* d = GetBoolData(block, side);
    return d && HasPointAt(block, side, i) ? d + i : nullptr;
}

double* PVexpressC::GetComplexData(int block, int side) {
    return Ready() ? TypedData<double>(block, side, DataArrayT::ComplexE) : nullptr;
}

double* PVexpressC::GetComplexDataAt(int block, int side, int64_t i) {
    double* d = GetComplexData(block, side);
    // A complex point takes two doubles, so point 3 starts at double 6. The index is checked in
    // points, before the doubling.
    return d && HasPointAt(block, side, i) ? d + 2 * i : nullptr;
}

StringC** PVexpressC::GetStringData(int block, int side) {
    return Ready() ? TypedData<StringC*>(block, side, DataArrayT::StringE) : nullptr;
}

// Answers the string pointer stored at the point, where the numeric accessors answer the address
// of the value itself.
StringC* PVexpressC::GetStringDataAt(int block, int side, int64_t i) {
    StringC** d = GetStringData(block, side);
    return d && HasPointAt(block, side, i) ? d[i] : nullptr;
}

uint8_t** PVexpressC::GetWideWordDataAt(int block, int side, int32_t& width, int64_t i) {
    uint8_t** d = Ready() ? TypedData<uint8_t*>(block, side, DataArrayT::WideE) : nullptr;
    if (!d || !HasPointAt(block, side, i)) return nullptr;
    // The width is written only on success, so a caller that gets null must not use it.
    width = Array(block, side)->bitWidth;
    return d + i;
}

int PVexpressC::HasInvalidPoints(int block, int side) {
    if (!Ready()) return 1;
    DataArrayT* a = Array(block, side);
    return a && !a->invalidPoints.empty();
}

int PVexpressC::IsMonotonic(int block, int side) {
    if (!Ready()) return 1;
    DataArrayT* a = Array(block, side);
    return a ? a->monotonic : 1;
}

int PVexpressC::IsPointValid(int block, int64_t i, int side) {
    if (!Ready()) return 0;
    DataArrayT* a = Array(block, side);
    if (!a) return 0;
    // The range is checked before the cast to uint32_t, so a negative or too large index never
    // reaches IsFlagged.
    return i >= 0 && i < int64_t(a->count) && a->IsFlagged(uint32_t(i)) ? 0 : 1;
}

int PVexpressC::IsHistoryBlock(int block) {
    if (!Ready()) return 0;
    SweepBlockT* b = Block(block);
    return b && b->age > 0;
}

int PVexpressC::HasHistoryBlocks() {
    if (!Ready()) return 0;
    return std::any_of(blocks_.begin(), blocks_.end(), [](const auto& b) { return b->age > 0; });
}

// The return value tells whether the block has a colour of its own. A missing block gives the
// window's foreground colour and 0, and a negative trace colour is passed on with 0.
int PVexpressC::GetBlockColor(int block, int32_t& colour) {
    SweepBlockT* b = Ready() ? Block(block) : nullptr;
    if (!b) {
        colour = PVbaseC::GlobalDefault("WinFGColor").AsInt();
        return 0;
    }
    colour = b->traceColor;
    // Blocks kept from earlier reads are drawn dimmed. A negative colour is no colour to dim, and
    // without the hook the colour stays as it is.
    if (b->age > 0 && colour >= 0 && DataHooksT::Get().dimTraceColor)
        colour = DataHooksT::Get().dimTraceColor(colour);
    return colour >= 0;
}

StringC PVexpressC::GetBlockIndexText(int block) {
    SweepBlockT* b = Ready() ? Block(block) : nullptr;
    // The index text tells several dependents apart, so an equation with a single one answers
    // empty text.
    return b && info_->NumDependents() > 1 ? b->indexText : StringC();
}

StringC PVexpressC::GetSweepIndex(int block, int level) {
    SweepBlockT* b = Ready() ? Block(block) : nullptr;
    if (!b || level < 0 || size_t(level) >= b->Levels()) return StringC("0");
    // The entry in front belongs to no level, so level 0 reads entry 1.
    return StringC(std::to_string(b->sweepIndices[size_t(level) + 1]));
}

int64_t PVexpressC::FindIndexRange(int block, double low, double high, int64_t& first, int64_t& last) {
    first = last = 0;
    if (!Ready()) {
        // The data of a failed equation: the two points -1 and 1.
        const bool lowIn = low <= -1 && high >= -1;
        const bool highIn = low <= 1 && high >= 1;
        // For the range 0 to 5 only the point 1 lies inside, so first and last are both 1 and the
        // count is 1. For -3 to 3 they are 0 and 1 and the count is 2.
        first = lowIn ? 0 : 1;
        last = highIn ? 1 : 0;
        // With neither point inside, the lines above leave first at 1 and last at 0, so both are
        // put back to 0 to go with the count of 0.
        if (!lowIn && !highIn) first = last = 0;
        return int64_t(lowIn) + int64_t(highIn);
    }
    DataArrayT* x = Array(block, kIndependent);
    return x ? x->FindRange(low, high, first, last) : 0;
}

double PVexpressC::RangeOverBlocks(int side, bool largest) {
    double out = 0;
    bool any = false;
    for (auto& block : blocks_) {
        DataArrayT* a = block->Side(side);
        if (!a) continue;
        const double v = largest ? a->GetMax() : a->GetMin();
        // The flag lets the first array set the value whatever its sign. Maxima of -5 and -3 give
        // -3, where a plain comparison with the starting 0 would have kept 0.
        if (!any || (largest ? v > out : v < out)) out = v;
        any = true;
    }
    return out;
}

// Here 0 can stand for nothing found, because only values above 0 are taken: block minima of 0,
// 2.5 and 0.1 give 0.1. The caller must have made sure that the blocks are read.
double PVexpressC::PositiveMinimumOverBlocks(int side) {
    double out = 0;
    for (auto& block : blocks_) {
        const DataArrayT* a = block->Side(side);
        const double v = a ? a->GetMinPositive() : 0;
        if (v > 0 && (out == 0 || v < out)) out = v;
    }
    return out;
}

// The answers for a failed equation, 1 here and -1 in GetDepMin, are the extremes of the pair
// GetRealData hands out, so range and points agree.
double PVexpressC::GetDepMax() {
    return Ready() ? RangeOverBlocks(kDependent, true) : 1;
}

double PVexpressC::GetDepMin() {
    return Ready() ? RangeOverBlocks(kDependent, false) : -1;
}

// Without an independent the independent arrays hold the point indices, so their extremes are the range
// of the points, whatever the number of dependents.
double PVexpressC::GetIndepMax() {
    return Ready() ? RangeOverBlocks(kIndependent, true) : 1;
}

double PVexpressC::GetIndepMin() {
    return Ready() ? RangeOverBlocks(kIndependent, false) : -1;
}
