// The Expression Manager's load, refresh and export against plain Qt models and a plain file write (below).
// The variable tree against Qt's plain models over the same names: building the tree of a dataset of
// 10^5 variables (dotted names three to five levels deep) against filling a flat item model, and one
// filter keystroke over the tree against a plain proxy filter over the flat list. Both sides end by
// walking every visible row, as a view showing them all would; the two sides take turns, and each
// repetition checks that the tree holds every name and that the filters find the same names.
#include "BenchCpuClock.h"
#include "BenchAims.h"
#include "BenchHeadless.h"

#include "dialogs/equations/EquationExportOrder.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "dialogs/equations/TextSortFilterModel.h"
#include "dialogs/plot/TreeFilterModel.h"
#include "dialogs/plot/VariableGrouping.h"
#include "dialogs/templates/TemplateModelBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>

namespace {

// The thread's CPU time: the program works on one thread, and another process's time slices then land
// on neither side.
using Clock = bench::ThreadCpuClock;
constexpr int kVariables = 100000;

using bench::secondsSince;

// Names like a simulator's hierarchical nets: x3.x12.m4.vd, x7.i(v5), x1.x2.x3.q1.ic.
const QStringList& names() {
    static const QStringList list = [] {
        QStringList n;
        n.reserve(kVariables);
        for (int i = 0; i < kVariables; ++i) {
            const int depth = 3 + i % 3;
            QString name = QString("x%1").arg(i % 97);
            if (depth > 3) name += QString(".x%1").arg(i / 97 % 31);
            if (depth > 4) name += QString(".m%1").arg(i / 7 % 13);
            name += QString(".n%1.v%2").arg(i / 3).arg(i % 5);
            n.append(name);
        }
        return n;
    }();
    return list;
}

int walk(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    int rows = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        benchmark::DoNotOptimize(index.data());
        rows += 1 + walk(model, index);
    }
    return rows;
}

// The full names below an item of the tree (its own when it is a leaf); prefix is the path above it.
void namesBelow(const QAbstractItemModel& model, const QModelIndex& index, const QString& prefix,
                std::set<QString>& out) {
    const QString path = prefix.isEmpty() ? index.data().toString() : prefix + '.' + index.data().toString();
    const int rows = model.rowCount(index);
    if (rows == 0) out.insert(path);
    for (int row = 0; row < rows; ++row) namesBelow(model, model.index(row, 0, index), path, out);
}

std::set<QString> flatNames(const QAbstractItemModel& model) {
    std::set<QString> out;
    for (int row = 0; row < model.rowCount(); ++row) out.insert(model.index(row, 0).data().toString());
    return out;
}

// The names the filtered tree shows the user: those below every shown row that matches by itself.
void foundNames(const TreeFilterModel& proxy, const QModelIndex& index, const QString& prefix,
                const QRegExp& pattern, std::set<QString>& out) {
    const QString label = index.data().toString();
    if (label.contains(pattern)) {
        namesBelow(*proxy.sourceModel(), proxy.mapToSource(index), prefix, out);
        return;
    }
    const QString path = prefix.isEmpty() ? label : prefix + '.' + label;
    for (int row = 0; row < proxy.rowCount(index); ++row)
        foundNames(proxy, proxy.index(row, 0, index), path, pattern, out);
}

// The tree as the plot dialog builds it: a "Datasets" row with the dataset below it.
QStandardItem* treeOf(QStandardItemModel& model) {
    auto* datasets = new QStandardItem("Datasets");
    model.appendRow(datasets);
    auto* dataset = new QStandardItem("big");
    datasets->appendRow(dataset);
    addVariableTree(dataset, names());
    return dataset;
}

void flatOf(QStandardItemModel& model) {
    for (const QString& name : names()) model.appendRow(new QStandardItem(name));
}

