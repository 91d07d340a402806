// The parse of equation texts that name another equation, alone or defined ("m1 = PVSinternal5"), and
// of the texts beside them that only look so: each part of the result as the whole parser makes it.
#include "expr/ExprParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameParseCaseT {
    const char* text;
    const char* name;   // of the definition, "" for none
    const char* body;   // the text after "name =", or the whole text
    ExprNodeT::KindE kind;
    const char* called; // the tree's name, "" for a tree without one
    int position;       // of the tree in the whole text
    int height;
};

TEST(ExprParse, NamesAloneAndDefinedAsTheParserReadsThem) {
    const NameParseCaseT cases[] = {
        {"PVSinternal5", "", "PVSinternal5", ExprNodeT::NameE, "PVSinternal5", 0, 1},
        {"m1=PVSinternal5", "m1", "PVSinternal5", ExprNodeT::NameE, "PVSinternal5", 3, 1},
        {"  m1 =  PVSdelta1  ", "m1", "  PVSdelta1  ", ExprNodeT::NameE, "PVSdelta1", 8, 1},
        {"m1 = /* a note */ t2", "m1", " /* a note */ t2", ExprNodeT::NameE, "t2", 18, 1},
        // Dotted names, calls, indices, keywords and literals take the whole parser.
        {"m1 = tran.v", "m1", " tran.v", ExprNodeT::NameE, "tran.v", 5, 1},
        {"m1 = f()", "m1", " f()", ExprNodeT::CallE, "f", 5, 1},
        {"m1 = x[0]", "m1", " x[0]", ExprNodeT::IndexE, "", 6, 2},
        {"m1 = TRUE", "m1", " TRUE", ExprNodeT::ConstE, "", 5, 1},
        {"m1 = 2", "m1", " 2", ExprNodeT::ConstE, "", 5, 1},
        {"m1 == m2", "", "m1 == m2", ExprNodeT::BinaryE, "", 3, 2},
        // The same written without blanks, as a registration writes them.
        {"m1=tran.v", "m1", "tran.v", ExprNodeT::NameE, "tran.v", 3, 1},
        {"m1=TRUE", "m1", "TRUE", ExprNodeT::ConstE, "", 3, 1},
        {"m1=m2==m3", "m1", "m2==m3", ExprNodeT::BinaryE, "", 5, 2},
        {"m1==m2", "", "m1==m2", ExprNodeT::BinaryE, "", 2, 2},
    };
    for (const NameParseCaseT& c : cases) {
        const ExprParseT p = ExprParse(c.text);
        ASSERT_TRUE(p.ok && p.tree) << c.text << ": " << p.error;
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.body, c.body) << c.text;
        EXPECT_EQ(p.tree->kind, c.kind) << c.text;
        EXPECT_EQ(p.tree->name, c.called) << c.text;
        EXPECT_EQ(p.tree->position, c.position) << c.text;
        EXPECT_EQ(p.tree->height, c.height) << c.text;
        EXPECT_EQ(p.errorPosition, -1) << c.text;
    }
}

TEST(ExprParse, NameLikeTextsThatDoNotParseAreRefused) {
    for (const char* text : {"m1 =", "m1 = if", "= m2", "m1 = m2 m3", "m1 = m2 =", "m1 = m2 $", "if",
                             "m1=if", "if=m2", "m1=m2=", "m1=2x"}) {
        const ExprParseT p = ExprParse(text);
        EXPECT_FALSE(p.ok) << text;
        EXPECT_FALSE(p.error.empty()) << text;
        EXPECT_GE(p.errorPosition, 0) << text;
    }
}

} // namespace
