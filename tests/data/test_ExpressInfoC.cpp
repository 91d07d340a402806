// The result descriptor: filling from the server's description, names, types, widths, attributes,
// array index texts and the sweep-tree walks.
#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A null name gives a variable without a name (hasName false, text empty), which the descriptor
// must tell apart from a named one. The type is the server's own code, and the attributes are set
// in the order given.
DexprVarInfoT var(const char* name, int type, std::vector<std::pair<std::string, std::string>> attrs = {}) {
    DexprVarInfoT v;
    v.hasName = name != nullptr;
    v.name = name ? name : "";
    v.type = type;
    for (const auto& [n, value] : attrs)
        v.attrs.set(n, value);
    return v;
}

// Each call fills a fresh descriptor, so nothing from an earlier Fill can show up in a result.
std::unique_ptr<ExpressInfoC> filled(const DexprInfoT& info) {
    auto out = std::make_unique<ExpressInfoC>();
    out->Fill(info);
    return out;
}

TEST(ExpressInfoC, TypeCodesMapToDataTypes) {
    // The codes 100 to 700 in steps of 100 give code / 100 - 1, so 500 gives 4. Codes outside that
    // list, here 0, 800 and -1, fall back to 2, the same answer as for 300.
    const std::pair<int, int32_t> cases[] = {{100, 0}, {200, 1}, {300, 2}, {400, 3}, {500, 4},
                                             {600, 5}, {700, 6}, {0, 2},   {800, 2}, {-1, 2}};
    for (const auto& [code, type] : cases)
        EXPECT_EQ(ExpressInfoC::TypeOfCode(code), type) << code;
}

TEST(ExpressInfoC, FreshDescriptorIsEmpty) {
    ExpressInfoC info;
    EXPECT_EQ(info.NumIndependents(), 0);
    EXPECT_EQ(info.NumDependents(), 0);
    EXPECT_EQ(info.GetNumDimensions(), 0);
    // A descriptor that was never filled counts its innermost sweep as the index. One that was
    // filled without independents answers 0 instead, as WithoutIndependentsEverySweepIsTheIndex
    // shows.
    EXPECT_EQ(info.IsInnermostIndex(), 1);
    EXPECT_EQ(info.ResultKind(), 0);
    EXPECT_EQ(info.GetIndepName(0), StringC("index"));
    EXPECT_EQ(info.GetIndepType(0), 2);
    EXPECT_EQ(info.GetLastDepName(), StringC());
    EXPECT_EQ(info.GetLastDepType(), 2);
    // With no variable to measure, the widths are 0 and not the default width of some type.
    EXPECT_EQ(info.GetLastIndepBitWidth(), 0);
    EXPECT_EQ(info.GetDepBitWidth(0), 0);
    EXPECT_EQ(info.GetIndexText(3), StringC());
    EXPECT_EQ(info.CountAttributes(), 0);
}

TEST(ExpressInfoC, FillsNamesTypesAndKind) {
    DexprInfoT in;
    in.kind = 9;
    in.indeps = {var("freq", QYrealT), var("vin", QYintegerT)};
    // The second dependent has no name. Its name must read as empty, not as "index", because
    // "index" stands for a position outside the list.
    in.deps = {var("vout", QYcomplexT), var(nullptr, QYstringT)};
    auto info = filled(in);
    EXPECT_EQ(info->ResultKind(), 9);
    EXPECT_EQ(info->NumIndependents(), 2);
    EXPECT_EQ(info->NumDependents(), 2);
    EXPECT_EQ(info->GetIndepName(0), StringC("freq"));
    EXPECT_EQ(info->GetIndepType(1), 2);
    EXPECT_EQ(info->GetLastIndepName(), StringC("vin"));
    EXPECT_EQ(info->GetLastIndepType(), 2);
    EXPECT_EQ(info->GetDepType(0), 4);
    EXPECT_EQ(info->GetDepName(1), StringC());
    EXPECT_EQ(info->GetLastDepName(), StringC());
    EXPECT_EQ(info->GetLastDepType(), 5);
    // Past the listed variables.
    EXPECT_EQ(info->GetIndepType(2), 0);
    // Out of range, the type and the name fall back differently: the type is 0 but the name is
    // "index". The type is 2 for such a position only when the descriptor has no independents at
    // all.
    EXPECT_EQ(info->GetIndepType(-1), 0);
    EXPECT_EQ(info->GetIndepName(2), StringC("index"));
    EXPECT_EQ(info->GetDepName(-1), StringC("index"));
    // The last sweep "vin" is a named integer. Its data type reads as 2, like that of the index,
    // but that alone does not make it an index sweep.
    EXPECT_EQ(info->IsInnermostIndex(), 0);
}

