// The dataset interface: contexts, aliases, change notices and listings.
#include "dataset/DSalias.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSlist.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "sys/gfile.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Takes one context through setting, clearing and further use, and a second through deletion, so
// the two ends can be told apart: a cleared id still answers, while a deleted one gets 0 from the
// calls made on it afterwards.
TEST(DSinterface, ContextsAndTheirDefaultDataset) {
    const int64_t a = DSexpr_ifc_new_context(), b = DSexpr_ifc_new_context();
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(DSexpr_ifc_change_default_dataset(a, "/data", "run.ds"), 1);
    EXPECT_EQ(DSexpr_ifc_default_dataset_path(a), "/data/run.ds");
    // An absolute file name wins over the directory argument, so "/data" does not appear in the
    // resulting path.
    EXPECT_EQ(DSexpr_ifc_change_default_dataset(a, "/data", "/abs/other.ds"), 1);
    EXPECT_EQ(DSexpr_ifc_default_dataset_path(a), "/abs/other.ds");
    // Both fields are set first so that the clearing below shows its limits: client falls back to
    // -1 and the default path to empty, but active stays 1.
    DSexpr_ifc_get_context(a)->active = 1;
    DSexpr_ifc_get_context(a)->client = 9;
    EXPECT_EQ(DSexpr_ifc_deinit_context(a, 0), 1);
    EXPECT_EQ(DSexpr_ifc_get_context(a)->active, 1);
    EXPECT_EQ(DSexpr_ifc_get_context(a)->client, -1);
    EXPECT_EQ(DSexpr_ifc_default_dataset_path(a), "");
    DSexpr_ifc_set_current_context(b);
    EXPECT_EQ(DSexpr_ifc_current_context(), b);
    // Deleting the current context also resets the current id to -1, so no later call can pick up
    // a dead id. A second delete of the same id returns 0.
    EXPECT_EQ(DSexpr_ifc_delete_context(b), 1);
    EXPECT_EQ(DSexpr_ifc_current_context(), -1);
    EXPECT_EQ(DSexpr_ifc_delete_context(b), 0);
    EXPECT_EQ(DSexpr_ifc_change_default_dataset(b, "/x", "y"), 0);
    EXPECT_EQ(DSexpr_ifc_change_notifies(b, true), 0);
    EXPECT_EQ(DSexpr_ifc_dataset_change_notification(a, true), 1);
    DSexpr_ifc_delete_context(a);
}

TEST(DSinterface, AliasesSubstituteOutsideQuotes) {
    DSaliasTableC t;
    // The quotes belong to the alias text, so x($run1) turns into a call with a quoted path
    // although the expression itself has no quotes.
    t.Define("run1", "\"/data/run1.ds\"");
    t.Define("k", "2");
    // A $name inside single or double quotes stays as written, and a $ with no name after it is
    // ordinary text. One unknown name fails the whole substitution; out is then not compared.
    struct Case {
        const char* text;
        bool ok;
        const char* out;
    } cases[] = {
        {"$k * v(out)", true, "2 * v(out)"},
        {"x($run1)+$k", true, "x(\"/data/run1.ds\")+2"},
        {"'$k' + \"$k\"", true, "'$k' + \"$k\""},
        {"cost$", true, "cost$"},
        {"$nope + 1", false, ""},
    };
    for (const auto& c : cases) {
        // The marker text shows that a failed Substitute leaves the caller's string as it was.
        std::string out = "unchanged";
        EXPECT_EQ(t.Substitute(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.out : "unchanged") << c.text;
    }
    QTemporaryDir dir;
    const std::string bad = dir.filePath("bad.alias").toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it. The bad definition is on the third line, and the message must count the
    // comment line to say 3.
    std::ofstream(bad) << "# aliases\nok = 1\nnot a definition\n";
    DSaliasTableC u;
    std::string error;
    EXPECT_FALSE(u.Load(bad, error));
    EXPECT_EQ(error, bad + ":3: expected \"name = text\"");

    DSexpr_ifc_set_alias_table(&t);
    // The text comes back as a buffer the caller has to release with gmem_qo_free; an unknown name
    // gives null instead.
    char* text = DSexpr_ifc_lookup_alias("k");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "2");
    gmem_qo_free(text);
    EXPECT_EQ(DSexpr_ifc_lookup_alias("none"), nullptr);
    std::string out;
    EXPECT_TRUE(DSexpr_ifc_substitute_aliases("$k", out));
    EXPECT_EQ(out, "2");
    // The interface was given the address of the local t, so another table must be installed
    // before t is destroyed.
    DSexpr_ifc_set_alias_table(DSalias_new(nullptr));
}

