// The arena behind syntax trees.
#include "zsl/Ast.h"

#include "zsl/Heap.h"

namespace zsl {

namespace {
constexpr size_t kBlockSize = 64 * 1024;
}

void* AstArenaC::Allocate(size_t size, size_t align) {
    if (size > kBlockSize / 4) {
        // A large request gets a block of its own; the current block keeps filling.
        large_.emplace_back(new std::byte[size]);
        return large_.back().get();
    }
    size_t start = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || start + size > kBlockSize) {
        if (!blocks_.empty()) ++current_;
        if (current_ >= blocks_.size()) blocks_.emplace_back(new std::byte[kBlockSize]);
        start = 0;
    }
    used_ = start + size;
    return blocks_[current_].get() + start;
}

void AstArenaC::Reset() {
    constants_.clear();
    functions_.clear();
    large_.clear();
    current_ = 0;
    used_ = 0;
}

const AvalT* AstArenaC::Constant(AvalT v) {
    constants_.push_back(std::move(v));
    return &constants_.back();
}

const std::shared_ptr<FunctionT>* AstArenaC::Keep(std::shared_ptr<FunctionT> fn) {
    functions_.push_back(std::move(fn));
    return &functions_.back();
}

} // namespace zsl
