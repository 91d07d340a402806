// Reading an equation's result: one sweep block per (outer sweep point, dependent), in reading order,
// in front of the blocks kept from earlier reads; ageing and trimming of that history.
#include "data/DSScommC.h"
#include "data/DSStraceC.h"
#include "data/DataHooksT.h"
#include "data/DataLoadProgressT.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"
#include "data/SweepShareT.h"
#include "model/PVrootLinkT.h"
#include "sys/gmem_machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Root state bit: the history is paused.
constexpr int32_t kHistoryPaused = 0x100;

// Gives 0 when there is no root or it has no HistoryDepth. The callers take the larger of this and
// historyDepth_, so a missing root setting never shortens an equation's own history.
int32_t rootHistoryDepth() {
    PVbaseC* root = PVrootLinkT::Root();
    PVvalT depth;
    return root && root->Get("HistoryDepth", depth) ? depth.AsInt() : 0;
}

int32_t bytesOf(int32_t bits) {
    return (bits + 7) / 8;
}

// The display hints of a variable's attributes on an array.
void takeHints(DataArrayT& array, const ExpressInfoC& info, int where, int index) {
    StringC value;
    if (array.type == DataArrayT::WideE) {
        if (info.GetAttribute("numint", value, where, index))
            array.numint = int32_t(std::atol(value.c_str()));
        if (info.GetAttribute("arithType", value, where, index))
            array.arithType = std::atol(value.c_str()) != 0 ? 1 : 0;
    }
    NumberFormatT format;
    if (info.GetAttribute("DispFormat", value, where, index) && numberFormatFromName(format, value))
        array.dispFormat = format.type;
    if (info.GetAttribute("FormatDigits", value, where, index))
        array.formatDigits = int32_t(std::atol(value.c_str()));
}

// What the program holds per point of a loaded trace: the read cells, the typed arrays of both sides, the
// plotted points and their caches (about 61 bytes measured at 10^8 points).
constexpr int64_t kBytesPerPoint = 64;

// A point count the arrays can hold; a link answering more is not believed.
uint32_t countOf(int64_t n) {
    return n > 0 && n <= int64_t(UINT32_MAX) ? uint32_t(n) : 0;
}

} // namespace

void PVexpressC::ReadAllData() {
    DSStraceC trace("PVexpressC::ReadAllData");
    if (!ValidateHandle() || !info_) return;
    DataBusyScopeT busy(!quiet_);
    // Element 0 counts the fixed outer levels, the outer indices follow, and one more slot holds
    // the dependent number. With 3 independents the outer indices sit at 1 and 2 and the dependent
    // at 3, so 4 elements are needed; without an independent the dependent still needs slot 1.
    const size_t size = size_t(std::max({info_->NumIndependents(), info_->NumDependents(), 1})) + 1;
    IndexVectorT indices(size, 0);
    // The history branches leave no block of age 0 behind, as the previous result is either aged
    // or dropped. The cancel path below counts on that: age 0 then marks the blocks of this read.
    if (HistoryKept()) {
        const PVvalT preview = PVbaseC::GlobalDefault("PreviewMode");
        const int32_t mode = preview.IsText() ? int32_t(std::atol(preview.AsChars())) : preview.AsInt();
        if (mode == 1) {
            // Only the first preview read pushes the previous result into the history; the
            // following ones replace the preview before them, so a run of previews uses up one
            // history step.
            if (previewing_) {
                DropNewestBlocks();
            } else {
                previewing_ = 1;
                AgeHistory();
            }
        } else if (PVrootLinkT::RootState() & kHistoryPaused) {
            DropNewestBlocks();
        } else {
            AgeHistory();
        }
    } else {
        FreeData();
    }
    size_t position = 0;
    newBlockCount_ = 0;
    loadRefusal_ = StringC();
    // A load the machine could never hold is refused before anything is read; a large one shows its
    // progress and may be cancelled.
    const int64_t points = CountPoints(indices, 0);
    // At 64 bytes a point, 10^9 points ask for 64 GB. By now the history has been aged or dropped,
    // so after a refusal the blocks left are all counted as old and the equation still counts as
    // read.
    if (!gmem_machine_holds(points * kBytesPerPoint)) {
        char need[32], have[32];
        loadRefusal_ = StringC(std::to_string(points) + " points need " +
                               gmem_size_text(points * kBytesPerPoint, need, sizeof need) + ", more than the " +
                               gmem_size_text(gmem_machine_bytes(), have, sizeof have) +
                               " of memory this machine has");
        dataRead_ = 1;
        oldBlockCount_ = int32_t(blocks_.size());
        return;
    }
    DataLoadProgressT progress(StringC("Loading ") + text_, points);
    ReadSweepLevel(indices, 0, position);
    if (progress.Cancelled()) {
        DropNewestBlocks();
        newBlockCount_ = 0;
        loadRefusal_ = StringC("the load was cancelled");
    }
    dataRead_ = 1;
    oldBlockCount_ = int32_t(blocks_.size()) - newBlockCount_;
}

