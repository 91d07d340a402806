// The syntax tree the parser builds and the evaluator walks. Names are resolved while parsing: a name in
// a function body is a local slot (falling back to the module global), elsewhere a module global cell.
// Nodes live in an arena owned by the program or function they belong to: a large document costs a few
// big blocks instead of a million small allocations, and a small function a block of a few kilobytes.
#pragma once

#include "zsl/ValueOps.h"
#include "zsl/Vocabulary.h"

#include <deque>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace zsl {

template <class T> struct SpanT {
    T* items = nullptr;
    uint32_t count = 0;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) const { return items[i]; }
    T* begin() const { return items; }
    T* end() const { return items + count; }
};

struct ExprT {
    enum KindE : uint8_t {
        ConstE,        // value
        GlobalE,       // cell
        LocalE,        // slot, cell
        AssignGlobalE, // cell = a
        AssignLocalE,  // slot (cell) = a
        CallE,         // name(args), looked up from the cell's module
        UnaryE,        // op a
        BinaryE,       // a op b
        AndE,          // a && b
        OrE,           // a || b
        CondE,         // a ? b : c
        IndexE,        // a[b]
    };

    KindE kind;
    OpE op = OpE::Add;
    int line = 0;
    int column = 0;
    int slot = -1;
    GlobalCellT* cell = nullptr;
    const AvalT* value = nullptr;
    ExprT* a = nullptr;
    ExprT* b = nullptr;
    ExprT* c = nullptr;
    SpanT<ExprT*> args;

    ExprT(KindE k, int l, int col) : kind(k), line(l), column(col) {}
    const std::string& name() const { return cell->name; }
};

struct FunctionT;

struct DeclItemT {
    int slot = -1; // -1: a module global
    GlobalCellT* cell = nullptr;
    ExprT* init = nullptr;
};

struct StmtT {
    enum KindE : uint8_t {
        ExprE,
        DeclE,
        IfE,
        WhileE,
        DoE,
        ForE,
        ReturnE,
        BreakE,
        ContinueE,
        BlockE,
        EmptyE,
        DefunE
    };

    KindE kind;
    int line = 0;
    int column = 0;
    ExprT* e = nullptr;  // expression / condition; for: init
    ExprT* e2 = nullptr; // for: condition
    ExprT* e3 = nullptr; // for: step
    StmtT* s1 = nullptr; // then, body
    StmtT* s2 = nullptr; // else
    SpanT<StmtT*> list;
    SpanT<DeclItemT> decls;
    const std::shared_ptr<FunctionT>* function = nullptr;

    StmtT(KindE k, int l, int col) : kind(k), line(l), column(col) {}
};

// Owns the nodes of one tree, its constants and the functions it defines.
class AstArenaC {
public:
    AstArenaC() = default;
    ~AstArenaC();
    AstArenaC(const AstArenaC&) = delete;
    AstArenaC& operator=(const AstArenaC&) = delete;

    template <class T, class... A> T* New(A&&... args) {
        static_assert(std::is_trivially_destructible_v<T>, "arena nodes are never destroyed one by one");
        return new (Allocate(sizeof(T), alignof(T))) T(std::forward<A>(args)...);
    }
    template <class T> SpanT<T> Copy(const T* items, size_t n) {
        SpanT<T> span;
        if (n == 0) return span;
        span.items = static_cast<T*>(Allocate(sizeof(T) * n, alignof(T)));
        for (size_t i = 0; i < n; ++i)
            new (span.items + i) T(items[i]);
        span.count = uint32_t(n);
        return span;
    }
    template <class T> SpanT<T> Copy(const std::vector<T>& items) { return Copy(items.data(), items.size()); }
    const AvalT* Constant(AvalT v);
    const std::shared_ptr<FunctionT>* Keep(std::shared_ptr<FunctionT> fn);
    // Forgets every node and constant, keeping the standard blocks for reuse.
    void Reset();
    // The largest block: an arena's blocks double from kFirstBlockBytes up to it.
    static constexpr size_t BlockBytes() { return kBlockBytes; }
    // Unique in the process to this arena until its next reset: a constant handed out under another
    // stamp may be gone.
    uint64_t Stamp() const { return stamp_; }

private:
    // The common case inline: room left in the current block.
    void* Allocate(size_t size, size_t align) {
        const size_t start = (used_ + align - 1) & ~(align - 1);
        if (size <= kSmall && start + size <= capacity_) {
            used_ = start + size;
            return base_ + start;
        }
        return AllocateSlow(size, align);
    }
    void* AllocateSlow(size_t size, size_t align);
    void UseBlock(size_t k);
    static constexpr size_t kBlockBytes = 64 * 1024;
    // A program defines hundreds of functions of a few hundred bytes of nodes each: each arena starts
    // small, so that they do not hold a full block apiece.
    static constexpr size_t kFirstBlockBytes = 2 * 1024;
    static constexpr size_t kSmall = kBlockBytes / 4;

    struct BlockT {
        std::unique_ptr<std::byte[]> bytes;
        size_t size = 0;
    };
    std::vector<BlockT> blocks_;
    std::vector<std::unique_ptr<std::byte[]>> large_;
    size_t current_ = 0;        // index into blocks_
    std::byte* base_ = nullptr; // the current block, capacity_ bytes long
    size_t capacity_ = 0;
    uint64_t stamp_ = NextStamp();
    static uint64_t NextStamp();
    size_t used_ = 0;
    // Constants live in the blocks; those holding a heap block (strings) are released on Reset.
    std::vector<AvalT*> heldConstants_;
    std::deque<std::shared_ptr<FunctionT>> functions_;
};

struct FunctionT {
    std::string name;
    int paramCount = 0;
    int slotCount = 0;
    StmtT* body = nullptr;
    std::shared_ptr<const std::string> source;
    AvocC* module = nullptr;
    AstArenaC arena;
};

} // namespace zsl
