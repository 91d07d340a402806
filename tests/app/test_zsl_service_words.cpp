// The program's small script functions through the interpreter: utilities, variable-name forms, tree
// node texts, the quick-start flags and the dataset browser tree built into a tree list.
#include "app/pvs_vocabulary.h"
#include "model/PVdefaultsI.h"
#include "ui/TreeList.h"
#include "ui/UiHandles.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Each expression becomes the body of a small script function that is then called, so the tests
// see the value a script would get back, not printed text.
class ServiceWords : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without the vocabulary.
    void SetUp() override { ASSERT_NE(pvs_register_vocabulary(), 0); }

    // What a script gets for the expression, as text: "<none>" for no value, lists as [a, b].
    std::string Eval(const std::string& expression) {
        // The same function name is defined anew on each call, so the latest expression is the one
        // that runs. The text is put between "return" and a semicolon, so it has to be a single
        // expression, not statements.
        const std::string fn = "defun pvs_service_eval() { return " + expression + "; }";
        EXPECT_TRUE(autil_perform(kPvsVocabularyName, fn.c_str())) << expression;
        AvalT* result = nullptr;
        EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_service_eval", &result, 0, nullptr)) << expression;
        const std::string text = Show(result);
        // Freed only after Show() has made its own copy of the text.
        aval_free_value(result);
        return text;
    }

    static std::string Show(const AvalT* v) {
        if (!v || aval_type(v) == AvalNull) return "<none>";
        if (aval_type(v) == AvalString) return std::string(aval_string_data(v), aval_string_length(v));
        if (aval_type(v) == AvalBoolean) return aval_integer_value(v) ? "TRUE" : "FALSE";
        if (aval_type(v) == AvalInteger) return std::to_string(aval_integer_value(v));
        if (aval_type(v) == AvalReal) return std::to_string(aval_real_value(v));
        if (aval_type(v) != AvalList) return "?";
        std::string out = "[";
        // The separator is written before each item but the first, so empty strings stay visible:
        // the items a, "", b, "" give "[a, , b, ]".
        for (int i = 0; i < aval_list_length(v); ++i)
            out += (i ? ", " : "") + Show(aval_nth_list(v, i));
        return out + "]";
    }
};

// Two layers of escaping meet here. In the plain literals four backslashes in C++ are two in the
// script source and one in the string the function gets, so "v:x\\\\.y" stands for v:x\.y. In the
// raw literals the formatted text equals what stands between the quotes in the script. The node
// text "a::::b::" is cut at each "::" into a, an empty part, b and a last empty part.
TEST_F(ServiceWords, UtilityFunctionsAnswerTheirValues) {
    struct Case {
        const char* expression;
        std::string expected;
    } const cases[] = {
        {R"(pvs_format_str_for_zsl("say \"hi\"\\now"))", R"(say \"hi\"\\now)"},
        {R"(pvs_format_str_for_zsl("two\nlines"))", R"(two\nlines)"},
        {R"(pvs_normalize_pathname("/a/./b/../c"))", "/a/c"},
        {"pvs_force_valid_expression_name(\"gain\")", "gain"},
        {"pvs_remap_nolt_to_tamsurel_mode()", "TRUE"},
        {"pvs_testing_timeout_cb()", "<none>"},
        {"pvs_parse_tree_node(\"*Real::ds::a.b\")", "[*Real, ds, a.b]"},
        {"pvs_parse_tree_node(\"a::::b::\")", "[a, , b, ]"},
        {"pvs_original_to_expanded_varname(\"v:x\\\\.y\")",
         "v<SpecialStringForColon>x<SpecialStringForBackshashDot>y"},
        {"pvs_expanded_to_original_varname(\"v<SpecialStringForColon>x<SpecialStringForBackshashDot>y\")",
         "v:x\\.y"},
        {"pvs_expanded_to_original_varname(\"plain.name\")", "plain.name"},
        // Without a window context there is no grid to snap to.
        {"pvs_get_closest_grid_point(10.5, 20)", "<none>"},
    };
    // A row that differs does not stop the loop, and the expression in the message tells which row
    // it was.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