// Walks the outer sweeps as ReadSweepLevel does, but adds up counts. With 3 outer points, 100
// inner points at each and 2 dependents, each inner call returns 200 and the total is 600. On
// return indices[0] is as it was; later elements keep leftovers, which the next walk overwrites.
int64_t PVexpressC::CountPoints(IndexVectorT& indices, int depth) {
    const int64_t levels = info_->NumIndependents() > 0 ? info_->NumIndependents() - 1 : 0;
    const int64_t points = std::clamp<int64_t>(link_->GetNumberOfPoints(handle_, indices), 0, int64_t(1) << 40);
    if (indices[0] == levels) return points * std::max(info_->NumDependents(), 1);
    int64_t total = 0;
    ++indices[0];
    // Stopping once the sum passes about 2^55 ends a hopeless walk early and leaves headroom for
    // the caller's multiplication by kBytesPerPoint.
    for (int64_t i = 0; i < points && total <= INT64_MAX / 4 / kBytesPerPoint; ++i) {
        indices[size_t(depth) + 1] = i;
        total += CountPoints(indices, depth + 1);
    }
    --indices[0];
    return total;
}

void PVexpressC::ReadSweepLevel(IndexVectorT& indices, int depth, size_t& position) {
    const int64_t levels = info_->NumIndependents() > 0 ? info_->NumIndependents() - 1 : 0;
    if (indices[0] == levels) {
        ReadBlocksAtPoint(indices, position);
        return;
    }
    const int64_t points = link_->GetNumberOfPoints(handle_, indices);
    // Raising the level count before going down makes the link see indices[depth + 1] as fixed; it
    // is lowered again afterwards so that the caller's level is intact.
    ++indices[0];
    for (int64_t i = 0; i < points; ++i) {
        indices[size_t(depth) + 1] = i;
        ReadSweepLevel(indices, depth + 1, position);
    }
    --indices[0];
}

void PVexpressC::ReadBlocksAtPoint(IndexVectorT& indices, size_t& position) {
    // The dependent number goes just behind the fixed indices and is not counted in element 0:
    // point 4 of a single outer sweep gives {1, 4, 0} and then {1, 4, 1}.
    const size_t slot = size_t(indices[0]) + 1;
    for (int32_t i = 0; i < info_->NumDependents(); ++i) {
        indices[slot] = i;
        std::unique_ptr<SweepBlockT> block =
            BuildSweepBlock(indices, info_->GetDepType(i), info_->GetIndepType(int(indices[0])), i);
        if (!block || !block->depData || !block->indepData || block->sweepIndices.empty()) continue;
        if (block->age == 0) ++newBlockCount_;
        // Inserting at a moving position keeps reading order ahead of the history: with A kept,
        // reading B and C gives B, C, A. A skipped block does not move the position.
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(position), std::move(block));
        ++position;
    }
}

