// The syntax trees' arena: blocks that grow from a small first one, requests of every size, reuse after
// a reset; and functions whose trees outgrow several blocks.
#include "zsl/Ast.h"
#include "zsl/Autil.h"

#include "ZslTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zsl::AstArenaC;

struct alignas(16) WideT {
    unsigned char bytes[48];
};

// Spans of so many bytes each, filled with their own pattern: the first as large as a request that shares
// blocks gets (in a fresh arena, larger than its first block); the others cross the small first blocks
// and the full-size ones, and the largest take the path of requests that get blocks of their own.
const std::vector<size_t> kRequests = {
    16 * 1024, 1,     7,  100,   700, 2047,          2048, 2049, 5000, 3,     4096, 9000,     16 * 1024,
    1,         12000, 40, 70000, 8,   16 * 1024 + 1, 600,  1500, 33,   10000, 2,    64 * 1024};

struct SpanRecT {
    unsigned char* at;
    size_t n;
    unsigned char fill;
};

std::vector<SpanRecT> fillAll(AstArenaC& arena, int rounds) {
    std::vector<SpanRecT> spans;
    std::vector<unsigned char> source;
    unsigned char fill = 1;
    for (int r = 0; r < rounds; ++r) {
        for (size_t n : kRequests) {
            source.assign(n, fill);
            auto span = arena.Copy(source.data(), n);
            spans.push_back({span.items, n, fill});
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
        // Wider nodes keep their alignment wherever a block starts.
        for (int k = 0; k < 50; ++k) {
            WideT* w = arena.New<WideT>();
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(w) % alignof(WideT));
            std::fill(std::begin(w->bytes), std::end(w->bytes), fill);
            spans.push_back({w->bytes, sizeof w->bytes, fill});
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
    }
    return spans;
}

// Every span still holds its own pattern: none overlaps another.
void expectIntact(const std::vector<SpanRecT>& spans) {
    for (const SpanRecT& s : spans)
        for (size_t k = 0; k < s.n; ++k)
            if (s.at[k] != s.fill) {
                ADD_FAILURE() << "a span of " << s.n << " bytes was overwritten at " << k;
                return;
            }
}

TEST(AstArenaTest, RequestsOfEverySizeKeepTheirBytesThroughGrowthAndReset) {
    AstArenaC arena;
    expectIntact(fillAll(arena, 3));
    // Reset hands the same blocks out again, the small first ones included.
    arena.Reset();
    expectIntact(fillAll(arena, 4));
    arena.Reset();
    expectIntact(fillAll(arena, 1));
}

TEST(AstArenaTest, FunctionsLargeAndSmallRunFromTheirOwnArenas) {
    // Hundreds of small functions (each with an arena of its own) and one whose tree takes several
    // blocks of the largest size.
    std::string text;
    for (int k = 0; k < 300; ++k)
        text += "defun f" + std::to_string(k) + "(x) { return x + " + std::to_string(k) + "; }\n";
    text += "defun big(x) { decl s = 0;\n";
    for (int k = 0; k < 3000; ++k)
        text += "s = s + x * " + std::to_string(k % 7) + ";\n";
    text += "return s; }\nprint(f0(1) + f299(1), \" \", big(2));\n";
    zsltest::CaptureC capture;
    EXPECT_EQ(1, autil_perform("ArenaFunctions", text.c_str())) << capture.messages();
    // 1 + 1 + 299; twice the sum of k % 7 for k below 3000
    EXPECT_EQ("301 17988\n", capture.output());
}

} // namespace