// Eval() also expects the call itself to succeed, so a call with too few arguments has to end
// normally without a value instead of stopping the script with an error.
TEST_F(ServiceWords, MissingArgumentsGiveNoValue) {
    for (const char* call :
         {"pvs_format_str_for_zsl()", "pvs_normalize_pathname()", "pvs_find_file(\"x\")",
          "pvs_move_rect_on_screen(1, 2, 3)", "pvs_get_closest_grid_point(1)", "pvs_send_status_message(1)",
          "pvs_parse_tree_node()", "pvs_original_to_expanded_varname()", "pvs_force_valid_expression_name()",
          "pvs_get_var_info(\"d\", \"s\")", "pvs_get_variable_list(\"d\")",
          "pvs_is_a_valid_expression(\"n\")"})
        EXPECT_EQ(Eval(call), "<none>") << call;
}

TEST_F(ServiceWords, FindFileSearchesTheFoldersInOrder) {
    QTemporaryDir a, b;
    // The temporary stream is closed at the end of this statement, so the empty file exists before
    // the search starts.
    std::ofstream(b.filePath("x.zsl").toStdString()) << "";
    const std::string folders = a.path().toStdString() + ":" + b.path().toStdString();
    EXPECT_EQ(Eval("pvs_find_file(\"x.zsl\", \"" + folders + "\")"), b.filePath("x.zsl").toStdString());
    EXPECT_EQ(Eval("pvs_find_file(\"y.zsl\", \"" + folders + "\")"), "");
}

TEST_F(ServiceWords, RectangleOnAScreenStaysWhereItIs) {
    // Needs a running QGuiApplication with a screen, since primaryScreen() is null when there is
    // none.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect counts its right and bottom edges as inside, so right() is left + width - 1. On a
    // screen area that starts at 0, 0 the corners passed to the script are 10, 10, 109, 59.
    const QRect inside(screen.left() + 10, screen.top() + 10, 100, 50);
    // Joined with ", " as Show() joins list items, so the same text serves as the arguments and,
    // in brackets, as the expected answer.
    const std::string args = std::to_string(inside.left()) + ", " + std::to_string(inside.top()) + ", " +
                             std::to_string(inside.right()) + ", " + std::to_string(inside.bottom());
    EXPECT_EQ(Eval("pvs_move_rect_on_screen(" + args + ")"), "[" + args + "]");
    // Far to the right it comes back, its size kept.
    const std::string moved = Eval("pvs_move_rect_on_screen(100000, 10, 100099, 59)");
    // Where the rectangle lands depends on the screen of the machine, so the check compares with
    // the input and not with a fixed place.
    EXPECT_NE(moved, "[100000, 10, 100099, 59]");
}

TEST_F(ServiceWords, OverlayFlagAndQuickStartMode) {
    EXPECT_EQ(Eval("pvs_set_display_plot_options_overlay(1)"), "<none>");
    EXPECT_EQ(Eval("pvs_get_display_plot_options_overlay()"), "TRUE");
    // The flag goes off before the overlay call below, so a call that wrongly turned it on would
    // show in the next reading.
    Eval("pvs_set_display_plot_options_overlay(0)");
    EXPECT_EQ(Eval("pvs_get_display_plot_options_overlay()"), "FALSE");
    // Not a window instance: nothing happens, the flag stays.
    EXPECT_EQ(Eval("pvs_open_quick_start_overlay(3)"), "<none>");
    EXPECT_EQ(Eval("pvs_get_display_plot_options_overlay()"), "FALSE");
    EXPECT_EQ(Eval("pvs_running_in_quick_start_mode()"), "FALSE");
}