// What the server's three callbacks saw.
std::vector<std::string> events;
// The markers go into the same list as the handles, so one comparison checks both the order of the
// handles and that they fall between begin and end.
void Begin() {
    events.push_back("begin");
}
// The cast holds only because these tests register null-terminated character arrays as their
// handles.
void Add(DSexprHandleT h) {
    events.push_back(static_cast<const char*>(h));
}
void End() {
    events.push_back("end");
}
std::vector<std::string> datasetsChanged;
void Changed(const char* path) {
    datasetsChanged.push_back(path);
}

TEST(DSinterface, ChangeNoticesReachTheExpressionsThatReadTheDataset) {
    // The handles are the addresses of these arrays; static storage keeps them valid for as long
    // as the notifier may hold them.
    static const char e1[] = "e1", e2[] = "e2", e3[] = "e3";
    DSnotify_set_expr_callbacks(Begin, Add, End);
    DSnotify_set_general_callbacks(Changed);
    DSnotify_reset_database();
    const DSdatabaseT db = 100;
    DSnotify_add_dependency(db, e1, "/d/a.ds");
    DSnotify_add_dependency(db, e2, "/d/b.ds");
    DSnotify_add_dependency(db, e3, "/d/a.ds");
    events.clear();
    EXPECT_EQ(DSnotify_do_expression_notify(db), 0);
    EXPECT_TRUE(events.empty()); // nothing marked, no pass

    const int64_t ctx = DSexpr_ifc_new_context();
    // This context has a.ds as its default dataset, a client number and notification switched on,
    // so the notice for a.ds below must report client 7.
    DSexpr_ifc_change_default_dataset(ctx, "/d", "a.ds");
    DSexpr_ifc_get_context(ctx)->client = 7;
    DSexpr_ifc_dataset_change_notification(ctx, true);

    EXPECT_EQ(DSnotify_check_and_send_notifies_by_name("/d/a.ds"), 0);
    // e2 reads only b.ds and is left out; e1 and e3 come in the order in which they were
    // registered.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "e1", "e3", "end"}));
    EXPECT_EQ(datasetsChanged.back(), "/d/a.ds");
    // Fetching the changed handles also empties the list, which is why the same call then returns
    // nothing.
    EXPECT_EQ(DSexpr_ifc_get_GEMX_handles_for_changed_(), (std::vector<int64_t>{7}));
    EXPECT_TRUE(DSexpr_ifc_get_GEMX_handles_for_changed_().empty());

    // An id stands for a pair of path and expression: the same pair gets the same id again,
    // another expression on the same path gets a different one, and an empty path gets -1.
    const int64_t id = DSnotify_get_DSCEID("/d/b.ds", "v(out)");
    EXPECT_EQ(DSnotify_get_DSCEID("/d/b.ds", "v(out)"), id);
    EXPECT_NE(DSnotify_get_DSCEID("/d/b.ds", "v(in)"), id);
    EXPECT_EQ(DSnotify_get_DSCEID("", "v"), -1);
    events.clear();
    // Both a second argument of 4 and an unknown id are refused before a pass begins, so not even
    // "begin" is recorded.
    EXPECT_EQ(DSnotify_send_notify(id, 4), -1);
    EXPECT_EQ(DSnotify_send_notify(id + 1000, 1), -1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(DSnotify_send_notify(id, 1), 0);
    // The id was made for /d/b.ds, so the pass announces e2, which was registered against that
    // path.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "e2", "end"}));

    events.clear();
    // With e3 gone, the broadcast covers the readers of both datasets, e1 from a.ds and e2 from
    // b.ds, in one pass.
    DSnotify_forget_expression(db, e3);
    EXPECT_EQ(DSnotify_broadcast_notifies(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "e1", "e2", "end"}));
    DSnotify_forget_expression(db, e1);
    DSnotify_forget_expression(db, e2);
    DSexpr_ifc_delete_context(ctx);
}