TEST(ExpressInfoC, WithoutIndependentsEverySweepIsTheIndex) {
    DexprInfoT in;
    in.deps = {var("x", QYrealT)};
    auto info = filled(in);
    // Position 0 is already past the end here, and it must answer just as 1 and 5 do.
    for (int i : {0, 1, 5}) {
        EXPECT_EQ(info->GetIndepName(i), StringC("index"));
        EXPECT_EQ(info->GetIndepType(i), 2);
    }
    EXPECT_EQ(info->GetLastIndepName(), StringC("index"));
    EXPECT_EQ(info->GetLastIndepType(), 2);
    EXPECT_EQ(info->IsInnermostIndex(), 0);
}

TEST(ExpressInfoC, InnermostIndexIsAnUnnamedOrIndexTypedLastSweep) {
    // The last sweep counts as the index if it has the index type or if it has no name, whatever
    // its type. A named real sweep is neither.
    const std::pair<DexprVarInfoT, int32_t> cases[] = {
        {var("i", QYindexT), 1}, {var(nullptr, QYrealT), 1}, {var("f", QYrealT), 0}};
    for (const auto& [last, want] : cases) {
        DexprInfoT in;
        // The outer sweep has the index type in all three cases, so the expected 0 for "f" also
        // proves that only the last sweep is looked at.
        in.indeps = {var("outer", QYindexT), last};
        EXPECT_EQ(filled(in)->IsInnermostIndex(), want) << last.name;
    }
}

struct WidthCaseT {
    // One variable type, its optional "length" attribute and the width expected from both. An
    // empty optional means that the attribute is not set at all, which is not the same as an empty
    // text.
    int type;
    std::optional<const char*> length;
    int32_t bits;
};

TEST(ExpressInfoC, BitWidthsFollowTheTypeAndTheLengthAttribute) {
    // Numbers have fixed widths: 64 bits for a real, 128 for a complex, 32 for a boolean, an
    // integer or an index. Strings and wide values take their "length" attribute as a count of
    // bits, so "80" gives 80, and fall back to 256 without one.
    const WidthCaseT cases[] = {{QYrealT, {}, 64},     {QYcomplexT, {}, 128}, {QYbooleanT, {}, 32},
                                {QYintegerT, {}, 32},  {QYindexT, {}, 32},    {QYstringT, {}, 256},
                                {QYstringT, "80", 80}, {QYwideT, "96", 96},   {QYwideT, {}, 256}};
    for (const WidthCaseT& c : cases) {
        DexprInfoT in;
        std::vector<std::pair<std::string, std::string>> attrs;
        if (c.length) attrs.emplace_back("length", *c.length);
        // The sweep and the dependent get the same type and attributes, so one expected width
        // checks both lookups.
        in.indeps = {var("s", c.type, attrs)};
        in.deps = {var("d", c.type, attrs)};
        auto info = filled(in);
        EXPECT_EQ(info->GetLastDepBitWidth(), c.bits) << c.type;
        EXPECT_EQ(info->GetLastIndepBitWidth(), c.bits) << c.type;
    }
    // A string dependent of 80 bits takes 10 bytes, one without a length 32.
    DexprInfoT in;
    // Rounding up to whole bytes gives (256 + 7) / 8 = 32 for the default width, and (80 + 7) / 8
    // = 10 for a length of 80.
    in.deps = {var("d", QYstringT)};
    EXPECT_EQ((filled(in)->GetLastDepBitWidth() + 7) / 8, 32);
}

