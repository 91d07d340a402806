// Id strings of equations and traces, finding them again in the current document, and the equation
// list with statuses, over a small document of pages, equations and plots with traces.
#include "../model/ObjectWorld.h"

#include "data/pvs_expression_ids.h"
#include "app/pvs_vocabulary.h"
#include "system/pvs_user_messages.h"

#include <map>
#include <string>

namespace {

// An object answering fixed properties; "Page" and "Trace" list its kids.
class PropGo : public TestGoC {
public:
    PropGo(const char* type, int32_t typeId) : TestGoC(type, typeId) {
        // The type id is kept as a property too, because a read of "TypeID" through Get looks in
        // props before it asks TestGoC.
        props["TypeID"] = PVvalT::InitInt(typeId);
    }

    // Gives back the kid, not this object, so that a new object can be added and then filled by
    // Text in one expression.
    PropGo* Add(PropGo* kid) {
        AddKid(kid);
        return kid;
    }
    // Gives back the object itself for chaining. A second call with the same name replaces the
    // value.
    PropGo* Text(const char* name, const char* value) {
        props[name] = PVvalT::InitString(StringC(value));
        return this;
    }
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        auto it = props.find(name.str());
        // Only a name that was never set goes on to TestGoC. A property set to an empty string
        // still counts as an answer.
        if (it == props.end()) return TestGoC::Get(name, out, arg);
        out = it->second;
        return 1;
    }
    int GetFirst(const StringC& relation, IterIdC& it) override {
        // Both relations walk every kid without looking at its type. That holds here because the
        // document gets only pages as kids and a plot only traces.
        const bool kids = relation == StringC("Page") || relation == StringC("Trace");
        return TestGoC::GetFirst(kids ? StringC("Kid") : relation, it);
    }
    bool IsDeactivatedGo() const override { return deactivated; }

    std::map<std::string, PVvalT> props;
    bool deactivated = false;
};

class ExpressionIds : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ASSERT_NE(pvs_register_vocabulary(), 0);
        doc = new PropGo("Doc", 11);
        root->AddKid(doc);
        // Fills docIt with the handle of the document, so it has to run before docIt goes into
        // "CurrentObject" below. It relies on doc being the first kid of root.
        root->GetFirst(StringC("Kid"), docIt);
        current.props["CurrentObject"] = PVvalT::InitIter(docIt);
        pvs_set_root_object(&current);
    }
    void TearDown() override {
        // The global root must stop pointing at current before the fixture, which holds current as
        // a member, is destroyed.
        pvs_set_root_object(root);
        ObjectWorld::TearDown();
    }

    PropGo* Page(const char* name) { return doc->Add(new PropGo("Page", 25))->Text("Name", name); }
    static PropGo* Equation(PropGo* page, const char* expression) {
        return page->Add(new PropGo("Equation", kPvsEquationType))->Text("Expression", expression);
    }
    static PropGo* Trace(PropGo* plot, const char* name, const char* value) {
        return plot->Add(new PropGo("Trace", kPvsTraceType))->Text("expName", name)->Text("expValue", value);
    }
    // A handle on the kid-th kid of owner.
    static IterIdC On(PVbaseC* owner, int kid) {
        IterIdC it;
        owner->GetFirst(StringC("Kid"), it);
        // Counts from 0 in the order the kids were added. Nothing checks the end, so kid must be
        // below the number of kids.
        for (int i = 0; i < kid; ++i)
            owner->GetNext(it);
        return it;
    }

    PropGo current{"PVsys", -1};
    PropGo* doc = nullptr;
    IterIdC docIt;
};

TEST_F(ExpressionIds, IdStringsByObjectType) {
    PropGo* page = Page("p1");
    Equation(page, "y = x + 1\n");
    PropGo* plot = page->Add(new PropGo("Plot", 9));
    Trace(plot, "t1", "3");
    PropGo* label = page->Add(new PropGo("Label", kPvsAxisLabelType));
    IterIdC trace = On(plot, 0);
    // The label has no name of its own. Its id comes from the trace this handle leads to, hence
    // "t1" in the table below.
    label->props["Trace"] = PVvalT::InitIter(trace);
    Equation(page, "no equals sign  ");

    // The kids of the page are 0 the equation, 1 the plot, 2 the label and 3 the equation without
    // an equals sign.
    IterIdC equation = On(page, 0), labelIt = On(page, 2), plain = On(page, 1), bare = On(page, 3);
    struct Case {
        IterIdC* it;
        bool withValue;
        const char* id;
    } const cases[] = {
        {&equation, false, "y"}, {&equation, true, "y"},           {&trace, false, "t1"},
        {&trace, true, "t1;3"},  {&labelIt, false, "t1"},          {&labelIt, true, "t1; 3 "},
        {&plain, false, ""},     {&bare, false, "no equals sign"},
    };
    // An equation's id is the trimmed text left of "=", or the whole trimmed text without one, and
    // asking for the value does not change it. A trace appends its value as "t1;3", a label as
    // "t1; 3 " with blanks, and a plot has an empty id.
    for (const Case& c : cases)
        EXPECT_EQ(pvs_get_object_id_string(*c.it, c.withValue).str(), c.id) << c.id << c.withValue;
}

