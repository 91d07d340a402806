// Font records and the registry's font lists.
#include "DefaultsTestSupport.h"

#include "plotdev/GFontTable.h"

namespace {

using Fonts = DefaultsTest;

TEST_F(Fonts, ListsFollowThePlotDevice) {
    auto r = Build();
    // The expected counts are asked from the plot device, not written as numbers, so the test
    // holds whatever outline fonts the machine has. Stroke fonts have kind 2 and outline fonts
    // kind 1.
    ASSERT_EQ(size_t(gftable_get_number_ascii_fonts()), r->HersheyFonts().size());
    EXPECT_STREQ("hersheyroman", r->HersheyFonts().front().Name().c_str());
    int outline = 0;
    gttfont_getFontList(&outline);
    EXPECT_EQ(gftable_get_number_ascii_fonts() + outline, r->FontCount());
    for (const PVfontT& f : r->HersheyFonts())
        EXPECT_EQ(2, f.Kind()) << f.Name().c_str();
    for (const PVfontT& f : r->TrueTypeFonts())
        EXPECT_EQ(1, f.Kind()) << f.Name().c_str();
}

TEST_F(Fonts, FindFallsBackToTheFirstStrokeFont) {
    auto r = Build();
    PVfontT out;
    r->FindFont(out, "no such font");
    EXPECT_STREQ("hersheyroman", out.Name().c_str());
    // The fall-back shares the table of the first stroke record and does not load the font again.
    EXPECT_EQ(r->HersheyFonts().front().Table(), out.Table());
    r->FindFont(out, "hersheyscript");
    EXPECT_STREQ("hersheyscript", out.Name().c_str());
    EXPECT_EQ(2, out.Kind());
    EXPECT_EQ(out.Table(), r->FindFontTable("hersheyscript"));
    EXPECT_EQ(r->HersheyFonts().front().Table(), r->FindFontTable(""));
}

TEST_F(Fonts, GetFontUsesTheDefaultFontName) {
    auto r = Build({{"PVS_DEFAULT_FONT", "hersheygothic"}});
    PVfontT out;
    EXPECT_STREQ("hersheygothic", r->GetFont(out).Name().c_str());
    // GetFont looks the name up on each call, so a changed default takes effect without rebuilding
    // the registry.
    r->Set("DefaultFontName", PVvalT::InitString("hersheyroman"));
    EXPECT_STREQ("hersheyroman", r->GetFont(out).Name().c_str());
    EXPECT_EQ(2, out.Kind());
    r->Set("DefaultFontName", PVvalT::InitChars("hersheytimes"));
    EXPECT_STREQ("hersheytimes", r->GetFont(out).Name().c_str());
    // A name that is no text names no font.
    r->Set("DefaultFontName", PVvalT::InitInt(3));
    EXPECT_STREQ("hersheyroman", r->GetFont(out).Name().c_str());
}

TEST_F(Fonts, OutlineRecordsComeBeforeStrokeRecordsOfTheSameName) {
    PVfontListsT lists;
    // Both lists hold a record named "shared" with a table of its own. Comparing the table
    // pointers is what tells which list answered, since the names are equal.
    lists.hershey.emplace_back("shared", PVfontT::HersheyE);
    lists.hershey.emplace_back("hersheyroman", PVfontT::HersheyE);
    lists.trueType.emplace_back("shared", PVfontT::TrueTypeE);
    PVfontT found = lists.Find("shared");
    EXPECT_EQ(lists.trueType.front().Table(), found.Table());
    EXPECT_NE(lists.hershey.front().Table(), found.Table());
    // Without a stroke table there is no fall-back: an empty record.
    PVfontListsT empty;
    PVfontT none = empty.Find("anything");
    EXPECT_TRUE(none.Name().IsEmpty());
    EXPECT_EQ(nullptr, none.Table());
    EXPECT_EQ(0, none.Kind());
}

TEST_F(Fonts, CopiesShareTheTableAndOutliveTheRegistry) {
    // Declared outside the block so that it outlives the registry from which its table came.
    PVfontT kept;
    {
        auto r = Build();
        PVfontT a;
        r->FindFont(a, "hersheyscript");
        auto copy = std::make_unique<PVfontT>(a);
        EXPECT_TRUE(*copy == a);
        EXPECT_EQ(copy->Table(), a.Table());
        // Destroying one copy must leave the table to the others; a is still assigned from
        // afterwards.
        copy.reset();
        kept = a;
    }
    ASSERT_NE(nullptr, kept.Table());
    // The table's kind() is not the record's Kind(): FindFont gives this same font a Kind() of 2,
    // so the two numbers can't be exchanged.
    EXPECT_EQ(0, kept.Table()->kind());
    EXPECT_STREQ("hersheyscript", kept.Table()->name().c_str());
    EXPECT_TRUE(PVfontT("x", 0) != kept);
    // A font that does not load is an empty table of kind 0.
    EXPECT_EQ(0, PVfontT("no such table", PVfontT::HersheyE).Kind());
}

} // namespace