TEST(ExpressInfoC, LengthOfTheExpressionAppliesToEveryVariable) {
    DexprInfoT in;
    // Neither variable has a length of its own, so both must find the one on the expression. If
    // that lookup were lost, both would read as the default 256 bits.
    in.attrs.set("length", "48");
    in.indeps = {var("s", QYstringT)};
    in.deps = {var("d", QYstringT)};
    auto info = filled(in);
    EXPECT_EQ(info->GetIndepBitWidth(0), 48);
    EXPECT_EQ(info->GetDepBitWidth(0), 48);
}

TEST(ExpressInfoC, OnlyListedAttributesAreCopiedInTableOrder) {
    DexprInfoT in;
    // TraceColor is set before Permute but comes out after it, because the copy follows the
    // descriptor's own table and not the order of setting. "Unknown" here and "unit" below are not
    // in that table and are dropped.
    in.attrs.set("TraceColor", "4");
    in.attrs.set("Unknown", "x");
    in.attrs.set("Permute", "1");
    in.deps = {var("a", QYrealT, {{"IndexOffset", "1"}, {"unit", "V"}}),
               var("b", QYrealT, {{"TraceLabel", "L"}})};
    in.indeps = {var("f", QYrealT, {{"fc", "2"}}), var("g", QYrealT)};
    auto info = filled(in);
    EXPECT_EQ(info->ExprAttributes(), (AttrListT{{"Permute", "1"}, {"TraceColor", "4"}}));
    // The attributes of all dependents go into one list: IndexOffset comes from "a" and TraceLabel
    // from "b".
    EXPECT_EQ(info->DepAttributes(), (AttrListT{{"IndexOffset", "1"}, {"TraceLabel", "L"}}));
    // Independents keep one list each, even an empty one, so that positions in this vector match
    // the sweep numbers. The total below is 2 for the expression, 2 for the dependents and 1 for
    // "f", which makes 5.
    ASSERT_EQ(info->IndepAttributes().size(), 2u);
    EXPECT_EQ(info->IndepAttributes()[0], (AttrListT{{"fc", "2"}}));
    EXPECT_TRUE(info->IndepAttributes()[1].empty());
    EXPECT_EQ(info->CountAttributes(), 5);
}

TEST(ExpressInfoC, AttributeSearchGoesDependentsThenIndependentThenExpression) {
    DexprInfoT in;
    in.attrs.set("TraceType", "expr");
    in.attrs.set("flags", "expr");
    in.deps = {var("a", QYrealT, {{"TraceType", "dep"}})};
    in.indeps = {var("f", QYrealT, {{"TraceType", "indep0"}, {"flags", "indep0"}}),
                 var("g", QYrealT, {{"TraceType", "indep1"}})};
    auto info = filled(in);
    // "where" is a set of bits: 1 searches the expression, 2 the dependents and 4 the
    // independents. "independent" picks the sweep to search, with -1 for the last one.
    struct CaseT {
        int where;
        int independent;
        const char* name;
        const char* want; // null: not found
    };
    // With 7 the dependents win. With 5 they are left out, and sweep -1 finds "indep1", the last
    // one. Sweep 9 does not exist, so that search goes on to the expression instead of failing.
    // With 4 alone there is nothing to fall back on, so "flags" on sweep 1 is not found although
    // sweep 0 and the expression have it.
    const CaseT cases[] = {
        {7, -1, "TraceType", "dep"}, {5, -1, "TraceType", "indep1"}, {5, 0, "TraceType", "indep0"},
        {5, 9, "TraceType", "expr"}, {1, 0, "TraceType", "expr"},    {4, 0, "flags", "indep0"},
        {4, 1, "flags", nullptr},    {2, 0, "flags", nullptr},       {7, 0, "dataType", nullptr},
    };
    for (const CaseT& c : cases) {
        // A failed search must leave the caller's value as it was, so callers can put a default
        // there first.
        StringC value = "unchanged";
        const int found = info->GetAttribute(c.name, value, c.where, c.independent);
        EXPECT_EQ(found, c.want ? 1 : 0) << c.where << " " << c.independent << " " << c.name;
        EXPECT_EQ(value, StringC(c.want ? c.want : "unchanged")) << c.where << " " << c.independent;
    }
}