// A tree list of a dialog and the script values that stand for it.
class BrowserTree : public ServiceWords {
protected:
    void SetUp() override {
        // Comes first because the script definitions below go into the vocabulary that the base
        // registers.
        ServiceWords::SetUp();
        // The warning function is replaced by one that stores the count it was given in the script
        // variable "warned". The variable goes back to 0 before each test, so a count left by an
        // earlier test can't be mistaken for a new one.
        ASSERT_TRUE(autil_perform(kPvsVocabularyName,
                                  "decl warned; warned = 0;"
                                  "defun pvs_var_list_too_long_for_tree_warning(n, ds) { warned = n; }"));
    }

    // Builds the tree for the names (all of type Real unless types are given); the answer as text.
    std::string Build(const std::vector<std::string>& names, bool sorted, const std::string& extra = "",
                      std::vector<std::string> types = {}) {
        // The list of types is fitted to the names: missing entries become "Real" and surplus ones
        // are cut. Three names without types give three times "Real".
        types.resize(names.size(), "Real");
        AvalT* nameList = aval_create_list(int(names.size()));
        AvalT* typeList = aval_create_list(int(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            AvalT* n = aval_copy_string(names[i].c_str());
            AvalT* t = aval_copy_string(types[i].c_str());
            aval_put_list_item(nameList, int(i), n);
            aval_put_list_item(typeList, int(i), t);
            aval_free_value(n);
            aval_free_value(t);
        }
        AvalT* dataset = aval_copy_string("ds");
        // The script knows the widget through this value. It is passed twice, as the fourth and
        // the fifth argument.
        AvalT* treeValue = ui::MakeDialogItemValue(&tree);
        AvalT* options = aval_create_list(1);
        AvalT* flag = aval_copy_boolean(sorted ? 1 : 0);
        aval_put_list_item(options, 0, flag);
        std::vector<const AvalT*> args = {nameList, typeList, dataset, treeValue, treeValue, options};
        AvalT* substitutions = nullptr;
        // The extra text is a script expression that yields the substitution list. It is passed as
        // a seventh argument only when given, so the other calls have six.
        if (!extra.empty()) {
            const std::string fn = "defun pvs_service_subs() { return " + extra + "; }";
            EXPECT_TRUE(autil_perform(kPvsVocabularyName, fn.c_str()));
            EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_service_subs", &substitutions, 0, nullptr));
            args.push_back(substitutions);
        }
        AvalT* result = nullptr;
        // The argument array holds bare pointers, so the values behind it are freed only after
        // this call.
        EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_create_dataset_browser_tree", &result,
                                int(args.size()), args.data()));
        const std::string answer = result ? "tree" : "<none>";
        for (AvalT* v : {nameList, typeList, dataset, treeValue, options, flag, substitutions, result})
            aval_free_value(v);
        return answer;
    }

    // The tree as "label=resource" lines, children indented.
    std::string Shape() const {
        std::string out;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            Describe(tree.topLevelItem(i), "", out);
        return out;
    }
    // Walks depth first, with two more spaces for each level. The part before "=" comes from
    // api_tree_node_resource() and the part after it from api_tree_node_name(), so the label is
    // what the first one returns here.
    static void Describe(const QTreeWidgetItem* item, const std::string& indent, std::string& out) {
        out += indent + api_tree_node_resource(item, 0).toStdString() + "=" +
               api_tree_node_name(item).toStdString() + "\n";
        for (int i = 0; i < item->childCount(); ++i)
            Describe(item->child(i), indent + "  ", out);
    }

    // The test framework makes a new fixture for each test, so the tree starts empty. As a widget
    // it needs a QApplication to exist before it is made.
    QTreeWidget tree;
};