// Expressions forgotten and read again, many at a time: the passes keep the order in which each was
// first read since it was last forgotten, and a forgotten one is never announced.
TEST(DSinterface, ForgottenExpressionsLeaveThePassesInOrder) {
    static const char names[8][3] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    DSnotify_set_expr_callbacks(Begin, Add, End);
    DSnotify_reset_database();
    const DSdatabaseT db = 101;
    for (const auto& n : names)
        DSnotify_add_dependency(db, n, "/d/f.ds");
    // This leaves f0, f2 and f5 in their first order.
    for (int k : {1, 3, 4, 6, 7})
        DSnotify_forget_expression(db, names[k]);
    // f3 is already forgotten, so this second call must change nothing. Read again below, f3 and
    // then f7 join at the back, giving f0, f2, f5, f3, f7. f0 keeps its place at the front
    // although it now reads g.ds as well.
    DSnotify_forget_expression(db, names[3]);
    DSnotify_add_dependency(db, names[3], "/d/f.ds");
    DSnotify_add_dependency(db, names[0], "/d/g.ds");
    DSnotify_add_dependency(db, names[7], "/d/f.ds");
    events.clear();
    EXPECT_EQ(DSnotify_check_and_send_notifies_by_name("/d/f.ds"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "f0", "f2", "f5", "f3", "f7", "end"}));
    // Some of these are forgotten already. Once no reader is left, the notice still returns 0 but
    // starts no pass.
    for (const auto& n : names)
        DSnotify_forget_expression(db, n);
    events.clear();
    EXPECT_EQ(DSnotify_check_and_send_notifies_by_name("/d/f.ds"), 0);
    EXPECT_TRUE(events.empty());
    DSnotify_reset_database();
}

// Writes four variables: two complex ones, the sweep they share and a single integer. The ASSERT
// macros leave only this function, so a caller carries on after a failure here.
void WriteDataset(const std::string& path) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    QYattributeList sp;
    sp.set("analysis", "SP");
    QYcolumnInfoT f{"frequency", QYrealT, 0, {}};
    f.attrs.set("unit", "Hz");
    const double fv[] = {1, 2};
    // Two complex values stored as real and imaginary pairs, 1+0i and 0+1i, which is why the count
    // passed with them is 2 and not 4.
    const double sv[] = {1, 0, 0, 1};
    QYvarBuilderC* first = nullptr;
    for (const char* name : {"S[1,1]", "S[2,1]", "frequency"}) {
        const bool sweep = std::string(name) == "frequency";
        QYvarBuilderC* b = dm->dm_add_var(name, {f},
                                          sweep ? std::vector<QYcolumnInfoT>{}
                                                : std::vector<QYcolumnInfoT>{{name, QYcomplexT, 0, {}}},
                                          sp, error);
        ASSERT_NE(b, nullptr) << error;
        // Only the first variable stores the frequency values; the other two refer to its column.
        // The sweep has no dependent column, so nothing is appended for it.
        if (first)
            b->ShareIndep(0, *first, 0);
        else
            b->AppendIndep(0, fv, 2), first = b;
        if (!sweep) b->AppendDep(0, sv, 2);
    }
    QYvarBuilderC* i =
        dm->dm_add_var("__internal_dataset_variable__", {}, {{"x", QYintegerT, 0, {}}}, {}, error);
    const int32_t one = 1;
    i->AppendDep(0, &one, 1);
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