TEST(ExpressInfoC, CopyAttributesReplacesAllThree) {
    DexprInfoT a;
    a.attrs.set("Permute", "1");
    a.deps = {var("x", QYrealT, {{"fc", "1"}})};
    DexprInfoT b;
    b.indeps = {var("f", QYrealT, {{"flags", "3"}})};
    b.deps = {var("y", QYrealT)};
    auto from = filled(a);
    auto to = filled(b);
    // The source has no independents, so the target's list for "f" must disappear and not be kept
    // or merged.
    to->CopyAttributes(*from);
    EXPECT_EQ(to->ExprAttributes(), from->ExprAttributes());
    EXPECT_EQ(to->DepAttributes(), from->DepAttributes());
    EXPECT_TRUE(to->IndepAttributes().empty());
    // Copying from itself must not clear the lists before reading them: Permute and fc are still
    // there, which makes 2.
    to->CopyAttributes(*to);
    EXPECT_EQ(to->CountAttributes(), 2);
    // Names and types stay.
    EXPECT_EQ(to->GetLastDepName(), StringC("y"));
}

// Each dimension is a pair of first and last index, both inclusive. An empty "want" means that no
// text can be made.
struct IndexCaseT {
    std::vector<std::pair<int64_t, int64_t>> dims;
    const char* offset; // "IndexOffset" of the dependents, or null
    int64_t flat;
    const char* want;
};

class IndexText : public ::testing::TestWithParam<IndexCaseT> {};