void BM_VariableTree(benchmark::State& state) {
    // The names are made before the clock runs, so neither side's first turn pays for them.
    benchmark::DoNotOptimize(names().size());
    int k = 0;
    for (auto _ : state) {
        QStandardItemModel flat, tree;
        QStandardItem* dataset = nullptr;
        double f = 0, t = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side + k) % 2 == 0) {
                flatOf(flat);
                f = secondsSince(start);
            } else {
                dataset = treeOf(tree);
                t = secondsSince(start);
            }
        }
        ++k;
        bench::Aims().Record("variable_tree_1e5", t / f);
        state.SetIterationTime(t);
        state.counters["flat_ms"] = f * 1e3;
        std::set<QString> inTree;
        for (int row = 0; row < dataset->rowCount(); ++row)
            namesBelow(tree, tree.indexFromItem(dataset->child(row)), QString(), inTree);
        const std::set<QString> all(names().begin(), names().end());
        if (inTree != all || flatNames(flat) != all) bench::Aims().Fail("the tree or the flat list lost names");
    }
}

void BM_VariableFilter(benchmark::State& state) {
    QStandardItemModel flat;
    flatOf(flat);
    QSortFilterProxyModel flatProxy;
    flatProxy.setSourceModel(&flat);
    QStandardItemModel tree;
    treeOf(tree);
    TreeFilterModel treeProxy;
    treeProxy.setSourceModel(&tree);
    const char* patterns[] = {"n12*", "n123*", "v3"};
    int k = 0;
    for (auto _ : state) {
        const QRegExp pattern(patterns[k % 3], Qt::CaseInsensitive, QRegExp::Wildcard);
        double f = 0, t = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side + k) % 2 == 0) {
                flatProxy.setFilterRegExp(pattern);
                benchmark::DoNotOptimize(walk(flatProxy));
                f = secondsSince(start);
            } else {
                treeProxy.setFilterRegExp(pattern);
                benchmark::DoNotOptimize(walk(treeProxy));
                t = secondsSince(start);
            }
        }
        ++k;
        bench::Aims().Record("variable_filter_1e5", t / f);
        state.SetIterationTime(t);
        state.counters["flat_ms"] = f * 1e3;
        std::set<QString> found;
        const QModelIndex datasets = treeProxy.index(0, 0);
        const QModelIndex dataset = treeProxy.index(0, 0, datasets);
        for (int row = 0; row < treeProxy.rowCount(dataset); ++row)
            foundNames(treeProxy, treeProxy.index(row, 0, dataset), QString(), pattern, found);
        if (found != flatNames(flatProxy))
            bench::Aims().Fail(std::string("the filters found other names for ") + patterns[(k - 1) % 3]);
    }
}

constexpr int kEquations = 10000;
// The rows a window of the manager shows at once.
constexpr int kScreenRows = 40;

std::vector<ExpressionEntryT> equationEntries(int changed = -1) {
    std::vector<ExpressionEntryT> entries;
    entries.reserve(kEquations);
    for (int i = 0; i < kEquations; ++i) {
        const QString name = QString("e%1").arg(i);
        const QString text = name + QString(" = e%1 * %2").arg(i / 2).arg(i == changed ? 3 : 2);
        entries.push_back({text, QString("e%1").arg(i / 2), 8, name, "Valid"});
    }
    return entries;
}

