// The dataset object: the default dataset of a new document and its predefined expressions, unique
// equation names, the sorted equations, external datasets, the alias script block and its way back,
// and the link's disconnection and reconnection.
#include "DefaultsScopeT.h"
#include "TableLinkC.h"

#include "data/DataHooksT.h"
#include "data/DatasetLinkChoice.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/pvsZslIdType.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A document folder whose data folder holds datasets of one variable each.
struct DocumentFolderT {
    // The folder is deleted together with this object, so it must be declared before the dataset
    // object that reads from it.
    QTemporaryDir dir;
    std::string Path() const { return dir.path().toStdString(); }
    // This has to return void, since the ASSERT macros leave a function with a plain return. A
    // failure ends only this helper, and the calling test runs on.
    void AddDataset(const std::string& name) const {
        std::string error;
        std::filesystem::create_directories(Path() + "/data");
        // The data manager lives only in this function, so the writer is gone before a test opens
        // the dataset.
        auto dm = QYdataManager::dm_new(QYdatasetKind, Path() + "/data/" + name + ".ds",
                                        {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        const double t[] = {1, 2}, v[] = {3, 4};
        QYvarBuilderC* b = dm->dm_add_var("v", {{"t", QYrealT, 0, {}}}, {{"v", QYrealT, 0, {}}}, {}, error);
        ASSERT_TRUE(b) << error;
        b->AppendIndep(0, t, 2), b->AppendDep(0, v, 2);
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
};

// An object that has no expressions yet returns a null list, which reads here as no names.
std::vector<std::string> namesOf(const PVdssObjC& dss) {
    std::vector<std::string> out;
    if (dss.GetExpressions())
        for (const PVexpressC* e : *dss.GetExpressions())
            out.push_back(e->Name().str());
    return out;
}

// A table link whose texts all evaluate: equations of any name can be made on it.
struct AnyLinkT {
    // The folder and the dataset name are ignored. The two texts that get results are the "1" used
    // by Add and the pair of quotes that a newly made predefined expression has as its text. Other
    // texts are left without a result, which the expression list test uses for its broken
    // equation.
    static std::unique_ptr<DSScommC> Make(const StringC&, const StringC&) {
        auto link = std::make_unique<TableLinkC>();
        link->results["1"] = TableLinkC::Sweep({1});
        link->results["\"\""] = TableLinkC::Sweep({1});
        return link;
    }
};

class DatasetObjectTest : public ::testing::Test {
protected:
    // The link maker is global and is used when a dataset object creates its link, so it has to be
    // set before the test body builds one. The destructor puts the default back for the tests that
    // need real links.
    DatasetObjectTest() { SetServerLinkMaker(AnyLinkT::Make); }
    ~DatasetObjectTest() override { SetServerLinkMaker(nullptr); }

    // The equation is made on the object's current link and activated before it is added. The
    // returned pointer is for looking at the equation only; the tests do not delete it.
    PVexpressC* Add(PVdssObjC& dss, const char* name) {
        auto* e = new PVexpressC(dss.GetLink(), name, "1", 0);
        e->Activate();
        dss.AddExpression(e);
        return e;
    }
};

// This test does not use the fixture, so the link is the default one and reads real files. The
// expression engine therefore has to be initialized here.
TEST(PVdssObjCDocument, ANewDocumentTakesTheFirstDatasetAndDescribesIt) {
    aexpr_initialize();
    const DefaultsScopeT defaults({{"DssTransferMode", 1}});
    DocumentFolderT folder;
    // The datasets are added in reverse order, and the expected default is taken from the link's
    // own list below. The test depends on "the first listed", not on a certain order.
    folder.AddDataset("b");
    folder.AddDataset("a");
    // An empty dataset name lets the object choose. The path is that of the document; the datasets
    // are looked up in its "data" subfolder.
    PVdssObjC dss(StringC(folder.Path()), "");
    ASSERT_NE(dss.GetLink(), nullptr);
    AvalPtrT listed = dss.GetLink()->GetDatasetList(StringC(folder.Path() + "/data"));
    ASSERT_EQ(aval_list_length(listed.get()), 2);
    EXPECT_EQ(dss.DefaultDataset(), StringC(aval_string_data(aval_nth_list(listed.get(), 0))));
    EXPECT_EQ(dss.DefaultDatasetPath(), StringC(folder.Path() + "/data"));
    EXPECT_TRUE(dss.IsDefaultDatasetSet());
    const std::vector<std::string> predefined = {"Default_Dataset_Modified_Date",
                                                 "Default_Dataset_Modified_Time", "Default_Dataset_Name",
                                                 "Default_Dataset_Path", "Default_Dataset_Size"};
    EXPECT_EQ(namesOf(dss), predefined);
    PVexpressC* name = dss.PreDefinedExpression("Default_Dataset_Name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->HasFlag(PVexpressC::kPreDefinedFlag));
    // The text is an expression, so the name appears as a string literal with its quotes. For a
    // dataset a, the text is "a" including the quotes.
    EXPECT_EQ(name->Text(), StringC("\"" + dss.DefaultDataset().str() + "\""));
    EXPECT_EQ(name->ValidateHandle(), 1) << name->ErrorMessage().str();
    EXPECT_NE(dss.PreDefinedExpression("Default_Dataset_Size")->Text(), StringC("\"Not Set\""));
    PVvalT out;
    // This query only looks: an unknown name gives 0 and leaves nothing behind, as the next line
    // confirms. The plain "PreDefinedExpression" query makes the expression if it does not exist.
    EXPECT_EQ(dss.Get("PreDefinedExpressionNoBuild", out, PVvalT::InitChars("nothing")), 0);
    EXPECT_EQ(dss.PreDefinedExpression("nothing"), nullptr);
}

TEST_F(DatasetObjectTest, MonitoringKeepsAListedNameOrTakesTheFirst) {
    DataHooksT hooks;
    // Being static, the counter can be used in the lambda without a capture. It also keeps its
    // value between runs, hence the reset to 0.
    static int refreshed;
    refreshed = 0;
    hooks.displayDefaultDatasetList = [](PVbaseC*) { ++refreshed; };
    DataHooksT::Install(hooks);
    const DefaultsScopeT defaults({{"DssTransferMode", 2}});
    PVdssObjC dss(".", "Large");
    EXPECT_EQ(dss.DefaultDataset(), StringC("Large"));
    // A name that is not in the link's list is not kept; the first listed one takes its place.
    dss.Set("DefaultDataset", PVvalT::InitChars("Missing"));
    EXPECT_EQ(dss.DefaultDataset(), StringC("Small")) << "the first listed";
    PVexpressC* before = dss.PreDefinedExpression("Default_Dataset_Name");
    const StringC text = before->Text();
    const int seen = refreshed;
    // Setting the name that is already current must not rebuild the predefined expressions: the
    // pointer taken before has to stay the current one. The hook still runs exactly once.
    dss.Set("DefaultDataset", PVvalT::InitChars("Small"));
    EXPECT_EQ(dss.PreDefinedExpression("Default_Dataset_Name"), before);
    EXPECT_EQ(refreshed, seen + 1) << "the windows' lists are refreshed all the same";
    // The hooks are global, so empty ones are installed to keep later tests from calling this
    // counter.
    DataHooksT::Install(DataHooksT());
}

TEST_F(DatasetObjectTest, ADirectoryWithoutDatasetsKeepsTheObjectUnset) {
    // This undoes the fixture's maker, because the table link would list datasets for any folder.
    SetServerLinkMaker(nullptr);
    PVdssObjC dss("/nowhere", "");
    // "dataset" is the name the object carries while no dataset is set, so callers have to ask
    // IsDefaultDatasetSet and not test for an empty name. The predefined expressions are not made
    // either, which leaves the list null.
    EXPECT_EQ(dss.DefaultDataset(), StringC("dataset"));
    EXPECT_FALSE(dss.IsDefaultDatasetSet());
    EXPECT_EQ(dss.GetExpressions(), nullptr);
}

// The names in "taken" become equations before the question is asked.
struct UniqueCaseT {
    const char* text;
    std::vector<const char*> taken;
    const char* expected;
};

class DatasetObjectUnique : public DatasetObjectTest, public ::testing::WithParamInterface<UniqueCaseT> {};

TEST_P(DatasetObjectUnique, MakesAFreeValidName) {
    PVdssObjC dss(".", "");
    for (const char* name : GetParam().taken)
        Add(dss, name);
    EXPECT_EQ(dss.MakeUniqueExpressionName(GetParam().text), StringC(GetParam().expected));
}

// Characters that a name cannot have are dropped, and so are digits at its start: "2°C-x" gives
// "Cx". If nothing is left, the name is "X". Letters outside ASCII stay. A taken name counts on
// from its trailing number, "a21" to "a22", or gets a 1. The 22 digits of the long case exceed a
// 64-bit integer, so they stay part of the base and a 1 is appended. The last case shows that
// numbers are compared as numbers: after b10 comes b11.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetObjectUnique,
    ::testing::Values(
        UniqueCaseT{"!!", {}, "X"}, UniqueCaseT{"", {}, "X"}, UniqueCaseT{"1ab cdef", {}, "abcdef"},
        UniqueCaseT{"!!", {"X"}, "X1"}, UniqueCaseT{"X", {"X", "X1", "X2"}, "X3"},
        UniqueCaseT{"a21", {"a21"}, "a22"}, UniqueCaseT{"été", {}, "été"}, UniqueCaseT{"2°C-x", {}, "Cx"},
        UniqueCaseT{"été", {"été"}, "été1"}, UniqueCaseT{"_9", {}, "_9"}, UniqueCaseT{"a_b", {"a_b"}, "a_b1"},
        UniqueCaseT{"a_b c", {}, "a_bc"},
        UniqueCaseT{"a1234567890123456789012", {"a1234567890123456789012"}, "a12345678901234567890121"},
        UniqueCaseT{"b", {"b", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10"}, "b11"}));

// Asked again and again for one base, as a document making many markers asks: each answer is the lowest
// free number however the equations came and went in between.
TEST_F(DatasetObjectTest, RepeatedUniqueNamesFollowTheEquationsThatComeAndGo) {
    PVdssObjC dss(".", "");
    for (const char* name : {"m", "m1", "m2", "m3"})
        Add(dss, name);
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m4"));
    // Asking does not reserve a name. Only adding an equation takes it, so a caller that needs two
    // names must add the first before asking again.
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m4")) << "an answer not taken is given again";
    Add(dss, "m4");
    Add(dss, "m5");
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m6"));
    // The digits are taken off and counting starts after them: m3, m4 and m5 are taken, so m6 is
    // next. The free numbers below 2 would not be considered.
    EXPECT_EQ(dss.MakeUniqueExpressionName("m2"), StringC("m6")) << "a base with digits counts on from them";
    // This opens a gap below the highest number. An object that remembers where its last search
    // ended has to forget that when an equation goes, or it would answer m6 here.
    EXPECT_TRUE(dss.RemoveExpression(dss.FindExpression("m2")));
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m2")) << "a removed equation's name is free again";
    Add(dss, "m2");
    // The name changes on the equation itself and not through a call on the dataset object, yet
    // the next answer must already take it into account.
    dss.FindExpression("m1")->SetName("renamed");
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m1")) << "so is a renamed one's";
    Add(dss, "m1");
    // The result says that something was deleted; it is not a count. The equations m and m1 to m5
    // all go, while "renamed" does not start with the prefix and stays.
    EXPECT_EQ(dss.DeleteExpressionsWithPrefix("m"), 1);
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m"));
    Add(dss, "m");
    EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m1")) << "and so are those deleted by prefix";
}

// Names the server uses (its variables) are no free names, though no equation has them: the first
// candidate past the equations' names is asked about them too, and so is every later one.
TEST(DatasetObjectUniqueNames, NamesTheServerUsesAreSkipped) {
    // A class defined inside a function cannot use the function's ordinary local variables, so the
    // set is static. The test can then change it while the link is in use.
    static std::set<std::string> used;
    struct UsedNamesLinkC : TableLinkC {
        bool IsUsedExpression(const StringC& text) override { return used.count(text.str()) > 0; }
    };
    // The maker must be set before the dataset object is built, as the object asks for its link
    // then. This test stands outside the fixture and so also has to clear the maker itself at the
    // end.
    SetServerLinkMaker([](const StringC&, const StringC&) -> std::unique_ptr<DSScommC> {
        auto link = std::make_unique<UsedNamesLinkC>();
        link->results["1"] = TableLinkC::Sweep({1});
        link->results["\"\""] = TableLinkC::Sweep({1});
        return link;
    });
    {
        // The inner block ends the dataset object, and with it the use of the link, before the
        // maker is cleared.
        PVdssObjC dss(".", "");
        for (const char* name : {"m", "m1", "m2"}) {
            auto* e = new PVexpressC(dss.GetLink(), name, "1", 0);
            e->Activate();
            dss.AddExpression(e);
        }
        // The equations take m to m2 and the server takes m3 and m4, so the search has to pass
        // both kinds of names to reach m5.
        used = {"m3", "m4"};
        EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m5"));
        // m3 is free again without any change to the equations. The server's names therefore have
        // to be asked for anew each time and cannot be remembered from the last search.
        used = {"m4"};
        EXPECT_EQ(dss.MakeUniqueExpressionName("m"), StringC("m3"));
        used = {"m3"};
        EXPECT_EQ(dss.MakeUniqueExpressionName("m2"), StringC("m4")) << "a base with digits counts on from them";
        // The set outlives the test, so it is emptied for a repeated run.
        used.clear();
    }
    SetServerLinkMaker(nullptr);
}

// The names are added out of order, so each insertion has to find its place. The order is that of
// the character codes, where the underscore comes before the lower-case letters. Finding an
// equation by name is checked for every entry, at both ends as well as in the middle.
TEST_F(DatasetObjectTest, EquationsStaySortedAndAreFoundByName) {
    PVdssObjC dss(".", "");
    for (const char* name : {"m", "c", "x", "a", "q", "_Opt2", "b", "_Opt1", "z", "k", "e", "_Opz"})
        Add(dss, name);
    const std::vector<std::string> sorted = {"_Opt1", "_Opt2", "_Opz", "a", "b", "c",
                                             "e",     "k",     "m",    "q", "x", "z"};
    EXPECT_EQ(namesOf(dss), sorted);
    for (const std::string& n : sorted)
        ASSERT_NE(dss.FindExpression(StringC(n)), nullptr) << n;
    EXPECT_EQ(dss.FindExpression("y"), nullptr);
    EXPECT_EQ(dss.IsUniqueExpressionName("q"), 0);
    // Both "_Opt1" and "_Opt2" go in one call. "_Opz" shares only the first three characters and
    // must stay.
    EXPECT_EQ(dss.DeleteExpressionsWithPrefix("_Opt"), 1);
    EXPECT_EQ(namesOf(dss), (std::vector<std::string>{"_Opz", "a", "b", "c", "e", "k", "m", "q", "x", "z"}));
    PVexpressC* c = dss.FindExpression("c");
    // After the removal the pointer is not used again; the check goes by name.
    EXPECT_TRUE(dss.RemoveExpression(c));
    EXPECT_EQ(dss.FindExpression("c"), nullptr);
}

TEST_F(DatasetObjectTest, ExternalDatasetsSplitAtTheLastSeparator) {
    PVdssObjC dss(".", "");
    PVvalT out;
    ASSERT_EQ(dss.Get("ExternalDatasetList", out), 1);
    // An empty list is still a successful query: the result is 1 with a null value, so callers
    // have to test the value before taking a list from it.
    EXPECT_TRUE(out.IsNull());
    // The path mixes both kinds of separator. The split has to come at the backslash because it is
    // the last one, and the folder part keeps it.
    dss.Set("AddExternalDataset", PVvalT::InitChars("C:/runs\\amp.ds"));
    ASSERT_EQ(dss.Get("ExternalDatasetList", out), 1);
    const PVvalT::ListT* lists = out.GetList();
    // The answer is two parallel lists, the folders and the file names, where the same position
    // belongs to the same dataset.
    ASSERT_TRUE(lists && lists->size() == 2);
    ASSERT_EQ((*lists)[0]->GetList()->size(), 1u);
    EXPECT_EQ((*(*lists)[0]->GetList())[0]->AsString(), StringC("C:/runs\\"));
    EXPECT_EQ((*(*lists)[1]->GetList())[0]->AsString(), StringC("amp.ds"));
}

TEST_F(DatasetObjectTest, DisconnectedEquationsComeBackWithTheNewLink) {
    PVdssObjC dss(".", "");
    PVexpressC* e = Add(dss, "a");
    IterIdC alias;
    // The alias is there so that the disconnection and reconnection also run with an alias
    // present.
    ASSERT_EQ(dss.GetNew("DatasetAlias", alias, PVvalT::InitChars("al")), 1);
    // After this the equation stays in the dataset object but has no link, so it cannot validate.
    // It must not keep a pointer to the link that was dropped.
    dss.Set("DatasetDisconnect", PVvalT::Null());
    EXPECT_EQ(dss.GetLink(), nullptr);
    EXPECT_EQ(e->Link(), nullptr);
    EXPECT_EQ(e->ValidateHandle(), 0);
    dss.Set("DatasetReconnect", PVvalT::Null());
    ASSERT_NE(dss.GetLink(), nullptr);
    // The equation has to be given the new link and then get a valid handle from it, without being
    // made again.
    EXPECT_EQ(e->Link(), dss.GetLink());
    EXPECT_EQ(e->ValidateHandle(), 1);
}

// Equations and aliases hold the link by pointer: a replaced link must take them along, or they give
// their handles back to a deleted link when they go.
TEST_F(DatasetObjectTest, ReplacingTheLinkMovesEquationsAndAliasesToTheNewOne) {
    // The object is held by pointer so that the test can destroy it at a chosen point, the reset
    // at the end. That is when equations and aliases give their handles back to the link they
    // hold.
    auto dss = std::make_unique<PVdssObjC>(".", "");
    PVexpressC* e = Add(*dss, "a");
    IterIdC alias;
    ASSERT_EQ(dss->GetNew("DatasetAlias", alias, PVvalT::InitChars("al")), 1);
    // This is kept only to compare addresses. The old link may be gone once the new one is made,
    // so the pointer must not be followed.
    const DSScommC* old = dss->GetLink();
    dss->CreateDatasetLink(".", "");
    ASSERT_NE(dss->GetLink(), nullptr);
    EXPECT_NE(dss->GetLink(), old);
    EXPECT_EQ(e->Link(), dss->GetLink());
    EXPECT_EQ(e->ValidateHandle(), 1);
    ASSERT_NE(dss->GetExpressions(), nullptr);
    // The loop covers all the expressions in the list, not just the one added above.
    for (const PVexpressC* x : *dss->GetExpressions()) {
        EXPECT_EQ(x->Link(), dss->GetLink()) << x->Name().str();
    }
    // An alias is itself an expression object, reached through its handle, so it holds a link
    // pointer that has to move as well.
    auto* held = dynamic_cast<PVexpressC*>(alias.GetObject());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Link(), dss->GetLink());
    dss.reset();
}

// Script functions enough to run an alias block: get_new, get_first, get_next and set on handles, and
// dss() for the dataset object under test.
PVdssObjC* gScriptDss = nullptr;

// An iterator that stands on nothing becomes a null value, so a script sees a failed lookup or the
// end of a walk as null.
AvalT* handleOn(const IterIdC& it) {
    return it.IsValid() ? pvs_make_zsl_id_value(it) : nullptr;
}

// The handle has the dataset object both as owner and as object, so the other functions can call
// it through either. It takes the object from the global, which has to be set before a script
// runs.
AvalT* scriptDss() {
    IterIdC h;
    h.Place(gScriptDss, gScriptDss, IterIdC::KindAssociationE, "Self", nullptr);
    return pvs_make_zsl_id_value(h);
}

// A parameter that is not a string reads as empty instead of passing a null pointer on.
StringC textOf(int i) {
    const char* t = aval_string_data(arun_peek_parm(i));
    return StringC(t ? t : "");
}

// Parameter 0 is the handle to create on and parameter 1 the relation; the rest go into one list.
// For the alias block that list is the name and the file, in the same order that GetNew gets when
// called directly.
AvalT* scriptGetNew() {
    IterIdC it;
    PVvalT::ListT items;
    for (int i = 2; i < arun_num_parm(); ++i)
        items.push_back(new PVvalT(PVvalT::InitString(textOf(i))));
    PVvalT args;
    args.SetList(items);
    pvsZslHandleIter(arun_peek_parm(0))->GetObject()->GetNew(textOf(1), it, args, PVvalT::Null());
    return handleOn(it);
}

AvalT* scriptGetFirst() {
    IterIdC it;
    pvsZslHandleIter(arun_peek_parm(0))->GetObject()->GetFirst(textOf(1), it);
    return handleOn(it);
}

// The step is made on a copy, so the handle that the script passed in stays where it was. The
// iterator is moved by the object that issued it.
AvalT* scriptGetNext() {
    IterIdC it(*pvsZslHandleIter(arun_peek_parm(0)));
    it.Issuer()->GetNext(it);
    return handleOn(it);
}

// The set goes to the owner of the handle together with the handle, which tells the owner which of
// its aliases is meant.
AvalT* scriptSet() {
    IterIdC* it = pvsZslHandleIter(arun_peek_parm(0));
    it->GetOwner()->SetIter(textOf(1), PVvalT::InitString(textOf(2)), *it, PVvalT::Null());
    return nullptr;
}

// The operation in the context selects the form of the block. "dssId" is the name of the script
// variable that the block will use for the dataset object. The argument holds only a pointer to
// the context, so the context has to live until Get returns.
std::string aliasBlock(PVdssObjC& dss, int32_t mode) {
    CallContextT context;
    context.operation = mode;
    PVvalT arg = PVvalT::InitChars("dssId");
    arg.SetContext(&context);
    PVvalT out;
    EXPECT_EQ(dss.Get("Snapshot", out, arg), 1);
    return out.AsString().str();
}

// The name and the file are asked from the dataset object with the iterator. The pairs come in the
// order of the walk, which the comparisons below depend on.
std::vector<std::pair<std::string, std::string>> aliasesOf(PVdssObjC& dss) {
    std::vector<std::pair<std::string, std::string>> out;
    IterIdC it;
    for (int ok = dss.GetFirst("DatasetAlias", it); ok && it.IsValid(); ok = dss.GetNext(it)) {
        PVvalT name, file;
        dss.GetIter("DatasetAliasName", name, it, PVvalT::Null());
        dss.GetIter("DatasetAliasFile", file, it, PVvalT::Null());
        out.emplace_back(name.AsString().str(), file.AsString().str());
    }
    return out;
}

TEST_F(DatasetObjectTest, TheAliasBlockRunsBackIntoTheSameAliases) {
    // The natives carry the names that the block calls, and the vocabulary is found by its own
    // name when the scripts are run below.
    AvocC* vocabulary = avoc_create("DSSTEST");
    avoc_define_native(vocabulary, "dss", scriptDss);
    avoc_define_native(vocabulary, "get_new", scriptGetNew);
    avoc_define_native(vocabulary, "get_first", scriptGetFirst);
    avoc_define_native(vocabulary, "get_next", scriptGetNext);
    avoc_define_native(vocabulary, "set", scriptSet);

    PVdssObjC dss(".", "");
    IterIdC it;
    PVvalT::ListT first = {new PVvalT(PVvalT::InitChars("amp")),
                           new PVvalT(PVvalT::InitChars("/runs/amp.ds"))};
    // The quote inside this name must be escaped in the written script, or the string would end
    // early and the script could not run.
    PVvalT::ListT second = {new PVvalT(PVvalT::InitChars("q\"x")), new PVvalT(PVvalT::InitChars("/r/b.ds"))};
    PVvalT a, b;
    a.SetList(first);
    b.SetList(second);
    ASSERT_EQ(dss.GetNew("DatasetAlias", it, a), 1);
    ASSERT_EQ(dss.GetNew("DatasetAlias", it, b), 1);
    const std::vector<std::pair<std::string, std::string>> expected = {{"amp", "/runs/amp.ds"},
                                                                       {"q\"x", "/r/b.ds"}};
    EXPECT_EQ(aliasesOf(dss), expected);

    // The save form creates each alias anew, so it suits an object that has none yet.
    const std::string saved = aliasBlock(dss, PVgocC::ModeSaveE);
    EXPECT_EQ(saved, "// DatasetAlias\n\tdecl aliasId;\n"
                     "\taliasId = get_new(dssId, \"DatasetAlias\", \"amp\", \"/runs/amp.ds\");\n"
                     "\taliasId = get_new(dssId, \"DatasetAlias\", \"q\\\"x\", \"/r/b.ds\");\n");
    // The other form creates nothing: it walks the existing aliases and sets their files. It goes
    // by position, so the object must hold the same aliases in the same order as when the block
    // was written.
    const std::string undo = aliasBlock(dss, 0);
    EXPECT_EQ(
        undo,
        "// DatasetAlias\n\tdecl aliasId;\n"
        "\taliasId = get_first(dssId, \"DatasetAlias\");\n\tset(aliasId, \"Value\", \"/runs/amp.ds\");\n"
        "\taliasId = get_next(aliasId);\n\tset(aliasId, \"Value\", \"/r/b.ds\");\n");

    PVdssObjC copy(".", "");
    gScriptDss = &copy;
    // The block uses dssId without declaring it, so the script in front of it has to declare and
    // set it.
    ASSERT_TRUE(autil_perform("DSSTEST", ("decl dssId; dssId = dss();\n" + saved).c_str()));
    EXPECT_EQ(aliasesOf(copy), expected);
    // The block of the other modes gives existing aliases their files back.
    IterIdC walk;
    copy.GetFirst("DatasetAlias", walk);
    // One file is changed so that the second script has something to put back; without this the
    // last comparison would hold even if the script did nothing.
    copy.SetIter("DatasetAliasFile", PVvalT::InitChars("/elsewhere.ds"), walk, PVvalT::Null());
    ASSERT_TRUE(autil_perform("DSSTEST", ("decl dssId; dssId = dss();\n" + undo).c_str()));
    EXPECT_EQ(aliasesOf(copy), expected);
    // "copy" ends with this test, and the global must not go on pointing to it.
    gScriptDss = nullptr;

    PVdssObjC none(".", "");
    // Without aliases the text is entirely empty, with no heading and no declaration.
    EXPECT_EQ(aliasBlock(none, PVgocC::ModeSaveE), "");
}

TEST_F(DatasetObjectTest, DeletingAnAliasThroughItsHandleRemovesIt) {
    PVdssObjC dss(".", "");
    IterIdC it;
    ASSERT_EQ(dss.GetNew("DatasetAlias", it, PVvalT::InitChars("gone")), 1);
    ASSERT_EQ(aliasesOf(dss).size(), 1u);
    // The call is given an int64_t that lives until the end of the statement; its value is not
    // looked at. The result 0 means that the name is taken.
    EXPECT_EQ(dss.CheckUniqueExpressionName("gone", *std::make_unique<int64_t>(0)), 0)
        << "an alias has the name";
    // "Delete" acts on the alias under the iterator, not on the dataset object. The iterator is
    // not used afterwards.
    EXPECT_EQ(dss.SetIter("Delete", PVvalT::Null(), it, PVvalT::Null()), 1);
    EXPECT_TRUE(aliasesOf(dss).empty());
}

} // namespace

namespace {

TEST_F(DatasetObjectTest, RelationsWalkTheEquationsAndThePredefinedOnes) {
    PVdssObjC dss(".", "");
    Add(dss, "b");
    Add(dss, "a");
    PVvalT made;
    // Asking for a predefined expression that does not exist makes it, with an empty string
    // literal as its text. That is one of the two texts for which the table link has a result.
    ASSERT_EQ(dss.Get("PreDefinedExpression", made, PVvalT::InitChars("Default_X")), 1);
    auto* predefined = static_cast<PVexpressC*>(made.GetPointer());
    ASSERT_NE(predefined, nullptr);
    EXPECT_EQ(predefined->Text(), StringC("\"\""));
    // The loop stops when a call fails or when the iterator stands on nothing, so an empty
    // relation gives an empty list.
    auto walk = [&dss](const char* relation) {
        std::vector<std::string> names;
        IterIdC it;
        for (int ok = dss.GetFirst(relation, it); ok && it.IsValid(); ok = dss.GetNext(it))
            names.push_back(it.GetObject()->Name().str());
        return names;
    };
    // A predefined expression belongs to both relations. It comes first here because the list is
    // sorted by name and capitals come before lower-case letters.
    EXPECT_EQ(walk("Expression"), (std::vector<std::string>{"Default_X", "a", "b"}));
    EXPECT_EQ(walk("PreDefinedExpression"), (std::vector<std::string>{"Default_X"}));
    IterIdC on;
    // The iterator can be put straight on a known equation, and the walk goes on from there.
    ASSERT_EQ(dss.GetIterOn(on, "Expression", dss.FindExpression("b")), 1);
    EXPECT_EQ(dss.GetNext(on), 0) << "b is the last";
}

TEST_F(DatasetObjectTest, TheExpressionListNamesUserEquationsWithTheirTypes) {
    PVdssObjC dss(".", "");
    Add(dss, "shown")->SetUsageKind(1);
    // This equation gets no usage kind and must be missing from the list, which is why two names
    // are expected from three equations.
    Add(dss, "internal");
    // The table link has no result for this text, so the equation cannot validate. It must still
    // be listed, or the user could not find it to correct it.
    auto* bad = new PVexpressC(dss.GetLink(), "broken", "no such thing", 0);
    bad->Activate();
    bad->SetUsageKind(1);
    dss.AddExpression(bad);
    PVvalT out;
    ASSERT_EQ(dss.Get("ExpressionList", out), 1);
    const PVvalT::ListT& lists = *out.GetList();
    ASSERT_EQ(lists[0]->GetList()->size(), 2u);
    EXPECT_EQ((*lists[0]->GetList())[0]->AsString(), StringC("broken"));
    EXPECT_EQ((*lists[1]->GetList())[0]->AsInt(), 3) << "an equation that does not validate";
    EXPECT_EQ((*lists[0]->GetList())[1]->AsString(), StringC("shown"));
    // The valid equation reports 3 as well, so this number alone does not tell a broken equation
    // from a good one.
    EXPECT_EQ((*lists[1]->GetList())[1]->AsInt(), 3);
    PVvalT unique;
    // Aliases share their names with the equations: "shown" is no alias, yet it is not free. The
    // proposed name follows the same counting as for equations.
    EXPECT_EQ(dss.Get("IsUniqueAliasName", unique, PVvalT::InitChars("shown")), 0);
    EXPECT_EQ(dss.Get("GetUniqueAliasName", unique, PVvalT::InitChars("shown")), 1);
    EXPECT_EQ(unique.AsString(), StringC("shown1"));
}

TEST(PVdssObjCDocument, TheDataTypesOfADatasetAreItsAnalyses) {
    aexpr_initialize();
    const DefaultsScopeT defaults({{"DssTransferMode", 1}});
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::filesystem::create_directories(folder + "/data");
    std::string error;
    auto dm =
        QYdataManager::dm_new(QYdatasetKind, folder + "/data/ac.ds", {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    // The scan reads the dataset's sweeps: variables of an independent alone.
    const double f[] = {1, 2};
    for (const char* name : {".AC.freq", ".AC.temp"}) {
        // Each variable has one independent and no dependents. Both names have AC between their
        // dots, so the two sweeps must give that analysis once only.
        QYvarBuilderC* b = dm->dm_add_var(name, {{name, QYrealT, 0, {}}}, {}, {}, error);
        ASSERT_TRUE(b) << error;
        b->AppendIndep(0, f, 2);
    }
    ASSERT_TRUE(dm->dm_commit(error)) << error;
    // The writer is closed before the dataset object opens the folder, so the scan reads the
    // committed file.
    dm.reset();
    PVdssObjC dss(StringC(folder), "");
    // The dataset's name is the file name without its ".ds" ending.
    ASSERT_EQ(dss.DefaultDataset(), StringC("ac"));
    // The refresh is requested first, and the data types are asked for after it.
    dss.Set("DatasetNeedsRefresh", PVvalT::Null());
    PVvalT types;
    ASSERT_EQ(dss.Get("DatasetDataTypes", types), 1);
    // The blank comes before the name, even for the first one.
    EXPECT_EQ(types.AsString(), StringC(" AC"));
}

} // namespace

namespace {

// A graphic object inside a document: it reaches the document's dataset object.
class InDocumentC : public PVgocC {
public:
    // The pointer is only borrowed, so the dataset object has to outlive this one.
    explicit InDocumentC(PVdssObjC* dss) : dss_(dss) {}
    PVdssObjC* GetDatasetObject() const override { return dss_; }

private:
    PVdssObjC* dss_;
};

TEST_F(DatasetObjectTest, InitNewExpressionRegistersOnTheDocumentsLink) {
    PVdssObjC dss(".", "");
    // The cast holds because the fixture's maker creates table links. It gives access to the
    // handles that the link has handed out.
    auto* link = static_cast<TableLinkC*>(dss.GetLink());
    InDocumentC go(&dss);
    // This link is declared outside the inner block, so it is still there when the expression
    // gives its first handle back.
    TableLinkC other;
    {
        PVexpressC e(&other, "old", "1", 0);
        IterIdC h;
        h.Place(&go, &go, IterIdC::KindAssociationE, "Self", nullptr);
        // The list holds a handle on the object in the document, a name and the text. The handle
        // is how the expression gets from its first link to the link of the document.
        PVvalT::ListT items = {new PVvalT(PVvalT::InitIter(h)), new PVvalT(PVvalT::InitChars("n")),
                               new PVvalT(PVvalT::InitChars("1"))};
        PVvalT value;
        value.SetList(items);
        EXPECT_EQ(e.Set("INITNEWEXPRESSION", value), 1);
        EXPECT_EQ(other.deletions, 1) << "the old handle went back to the link that made it";
        EXPECT_EQ(link->live.size(), 1u);
        // The name in the list does not rename the expression.
        EXPECT_EQ(e.Name(), StringC("old"));
        // A single text in place of the list is refused with 0.
        EXPECT_EQ(e.Set("INITNEWEXPRESSION", PVvalT::InitChars("n")), 0);
    }
    // The end of the inner block destroyed the expression, which has to return its handle to the
    // document's link and not to the one it was made on.
    EXPECT_TRUE(link->live.empty()) << "and the new one to its own";
}

} // namespace

namespace {

// A link that notes where its default dataset was last pointed.
struct PointedLinkT : TableLinkC {
    // The link is created inside the dataset object through the maker, so a static member lets the
    // test read the value without a pointer to the link.
    static inline std::string pointedAt;
    static std::unique_ptr<DSScommC> Make(const StringC&, const StringC&) { return std::make_unique<PointedLinkT>(); }
    // One dataset, "other", in every folder but those under /nowhere.
    AvalPtrT GetDatasetList(const StringC& directory) override {
        AvalPtrT list(aval_create_list(0));
        // rfind from position 0 can match only at the start, so this tests whether the folder
        // begins with /nowhere. Such a folder gives an empty list, not a null one.
        if (directory.str().rfind("/nowhere", 0) != 0) {
            AvalPtrT name(aval_copy_string("other"));
            // The smart pointer lets go of the list before the call and takes the returned one
            // back, so the list has one owner throughout.
            list.reset(aval_append_list_item(list.release(), name.get()));
        }
        return list;
    }
    void ChangeDefaultDataset(const StringC& directory, const StringC& dataset) override {
        pointedAt = directory.str() + "|" + dataset.str();
    }
};

} // namespace

// A document moved away from its data folder must not go on reading the datasets of the folder it was
// made in under the name of its own dataset.
TEST_F(DatasetObjectTest, AMissingDataFolderLeavesTheOldDatasetBehind) {
    const DefaultsScopeT defaults({{"DssTransferMode", 0}});
    // This replaces the maker that the fixture has set and has to happen before the dataset object
    // is built. The fixture's destructor clears it afterwards.
    SetServerLinkMaker(PointedLinkT::Make);
    DocumentFolderT made;
    made.AddDataset("other");
    PVdssObjC dss(StringC(made.Path()), "");
    EXPECT_EQ(PointedLinkT::pointedAt, made.Path() + "/data|other");
    // The path is set before the name, so the name is looked up in the new folder. That folder
    // lists nothing, so there is no first dataset to fall back on.
    dss.Set("DefaultDatasetPath", PVvalT::InitString("/nowhere/data"));
    dss.Set("DefaultDataset", PVvalT::InitChars("mine"));
    // What matters is that the link has left the first folder, so only the folder part is
    // compared. The dataset part after the bar is left open and shown if the check fails.
    EXPECT_EQ(PointedLinkT::pointedAt.rfind("/nowhere/data|", 0), 0u) << PointedLinkT::pointedAt;
    // The object keeps the document's own dataset name but reports that no dataset is set.
    EXPECT_EQ(dss.DefaultDataset(), StringC("mine"));
    EXPECT_FALSE(dss.IsDefaultDatasetSet());
}