// The last dimension runs fastest. For bounds 2..3 and 1..4 the flat index 5 splits into 5 / 4 = 1
// and 5 % 4 = 1. Adding the lower bounds gives "(3,2)". An IndexOffset on the dependent replaces
// the lower bound of every dimension, so "0" gives "(1,1)". Three dimensions, or none, give an
// empty text.
TEST_P(IndexText, SplitsTheFlatIndexOverTheDimensions) {
    DexprInfoT in;
    in.dims = GetParam().dims;
    in.deps = {GetParam().offset ? var("a", QYrealT, {{"IndexOffset", GetParam().offset}})
                                 : var("a", QYrealT)};
    EXPECT_EQ(filled(in)->GetIndexText(GetParam().flat), StringC(GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(ExpressInfoC, IndexText,
                         ::testing::Values(IndexCaseT{{{2, 3}, {1, 4}}, nullptr, 5, "(3,2)"},
                                           IndexCaseT{{{2, 3}, {1, 4}}, "0", 5, "(1,1)"},
                                           IndexCaseT{{{2, 3}, {1, 4}}, nullptr, 0, "(2,1)"},
                                           IndexCaseT{{{2, 3}, {1, 4}}, nullptr, 7, "(3,4)"},
                                           IndexCaseT{{{2, 3}, {1, 4}}, "1", 7, "(2,4)"},
                                           IndexCaseT{{{1, 8}}, nullptr, 5, "(6)"},
                                           IndexCaseT{{{1, 8}}, "0", 5, "(5)"},
                                           IndexCaseT{{}, nullptr, 5, ""},
                                           IndexCaseT{{{0, 1}, {0, 1}, {0, 1}}, nullptr, 5, ""},
                                           // An empty second dimension has no index to split into.
                                           IndexCaseT{{{0, 3}, {1, 0}}, nullptr, 5, ""}));

TEST(ExpressInfoC, DimensionsKeepLowerBoundsAndExtents) {
    DexprInfoT in;
    in.dims = {{2, 3}, {1, 4}};
    auto info = filled(in);
    EXPECT_EQ(info->GetNumDimensions(), 2);
    EXPECT_EQ(info->DimensionStart(0), 2);
    EXPECT_EQ(info->DimensionStart(1), 1);
    // The size is last - first + 1, so bounds 2 and 3 give 2. A dimension that does not exist has
    // size -1, which cannot be mistaken for an empty one of size 0.
    EXPECT_EQ(info->GetDimensionSize(0), 2);
    EXPECT_EQ(info->GetDimensionSize(1), 4);
    EXPECT_EQ(info->GetDimensionSize(2), -1);
    EXPECT_EQ(info->GetDimensionSize(-1), -1);
}

// A link whose expressions have a sweep tree of three levels: 2 outer points; 3 and 1 middle points
// below them; i0 + i1 + 1 inner points below each middle point. Handle "changed" has 5 inner points
// at (1, 0) instead of 2; handle "wide" has 3 outer points.
class SweepTreeLinkC : public DSScommC {
public:
    // Only the addresses of these members matter: they serve as expression handles, and their
    // values are not read.
    int same = 0, changed = 0, wide = 0;
    // The index vectors of all queries in order, so that a test can check how the tree was walked
    // and how often the link was asked.
    std::vector<IndexVectorT> asked;

    // index[0] is the level asked about, index[1] the outer point and index[2] the middle point.
    // For example {2, 1, 0, 0} asks for the inner points below middle point 0 of outer point 1: 1
    // + 0 + 1 = 2, or 5 for "changed".
    int64_t GetNumberOfPoints(ExprHandleT handle, const IndexVectorT& index) override {
        asked.push_back(index);
        switch (index[0]) {
        case 0:
            return handle == &wide ? 3 : 2;
        case 1:
            return index[1] == 0 ? 3 : 1;
        default:
            if (handle == &changed && index[1] == 1 && index[2] == 0) return 5;
            return index[1] + index[2] + 1;
        }
    }
};

// Only the number of independents matters to the sweep walks; the point counts come from the link.
std::unique_ptr<ExpressInfoC> withIndependents(int n) {
    DexprInfoT in;
    for (int i = 0; i < n; ++i)
        in.indeps.push_back(var("s", QYrealT));
    in.deps = {var("y", QYrealT)};
    return filled(in);
}

TEST(ExpressInfoC, CountSweepBlocksCountsEveryNodeOfTheSweepTree) {
    SweepTreeLinkC link;
    EXPECT_EQ(withIndependents(0)->CountSweepBlocks(link, &link.same), 1);
    EXPECT_EQ(withIndependents(1)->CountSweepBlocks(link, &link.same), 1);
    // With no sweep or just one there is a single block, and the answer must come without any
    // query to the link.
    EXPECT_TRUE(link.asked.empty());
    // Two levels: 2 outer nodes, then 3 + 1 below them.
    EXPECT_EQ(withIndependents(2)->CountSweepBlocks(link, &link.same), 2 + 4);
    // The two-level walk has left its own queries here, which would spoil the count below.
    link.asked.clear();
    // Three levels: 2 + (3 + 1) + (1 + 2 + 3) + 2.
    EXPECT_EQ(withIndependents(3)->CountSweepBlocks(link, &link.same), 14);
    // One query for the outer level, one for each of the 2 outer points and one for each of the 3
    // + 1 middle points.
    ASSERT_EQ(link.asked.size(), 1u + 2u + 4u);
    for (const IndexVectorT& index : link.asked)
        EXPECT_EQ(index.size(), 4u);
    EXPECT_EQ(link.asked[0][0], 0);
    // The walk ends at the inner level below the last outer point. The vector keeps four entries
    // at every level, with the unused ones 0.
    EXPECT_EQ(link.asked.back(), (IndexVectorT{2, 1, 0, 0}));
}

TEST(ExpressInfoC, HasSameSweepShapeComparesEveryNode) {
    SweepTreeLinkC link;
    auto info = withIndependents(3);
    EXPECT_EQ(info->HasSameSweepShape(link, &link.same, &link.same), 1);
    EXPECT_EQ(info->HasSameSweepShape(link, &link.same, &link.changed), 0);
    EXPECT_EQ(info->HasSameSweepShape(link, &link.wide, &link.same), 0);
    // With two independents the inner level is not part of the tree, so the one count that
    // "changed" has different is not seen.
    EXPECT_EQ(withIndependents(2)->HasSameSweepShape(link, &link.same, &link.changed), 1);
    // A single sweep has no blocks to compare: 2 points against 3 still count as the same shape.
    EXPECT_EQ(withIndependents(1)->HasSameSweepShape(link, &link.same, &link.wide), 1);
}

} // namespace