TEST_F(BrowserTree, NamesBecomeFoldedBranchesAndLeaves) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        bool sorted;
        std::string shape;
    } const cases[] = {
        {"shared branch", {"a.b.x", "a.b.y"}, false, "a.b=ds\n  x=*Real::ds::x\n  y=*Real::ds::y\n"},
        {"single chain", {"a.b.x"}, false, "a.b.x=*Real::ds::a.b.x\n"},
        {"sorted", {"b", "A", "c"}, true, "A=*Real::ds::A\nb=*Real::ds::b\nc=*Real::ds::c\n"},
        {"unsorted", {"b", "A", "c"}, false, "b=*Real::ds::b\nA=*Real::ds::A\nc=*Real::ds::c\n"},
        {"variable beside branch",
         {"a", "a.x", "a.y"},
         false,
         "a=*Real::ds::a\na=ds\n  x=*Real::ds::x\n  y=*Real::ds::y\n"},
        {"skipped parts", {"DOE1.v", "zsle_w.u", "DOE2"}, false, "v=*Real::ds::v\nu=*Real::ds::u\n"},
        {"escaped dot stays one level",
         {"a\\.b.c", "a\\.b.d"},
         false,
         "a\\.b=ds\n  c=*Real::ds::c\n  d=*Real::ds::d\n"},
    };
    for (const Case& c : cases) {
        // All rows share one widget, so each case starts from an empty tree.
        tree.clear();
        EXPECT_EQ(Build(c.names, c.sorted), "tree") << c.name;
        EXPECT_EQ(Shape(), c.shape) << c.name;
    }
}

// The pairs apply in list order, each to the result of the one before: net.vout becomes
// net.Vout(out), and then t to T gives neT.VouT(ouT). The 3 is not a pair and is passed over. The
// resource keeps the original name.
TEST_F(BrowserTree, SubstitutionsChangeLabelsOnly) {
    EXPECT_EQ(Build({"net.vout"}, false, "list(list(\"vout\", \"Vout(out)\"), 3, list(\"t\", \"T\"))"),
              "tree");
    EXPECT_EQ(Shape(), "neT.VouT(ouT)=*Real::ds::net.vout\n");
}

// The tree is not cleared between the two builds, so the script function itself has to remove a
// and b.
TEST_F(BrowserTree, RebuildingReplacesTheOldNodes) {
    Build({"a", "b"}, false);
    Build({"c"}, false);
    EXPECT_EQ(Shape(), "c=*Real::ds::c\n");
}

// With "*Real::ds::" in front, the resource would be 311 characters long. It comes out empty,
// while the label keeps all 300 characters of the name.
TEST_F(BrowserTree, OversizedResourceIsEmptyButTheNodeStays) {
    const std::string name(300, 'n');
    Build({name}, false);
    EXPECT_EQ(Shape(), name + "=\n");
}

// The names are all alike, yet the warning gets 30002, so it is the list's length that counts and
// not the number of different names. The hint text fills the label as well as the type and name
// parts of the resource.
TEST_F(BrowserTree, HugeDatasetShowsOnlyTheHint) {
    std::vector<std::string> names(30002, "v");
    EXPECT_EQ(Build(names, false), "tree");
    const std::string hint = "Uncheck \"Hierarchy Mode\" to view variables in this dataset.";
    EXPECT_EQ(Shape(), hint + "=*" + hint + "::ds::" + hint + "\n");
    EXPECT_EQ(Eval("warned"), "30002");
}

// Strings stand where lists are expected, while the tree value is a real one. The node built first
// would be gone if the function emptied the tree before it checked its arguments.
TEST_F(BrowserTree, WrongArgumentKindsChangeNothing) {
    Build({"a"}, false);
    AvalT* text = aval_copy_string("x");
    AvalT* treeValue = ui::MakeDialogItemValue(&tree);
    const AvalT* args[] = {text, text, text, treeValue, treeValue, text};
    AvalT* result = nullptr;
    EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_create_dataset_browser_tree", &result, 6, args));
    EXPECT_EQ(result, nullptr);
    aval_free_value(text);
    aval_free_value(treeValue);
    EXPECT_EQ(Shape(), "a=*Real::ds::a\n");
}

} // namespace