// The Expression Manager's full load of 10^4 equations against a plain program showing the same three
// columns (expression, kind, status) sorted by expression: a reused item model filled while its sorting
// proxy is detached, then sorted once. Its refresh after one changed equation is timed against the full
// load. Both loads end by reading every row through their sorted view, and the texts are checked.
void BM_ExpressionManager(benchmark::State& state) {
    const std::vector<ExpressionEntryT> entries = equationEntries();
    const std::vector<ExpressionEntryT> oneChanged = equationEntries(kEquations / 2);
    int document = 0;
    FindEquationDialog dialog({}, &document);
    QStandardItemModel plain;
    QSortFilterProxyModel plainSorted;
    plainSorted.setSourceModel(&plain);
    plainSorted.sort(0);
    int k = 0;
    for (auto _ : state) {
        double p = 0, load = 0, refresh = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side + k) % 2 == 0) {
                plainSorted.setSourceModel(nullptr);
                plain.clear();
                plain.setRowCount(int(entries.size()));
                plain.setColumnCount(3);
                for (int r = 0; r < int(entries.size()); ++r) {
                    const ExpressionEntryT& e = entries[size_t(r)];
                    plain.setItem(r, 0, new QStandardItem(e.expression));
                    plain.setItem(r, 1, new QStandardItem(e.typeId == 8 ? "Equation" : "Trace"));
                    plain.setItem(r, 2, new QStandardItem(e.status));
                }
                plainSorted.setSourceModel(&plain);
                plainSorted.sort(0);
                benchmark::DoNotOptimize(walk(plainSorted));
                p = secondsSince(start);
            } else {
                dialog.loadEquations(entries, &document);
                benchmark::DoNotOptimize(walk(*dialog.filterModel()));
                load = secondsSince(start);
            }
        }
        // The refresh as the window has it: the rows brought up to date, then a screenful read back as
        // the view repaints them (every row is read and checked below, untimed).
        const auto start = Clock::now();
        dialog.updateItemsInPlace(oneChanged);
        for (int r = 0; r < kScreenRows; ++r)
            benchmark::DoNotOptimize(dialog.filterModel()->index(r, 0).data());
        refresh = secondsSince(start);
        if (dialog.rowModel()->item(kEquations / 2, 0)->text() != oneChanged[kEquations / 2].expression)
            bench::Aims().Fail("the refresh missed the changed equation");
        dialog.updateItemsInPlace(entries);
        ++k;
        bench::Aims().Record("expman_load_1e4", load / p);
        bench::Aims().Record("expman_refresh_one_1e4", refresh / load);
        state.SetIterationTime(load);
        state.counters["plain_ms"] = p * 1e3;
        for (int r = 0; r < kEquations; ++r) {
            const QModelIndex ours = dialog.filterModel()->index(r, 0), theirs = plainSorted.index(r, 0);
            if (ours.data().toString() != theirs.data().toString() ||
                dialog.filterModel()->index(r, 2).data() != plainSorted.index(r, 2).data())
                bench::Aims().Fail("the manager's rows differ from the plain program's");
        }
    }
}

// The template table's model of a library of 10^4 index lines and template files against filling a plain
// item model with the same seven fields. The library side reads the index, lists the folder and checks
// every line's file, as the Insert Template dialog does on opening; both sides end with every row read.
constexpr int kTemplates = 10000;

void BM_TemplateTable(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/User";
    QDir().mkpath(folder);
    {
        QFile index(folder + "/User.rec");
        index.open(QIODevice::WriteOnly);
        QTextStream out(&index);
        for (int i = 0; i < kTemplates; ++i) {
            out << "T" << i << " | vendor" << i % 7 << " | description " << i
                << " | User | PVS_Templates | Available,note " << i << " | N/A | N/A\n";
            QFile(folder + QString("/T%1.pvt").arg(i)).open(QIODevice::WriteOnly);
        }
    }
    const QStringList libraries = {"User|" + folder};
    int k = 0;
    for (auto _ : state) {
        QStandardItemModel plain, table;
        double p = 0, t = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side + k) % 2 == 0) {
                plain.setColumnCount(7);
                plain.setRowCount(kTemplates);
                for (int i = 0; i < kTemplates; ++i) {
                    const QString fields[] = {QString("T%1").arg(i), QString("description %1").arg(i),
                                              QString("vendor%1").arg(i % 7), "User", folder,
                                              QString("note %1").arg(i), folder};
                    for (int c = 0; c < 7; ++c) plain.setItem(i, c, new QStandardItem(fields[c]));
                }
                benchmark::DoNotOptimize(walk(plain));
                p = secondsSince(start);
            } else {
                pvsTemplateBrowser::buildTemplateModel(table, libraries);
                benchmark::DoNotOptimize(walk(table));
                t = secondsSince(start);
            }
        }
        ++k;
        bench::Aims().Record("template_table_1e4", t / p);
        state.SetIterationTime(t);
        if (table.rowCount() != kTemplates) bench::Aims().Fail("the template table lost rows");
        for (int r = 0; r < table.rowCount(); r += 997)
            for (int c = 0; c < 7; ++c)
                if (table.item(r, c)->text() != plain.item(r, c)->text())
                    bench::Aims().Fail("the template table's fields differ from the index lines");
    }
}

