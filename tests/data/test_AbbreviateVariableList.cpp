// Variable-name abbreviation: each name becomes the shortest dotted tail that tells it apart from the
// other names, from the reserved names i, v, p and noise and from the dataset object's equations.
#include "TableLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// labels[i] is the text expected for names[i]; the list keeps its order and length.
struct AbbreviationCaseT {
    std::vector<std::string> names;
    std::vector<std::string> labels;
};

class AbbreviateVariableList : public ::testing::TestWithParam<AbbreviationCaseT> {};

TEST_P(AbbreviateVariableList, ShortestDistinguishingTails) {
    TableLinkC link;
    NameTypeListT list;
    for (const std::string& n : GetParam().names)
        list.push_back({StringC(n), 3, 7, StringC("extra")});
    link.AbbreviateVariableList(list);
    std::vector<std::string> labels;
    for (const NameTypePairC& p : list) {
        labels.push_back(p.name.str());
        EXPECT_EQ(p.analysisType, 7) << "other fields stay";
    }
    EXPECT_EQ(labels, GetParam().labels);
}

// A name that is itself the tail of another gets a leading dot: "x" beside "a.x" becomes ".x".
// "top.sub.v" stops at "sub.v" because v is reserved. Equal names cannot be told apart and share
// the short label. An escaped dot is no place to cut, so "a\\.b.c" has no tail "b.c" to offer and
// stays whole once "c" is ambiguous.
INSTANTIATE_TEST_SUITE_P(Cases, AbbreviateVariableList,
                         ::testing::Values(AbbreviationCaseT{{"a.b.x", "c.d.x"}, {"b.x", "d.x"}},
                                           AbbreviationCaseT{{"x", "a.x"}, {".x", "a.x"}},
                                           AbbreviationCaseT{{"top.sub.vout"}, {"vout"}},
                                           AbbreviationCaseT{{"top.sub.v"}, {"sub.v"}},
                                           AbbreviationCaseT{{"X1.S(1,1)", "X2.S(1,1)"},
                                                             {"X1.S(1,1)", "X2.S(1,1)"}},
                                           AbbreviationCaseT{{"X1.S(2,1)"}, {"S(2,1)"}},
                                           AbbreviationCaseT{{"a.q", "a.q"}, {"q", "q"}},
                                           AbbreviationCaseT{{"a\\.b.c", "x.c"}, {"a\\.b.c", "x.c"}}));

TEST(AbbreviateVariableListOwner, EquationNamesAreReserved) {
    PVdssObjC dss(".", "");
    auto* e = new PVexpressC(nullptr, "gain", "1", 0);
    dss.AddExpression(e);
    TableLinkC link;
    // The link takes the reserved equation names from its owner, so this has to come before the
    // abbreviation.
    link.SetOwnerForTest(&dss);
    NameTypeListT list{{StringC("amp.gain"), 3, 0, StringC()}, {StringC("amp.out"), 3, 0, StringC()}};
    link.AbbreviateVariableList(list);
    // The tail "gain" is taken by the equation, so the full name stays; "out" clashes with nothing
    // and is cut as usual.
    EXPECT_EQ(list[0].name, StringC("amp.gain"));
    EXPECT_EQ(list[1].name, StringC("out"));
}

} // namespace
