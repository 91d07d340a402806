// Renamed names in expressions, equations and texts' "@" references: whole names only, all at once, and
// nothing that only looks like a name (numbers, string literals, fields, aliases, running text).
#include "model/pvs_name_renames.h"

#include <gtest/gtest.h>

namespace {

// The entries form a chain: z1 becomes z2 while z2 becomes z3, so applying them one after another
// would wrongly turn z1 into z3.
const PvsRenamesT kRenames = {{"m1", "m2"}, {"z1", "z2"}, {"z2", "z3"}, {"gain", "gain1"}};

TEST(NameRenames, ExpressionsEquationsAndTextReferences) {
    // The three functions share one signature, so one table drives them, but they differ in what
    // they touch. An expression has its free names renamed, also before a dot but not after one.
    // An equation keeps the name left of its =, so "z2 = zin(m1) + z1" becomes "z2 = zin(m2) +
    // z2", and without an = it comes back unchanged. A text changes only where a name directly
    // follows an unescaped @.
    const struct {
        const char* what;
        std::string (*rename)(const std::string&, const PvsRenamesT&);
        const char* text;
        const char* renamed;
    } cases[] = {
        {"a name", pvs_rename_in_expression, "zin(m1)", "zin(m2)"},
        {"all at once, not twice", pvs_rename_in_expression, "z1 + z2", "z2 + z3"},
        {"whole names only", pvs_rename_in_expression, "m10 + xm1 + m1_b + gain_at_1MHz", "m10 + xm1 + m1_b + gain_at_1MHz"},
        {"numbers stay", pvs_rename_in_expression, "marker(v(out), 1e+06) * 2m1", "marker(v(out), 1e+06) * 2m1"},
        {"string literals stay", pvs_rename_in_expression, "f(\"m1\", \"a\\\"m1\", m1)", "f(\"m1\", \"a\\\"m1\", m2)"},
        {"fields and aliases stay", pvs_rename_in_expression, "s.m1 + $m1.x + m1.x", "s.m1 + $m1.x + m2.x"},
        {"the defined name stays", pvs_rename_in_equation, "z2 = zin(m1) + z1", "z2 = zin(m2) + z2"},
        {"an equation without =", pvs_rename_in_equation, "m1 + 1", "m1 + 1"},
        {"references", pvs_rename_text_references, "Z @z1, gain @gain dB", "Z @z2, gain @gain1 dB"},
        {"running text stays", pvs_rename_text_references, "m1 and gain: @m1", "m1 and gain: @m2"},
        {"escaped and numbered stay", pvs_rename_text_references, "\\@m1 @1m1 @ m1", "\\@m1 @1m1 @ m1"},
        {"a reference with a field", pvs_rename_text_references, "@m1.x@z1", "@m2.x@z2"},
        {"nothing to rename", pvs_rename_text_references, "plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rename(c.text, kRenames), c.renamed) << c.what;
    EXPECT_EQ(pvs_rename_in_expression("zin(m1)", {}), "zin(m1)");
}

} // namespace