TEST_F(ExpressionIds, FindTakesTheFirstMatchInPageOrder) {
    PropGo* first = Page("first");
    PropGo* second = Page("second");
    // This "g" is created before the trace "g", but its page comes second, so the search must
    // still answer with the trace on the first page.
    Equation(second, "g = 2");
    PropGo* plot = first->Add(new PropGo("Plot", 35));
    Trace(plot, "g", "");
    Equation(first, "h = 1");

    PVvalT page;
    IterIdC found;
    ASSERT_TRUE(pvs_find_object_by_id_string(StringC("g"), page, found));
    EXPECT_EQ(page.AsString().str(), "first");
    EXPECT_EQ(found.GetObject(), On(plot, 0).GetObject());

    // A search that fails must leave the caller's page value as it was.
    PVvalT untouched = PVvalT::InitString(StringC("keep"));
    EXPECT_FALSE(pvs_find_object_by_id_string(StringC("zz"), untouched, found));
    EXPECT_EQ(untouched.AsString().str(), "keep");

    IterIdC plotIt, traceIt;
    // This form looks for traces inside plots. "h" is an equation placed directly on the page, so
    // it is not found, while "g" gives both its plot and its trace.
    EXPECT_FALSE(pvs_find_object_by_id_string_in(StringC("h"), page, plotIt, traceIt));
    ASSERT_TRUE(pvs_find_object_by_id_string_in(StringC("g"), page, plotIt, traceIt));
    EXPECT_EQ(plotIt.GetObject(), plot);
}

TEST_F(ExpressionIds, EquationListCarriesStatuses) {
    PropGo* page = Page("p");
    // The record names what an equation reads, not what reads it.
    Equation(page, "a = 1")->Text("ErrorMessage", "")->Text("DependentExpressions", "b,");
    // The status follows the error message: an empty one gives "Valid", this one "Needs Update",
    // and the "syntax error" below "Invalid".
    Equation(page, "b = a")->Text("ErrorMessage", "the equation is not current")->Text("UsedExpressions", "a,");
    Equation(page, "c = ?")->Text("ErrorMessage", "syntax error");
    PropGo* deleted = Equation(page, "d = 1");
    deleted->props["ExpressionDeleted"] = PVvalT::InitInt(1);
    // Marked deleted like "d", but also deactivated, which keeps it in the list as "Deactivated"
    // while "d" drops out.
    PropGo* parked = Equation(page, "e = 1");
    parked->props["ExpressionDeleted"] = PVvalT::InitInt(1);
    parked->deactivated = true;
    PropGo* plot = page->Add(new PropGo("Plot", 10));
    Trace(plot, "t", "1")->Text("Expression", "t");
    Trace(plot, "", "");

    AvalT* list = pvs_get_object_id_list();
    // Five equations and two traces were made. The deleted "d" and the trace without a name or
    // expression are left out, which leaves five records.
    ASSERT_EQ(aval_list_length(list), 5);
    // Gives a field as text whether it holds a string or an integer, so the type id can be
    // compared in the same table as the rest.
    const auto item = [&](int record, int i) {
        const AvalT* v = aval_nth_list(aval_nth_list(list, record), i);
        return aval_type(v) == AvalString ? std::string(aval_string_data(v))
                                          : std::to_string(aval_integer_value(v));
    };
    const char* expected[][4] = {{"a = 1", "", "8", "Valid"},
                                 {"b = a", "a,", "8", "Needs Update"},
                                 {"c = ?", "", "8", "Invalid"},
                                 {"e = 1", "", "8", "Deactivated"},
                                 {"t", "", "14", "Valid"}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(item(r, 0), expected[r][0]) << r;
        EXPECT_EQ(item(r, 1), expected[r][1]) << r;
        EXPECT_EQ(item(r, 2), expected[r][2]) << r;
        EXPECT_EQ(item(r, 5), expected[r][3]) << r;
    }
    EXPECT_EQ(item(0, 3), "a");
    aval_free_value(list);
}

TEST_F(ExpressionIds, ScriptFunctionsWithoutAMatchChangeNothing) {
    Page("p");
    for (const char* statement : {"pvs_select_and_show_object(\"\", \"Equation\");",
                                  "pvs_modify_expression(\"\");", "show_expression_hierarchy(\"\");"})
        EXPECT_TRUE(autil_perform(kPvsVocabularyName, statement)) << statement;
    QString told;
    // The answerer writes to a local variable by reference, so it has to be taken out again before
    // the test ends.
    pvs_set_message_answerer([&told](PvsMessageKindE, const QString& title, const QString& text) {
        told = title + ": " + text;
        return 0;
    });
    // Only the part before the semicolon is looked up, so the message names "zz" and not "zz;b".
    EXPECT_TRUE(autil_perform(kPvsVocabularyName, "show_expression_hierarchy(\"zz;b\");"));
    pvs_set_message_answerer({});
    EXPECT_EQ(told.toStdString(), "Info: Expression \"zz\" cannot be found.");
    // A missing text is an error of the call.
    EXPECT_FALSE(autil_perform(kPvsVocabularyName, "pvs_modify_expression();"));
}

} // namespace
