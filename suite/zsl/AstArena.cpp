// The arena behind syntax trees.
#include "zsl/Ast.h"

#include "zsl/Heap.h"

namespace zsl {

namespace {
constexpr size_t kBlockSize = AstArenaC::BlockBytes();
// Blocks of arenas that are gone, kept for the next trees: a document loaded again (or the next one)
// finds memory that already has its pages instead of paying a page fault per page once more.
constexpr size_t kKeptBlocksMost = 512; // 32 MiB

std::vector<std::unique_ptr<std::byte[]>>& KeptBlocks() {
    static auto* kept = new std::vector<std::unique_ptr<std::byte[]>>;
    return *kept;
}

std::unique_ptr<std::byte[]> NewBlock() {
    auto& kept = KeptBlocks();
    if (kept.empty()) return std::unique_ptr<std::byte[]>(new std::byte[kBlockSize]);
    std::unique_ptr<std::byte[]> b = std::move(kept.back());
    kept.pop_back();
    return b;
}
} // namespace

void* AstArenaC::AllocateSlow(size_t size, size_t align) {
    if (size > kBlockSize / 4) {
        // A large request gets a block of its own; the current block keeps filling.
        large_.emplace_back(new std::byte[size]);
        return large_.back().get();
    }
    size_t start = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || start + size > kBlockSize) {
        if (!blocks_.empty()) ++current_;
        if (current_ >= blocks_.size()) blocks_.push_back(NewBlock());
        start = 0;
    }
    used_ = start + size;
    return blocks_[current_].get() + start;
}

AstArenaC::~AstArenaC() {
    for (AvalT* c : heldConstants_)
        c->~AvalT();
    auto& kept = KeptBlocks();
    for (auto& b : blocks_)
        if (kept.size() < kKeptBlocksMost) kept.push_back(std::move(b));
}

void AstArenaC::Reset() {
    for (AvalT* c : heldConstants_)
        c->~AvalT();
    heldConstants_.clear();
    if (!functions_.empty()) functions_.clear();
    if (!large_.empty()) large_.clear();
    current_ = 0;
    used_ = 0;
    stamp_ = NextStamp();
}

uint64_t AstArenaC::NextStamp() {
    static uint64_t stamps = 0;
    return ++stamps;
}

const AvalT* AstArenaC::Constant(AvalT v) {
    const bool held = v.tag() >= AvalT::StringE;
    AvalT* c = new (Allocate(sizeof(AvalT), alignof(AvalT))) AvalT(std::move(v));
    if (held) heldConstants_.push_back(c);
    return c;
}

const std::shared_ptr<FunctionT>* AstArenaC::Keep(std::shared_ptr<FunctionT> fn) {
    functions_.push_back(std::move(fn));
    return &functions_.back();
}

} // namespace zsl
