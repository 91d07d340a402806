// The variable tree against Qt's plain models over the same names: building the tree of a dataset of
// 10^5 variables (dotted names three to five levels deep) against filling a flat item model, and one
// filter keystroke over the tree against a plain proxy filter over the flat list. Both sides end by
// walking every visible row, as a view showing them all would.
#include "BenchAims.h"

#include "dialogs/plot/TreeFilterModel.h"
#include "dialogs/plot/VariableGrouping.h"

#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kVariables = 100000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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

// The tree as the plot dialog builds it: a "Datasets" row with the dataset below it.
QStandardItem* treeOf(QStandardItemModel& model) {
    auto* datasets = new QStandardItem("Datasets");
    model.appendRow(datasets);
    auto* dataset = new QStandardItem("big");
    datasets->appendRow(dataset);
    addVariableGroup(dataset, variableDisplayNames(names()));
    return dataset;
}

void flatOf(QStandardItemModel& model) {
    for (const QString& name : names()) model.appendRow(new QStandardItem(name));
}

void BM_VariableTree(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        QStandardItemModel flat;
        flatOf(flat);
        const double f = secondsSince(start);
        start = Clock::now();
        QStandardItemModel tree;
        treeOf(tree);
        const double t = secondsSince(start);
        bench::Aims().Record("variable_tree_1e5", t / f);
        state.SetIterationTime(t);
        state.counters["flat_ms"] = f * 1e3;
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
        const QRegExp pattern(patterns[k++ % 3], Qt::CaseInsensitive, QRegExp::Wildcard);
        auto start = Clock::now();
        flatProxy.setFilterRegExp(pattern);
        benchmark::DoNotOptimize(walk(flatProxy));
        const double f = secondsSince(start);
        start = Clock::now();
        treeProxy.setFilterRegExp(pattern);
        benchmark::DoNotOptimize(walk(treeProxy));
        const double t = secondsSince(start);
        bench::Aims().Record("variable_filter_1e5", t / f);
        state.SetIterationTime(t);
        state.counters["flat_ms"] = f * 1e3;
    }
}

} // namespace

BENCHMARK(BM_VariableTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VariableFilter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    bench::Aims().Define("variable_tree_1e5", 3);
    bench::Aims().Define("variable_filter_1e5", 3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return 0;
}