std::unique_ptr<SweepBlockT> PVexpressC::BuildSweepBlock(IndexVectorT& indices, int32_t depType,
                                                         int32_t indepType, int32_t dependent) {
    try {
        auto block = std::make_unique<SweepBlockT>();
        block->depIndex = dependent;
        const int32_t depBits = info_->GetLastDepBitWidth();
        const int32_t indepBits = info_->GetLastIndepBitWidth();
        // A count of 0, also from a negative or too large answer, makes empty arrays and skips the
        // reads of both sides; the block itself is still built.
        const uint32_t n = countOf(link_->GetNumberOfPoints(handle_, indices));
        // Real and complex values the link holds in this process are used where they are, not copied.
        auto lend = [&](int indepFlag, int32_t type, int32_t bits) -> std::unique_ptr<DataArrayT> {
            if ((type != DataArrayT::RealE && type != DataArrayT::ComplexE) || n == 0) return nullptr;
            const bool complex = type == DataArrayT::ComplexE;
            const double* values = nullptr;
            std::shared_ptr<const void> owner = link_->LendReals(handle_, indepFlag, indices, 0, n,
                                                                 info_->NumDependents(), values, block->traceColor,
                                                                 complex);
            return owner ? std::make_unique<DataArrayT>(n, type, bits, std::move(owner), values) : nullptr;
        };
        block->depData = lend(0, depType, depBits);
        const bool depLent = block->depData != nullptr;
        if (!depLent) block->depData = std::make_unique<DataArrayT>(n, depType, depBits);
        takeHints(*block->depData, *info_, ExpressInfoC::AttrDepsE, -1);
        if (info_->NumIndependents() > 0) {
            block->indepData = lend(1, indepType, indepBits);
            // No read of x follows when it is lent, so its n points are reported to the progress
            // here; a false answer gives the block up.
            if (block->indepData && !DataLoadProgressT::Advance(n)) return nullptr;
        }
        const bool indepLent = block->indepData != nullptr;
        if (!indepLent) block->indepData = std::make_unique<DataArrayT>(n, indepType, indepBits);
        takeHints(*block->indepData, *info_, ExpressInfoC::AttrIndepE, -1);
        DataArrayT& x = *block->indepData;
        // A read the link reports as failed leaves no block: its zeros would pass for data.
        if (info_->NumIndependents() > 0) {
            if (n > 0 && !indepLent && !link_->ReadIndependentData(handle_, indepType, indices, 0, n, x.Values(),
                                                     x.invalidPoints, bytesOf(indepBits)))
                return nullptr;
        } else {
            // Point indices as the values of the type asked for; other types hold zeros.
            if (indepType != DataArrayT::RealE && DataArrayT::ElementBytes(indepType) != sizeof(int32_t) &&
                indepType != DataArrayT::StringE && indepType != DataArrayT::WideE)
                std::memset(x.Values(), 0, size_t(n) * DataArrayT::ElementBytes(indepType));
            for (uint32_t i = 0; i < n; ++i)
                if (indepType == DataArrayT::RealE)
                    x.Reals()[i] = i;
                else if (DataArrayT::ElementBytes(indepType) == sizeof(int32_t))
                    x.Ints()[i] = int32_t(i);
        }
        DataArrayT& y = *block->depData;
        if (n > 0 && !depLent &&
            !link_->ReadDependentData(handle_, depType, indices, 0, n, info_->NumDependents(), dependent,
                                      y.Values(), y.invalidPoints, block->traceColor, bytesOf(depBits)))
            return nullptr;
        x.FinishRead();
        y.FinishRead();
        // Sharing comes after the hints and FinishRead because it compares the finished array. It
        // may hand back another block's array and free this one, so x must not be used from here
        // on.
        block->indepData = pvs_share_sweep(std::move(block->indepData));
        block->indexText = info_->GetIndexText(dependent);
        // Copies the level count and the outer indices but not the dependent slot: {2, 4, 7, 1}
        // gives {2, 4, 7}.
        block->sweepIndices.assign(indices.begin(), indices.begin() + std::ptrdiff_t(indices[0]) + 1);
        const int64_t levels = indices[0];
        for (int64_t level = 0; level < levels; ++level) {
            // Lowering element 0 makes the link treat only the levels further out as fixed. For
            // {2, 4, 7}, level 0 reads one value at index 4 with nothing fixed, and level 1 reads
            // one at index 7 with the 4 fixed.
            block->sweepIndices[0] = level;
            const int L = int(level);
            auto value = std::make_unique<DataArrayT>(1, info_->GetIndepType(L), info_->GetIndepBitWidth(L));
            takeHints(*value, *info_, ExpressInfoC::AttrIndepE, L);
            if (!link_->ReadIndependentData(handle_, value->type, block->sweepIndices,
                                            block->sweepIndices[size_t(L) + 1], 1, value->Values(),
                                            value->invalidPoints, bytesOf(info_->GetIndepBitWidth(L))))
                return nullptr;
            value->FinishRead();
            block->sweepValues.push_back(std::move(value));
        }
        // Levels() reads element 0, so the full count must be put back.
        block->sweepIndices[0] = levels;
        return block;
    } catch (const std::bad_alloc&) {
        // A block for which memory ran out is dropped; the others stay readable.
        return nullptr;
    }
}

// Ageing comes before the cut: with kept 2, ages 0, 1, 2 become 1, 2, 3 and the 3 is dropped,
// leaving age 0 free for the read to come.
void PVexpressC::AgeHistory() {
    for (auto& block : blocks_)
        ++block->age;
    const int32_t kept = std::max(historyDepth_, rootHistoryDepth());
    if (kept <= 0) historyCount_ = 0;
    std::erase_if(blocks_, [kept](const auto& block) { return block->age > kept; });
    // Both counts still describe the previous read, since ReadAllData resets newBlockCount_ only
    // after this call; an equation without blocks so far adds no step.
    if (newBlockCount_ > 0 || oldBlockCount_ > 0) ++historyCount_;
}

// Makes the same cut as AgeHistory without ageing, so with a depth of 0 the blocks of age 0 stay.
void PVexpressC::TrimHistory() {
    const int32_t kept = std::max(historyDepth_, rootHistoryDepth());
    if (kept <= 0) historyCount_ = 0;
    std::erase_if(blocks_, [kept](const auto& block) { return block->age > kept; });
}

// Older blocks keep their ages, so the next read fills the place of the dropped one. The block
// counts are left to the caller.
void PVexpressC::DropNewestBlocks() {
    std::erase_if(blocks_, [](const auto& block) { return block->age == 0; });
}