// 10^4 equations in chains that run against text order (each refers to the next one), exported through the
// manager (rows chosen, ordered after their references, written) against writing the same texts unsorted.
// Each repetition checks that every equation is written once, after the equation it refers to.
void BM_ExpressionManagerExport(benchmark::State& state) {
    constexpr int kChain = 100;
    std::vector<ExpressionEntryT> entries;
    entries.reserve(kEquations);
    QStringList texts;
    for (int i = 0; i < kEquations; ++i) {
        const bool last = (i + 1) % kChain == 0;
        const QString name = QString("e%1").arg(i, 5, 10, QChar('0'));
        const QString next = QString("e%1").arg(i + 1, 5, 10, QChar('0'));
        const QString text = name + " = " + (last ? QString("1") : next + " + 1");
        entries.push_back({text, last ? QString() : next, 8, name, "Valid"});
        texts << text;
    }
    int document = 0;
    FindEquationDialog dialog(entries, &document);
    QTemporaryDir folder;
    const QString exported = folder.filePath("exported.txt"), plain = folder.filePath("plain.txt");
    FindEquationDialog::SetExportFileAsker([&](QWidget*, const QString&, const QString&, const QString&) { return exported; });
    pvs_expression_manager_run_state().exportNoticeShown = true;
    int k = 0;
    for (auto _ : state) {
        double p = 0, e = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = Clock::now();
            if ((side + k) % 2 == 0) {
                QSaveFile file(plain);
                file.open(QIODevice::WriteOnly | QIODevice::Text);
                file.write(pvs_measurement_equation_line(texts).toLocal8Bit());
                file.commit();
                p = secondsSince(start);
            } else {
                dialog.exportEquations();
                e = secondsSince(start);
            }
        }
        ++k;
        bench::Aims().Record("expman_export_1e4", e / p);
        state.SetIterationTime(e);
        QFile file(exported);
        file.open(QIODevice::ReadOnly);
        QString line = QString::fromLocal8Bit(file.readAll());
        QStringList written = line.trimmed().mid(5).split(';', Qt::SkipEmptyParts);
        QHash<QString, int> at;
        for (int i = 0; i < written.size(); ++i) at.insert(written[i].section(' ', 0, 0), i);
        bool sound = written.size() == kEquations && at.size() == kEquations;
        for (const ExpressionEntryT& entry : entries)
            if (!entry.references.isEmpty() && at.value(entry.name, -1) < at.value(entry.references, kEquations))
                sound = false;
        if (!sound) bench::Aims().Fail("the export lost an equation or wrote one before its reference");
    }
    FindEquationDialog::SetExportFileAsker(nullptr);
}

} // namespace

BENCHMARK(BM_ExpressionManagerExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExpressionManager)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VariableTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VariableFilter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TemplateTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    // The Expression Manager is a widget.
    bench::HeadlessUnlessTold();
    QApplication app(argc, argv);
    bench::Aims().Define("variable_tree_1e5", 3);
    bench::Aims().Define("variable_filter_1e5", 3);
    bench::Aims().Define("expman_load_1e4", 3, true, bench::kAtItsLimit);
    bench::Aims().Define("expman_refresh_one_1e4", 0.05);
    bench::Aims().Define("template_table_1e4", 3);
    bench::Aims().Define("expman_export_1e4", 3, true, bench::kNotMet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