TEST(DSinterface, ListingDatasetsVariablesAndArrays) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    WriteDataset(d + "/b.ds");
    WriteDataset(d + "/A.DS");
    std::ofstream(d + "/notes.txt") << "x";
    std::vector<std::string> names;
    ASSERT_TRUE(DS_list_datasets(d, 0, names));
    // The names come back sorted, not in the order of writing; the upper-case extension is
    // accepted and notes.txt is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"A.DS", "b.ds"}));
    EXPECT_FALSE(DS_list_datasets(d + "/missing", 0, names));

    std::vector<DSvarEntryT> entries;
    ASSERT_TRUE(DS_list_variables(d, "b.ds", entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "S[1,1]");
    EXPECT_EQ(entries[0].type, QYcomplexT);
    EXPECT_FALSE(entries[0].flagged);
    EXPECT_EQ(entries[0].kind, 1); // "SP"
    EXPECT_TRUE(entries[2].flagged);
    EXPECT_EQ(entries[2].second, "Hz");
    const int sweeps = DSlistSweepsF;
    ASSERT_TRUE(DS_list_variables_filter(d, "b.ds", &sweeps, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "frequency");

    // The filtered call replaced the entries with one, so the full list is read again. The scan
    // then changes it in place: the two S elements become one group and lose their names, while
    // frequency keeps its own.
    ASSERT_TRUE(DS_list_variables(d, "b.ds", entries));
    const auto groups = DS_scan_for_arrays(entries);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "S");
    EXPECT_EQ(groups[0].type, QYcomplexT);
    EXPECT_TRUE(entries[0].name.empty());
    EXPECT_EQ(entries[2].name, "frequency");

    std::vector<DSvarEntryT> named;
    // Only a name followed by whole numbers counts as an array element. x[2] and x[10,3] join one
    // group despite their different numbers of indices; a missing name, an empty index and a
    // letter do not qualify, and those entries keep their names.
    for (const char* n : {"x[2]", "x[10,3]", "[1]", "y[1,]", "z[a]", "w[]"}) {
        named.emplace_back();
        named.back().name = n;
    }
    const auto found = DS_scan_for_arrays(named);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "x");
    EXPECT_EQ(named[2].name, "[1]");
    EXPECT_EQ(named[3].name, "y[1,]");

    std::string error;
    EXPECT_FALSE(DS_list_variables(d, "none.ds", entries, &error));
    EXPECT_NE(error.find("no such dataset file"), std::string::npos);

    // A data manager installed for a name is listed in place of the file.
    DSexpr_ifc_init_dm_db();
    std::shared_ptr<QYdataManager> other = QYdataManager::dm_new(QYdatasetKind, d + "/A.DS", {}, &error);
    ASSERT_TRUE(other);
    EXPECT_EQ(DSkludgy_set_dm("", other), 0);
    // There is no virtual.ds on disk, so the four entries listed next can come only from the
    // installed manager.
    EXPECT_EQ(DSkludgy_set_dm(QYdatasetFileC::Canonical(d + "/virtual.ds"), std::move(other)), 1);
    EXPECT_TRUE(DS_list_variables(d, "virtual.ds", entries));
    EXPECT_EQ(entries.size(), 4u);

    EXPECT_EQ(DS_analysis_code("Transient Analysis"), 5);
    EXPECT_EQ(DS_analysis_code("AC Analysis"), 8);
    EXPECT_EQ(DS_analysis_code("Noise"), 0);
}

TEST(DSinterface, SweepReadAsADependent) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("s.ds").toStdString();
    WriteDataset(path);
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm);
    // S[1,1] already has a dependent column, so there is nothing to convert and the result is
    // null. The sweep has none, and its values become readable as column 0.
    EXPECT_EQ(zslqyvar_indep_to_depend(dm->dm_find_var("S[1,1]")), nullptr);
    QYvar* v = zslqyvar_indep_to_depend(dm->dm_find_var("frequency"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->descriptor().count, 1);
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(v, {}, node));
    QYcellT cells[2];
    ASSERT_EQ(QYdatanode_read(node, 0, 0, 2, cells), 2);
    EXPECT_EQ(cells[1].Real(), 2);
    // The converted variable is a reference held by the caller and has to be released, unlike
    // those found through dm_find_var above.
    QYvar_unref(v);
}

} // namespace
