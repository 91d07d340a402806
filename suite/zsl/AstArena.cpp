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

std::unique_ptr<std::byte[]> NewBlock(size_t bytes) {
    auto& kept = KeptBlocks();
    if (bytes != kBlockSize || kept.empty()) return std::unique_ptr<std::byte[]>(new std::byte[bytes]);
    std::unique_ptr<std::byte[]> b = std::move(kept.back());
    kept.pop_back();
    return b;
}
} // namespace

void AstArenaC::UseBlock(size_t k) {
    current_ = k;
    base_ = blocks_[k].bytes.get();
    capacity_ = blocks_[k].size;
    used_ = 0;
}

void* AstArenaC::AllocateSlow(size_t size, size_t align) {
    if (size > kSmall) {
        // A large request gets a block of its own; the current block keeps filling.
        large_.emplace_back(new std::byte[size]);
        return large_.back().get();
    }
    // The next block that holds it: one kept from before a reset, else a new one twice the last.
    size_t k = base_ ? current_ + 1 : 0;
    while (k < blocks_.size() && blocks_[k].size < size)
        ++k;
    if (k == blocks_.size()) {
        size_t bytes = blocks_.empty() ? kFirstBlockBytes : std::min(kBlockSize, 2 * blocks_.back().size);
        while (bytes < size)
            bytes *= 2;
        blocks_.push_back({NewBlock(bytes), bytes});
    }
    UseBlock(k);
    (void)align; // a block's start is aligned for any node
    used_ = size;
    return base_;
}

AstArenaC::~AstArenaC() {
    for (AvalT* c : heldConstants_)
        c->~AvalT();
    auto& kept = KeptBlocks();
    for (BlockT& b : blocks_)
        if (b.size == kBlockSize && kept.size() < kKeptBlocksMost) kept.push_back(std::move(b.bytes));
}

void AstArenaC::Reset() {
    for (AvalT* c : heldConstants_)
        c->~AvalT();
    heldConstants_.clear();
    if (!functions_.empty()) functions_.clear();
    if (!large_.empty()) large_.clear();
    if (blocks_.empty()) {
        current_ = 0, used_ = 0, base_ = nullptr, capacity_ = 0;
    } else {
        UseBlock(0);
    }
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
