#include "dialogs/equations/EquationExportOrder.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

std::vector<int> pvs_export_order(const std::vector<ExportEquationT>& equations, ExportReferencesT* references) {
    const int n = int(equations.size());
    // Every equation of a name must come before the equations that use the name. The equations of one
    // name are chained: the first of each name in the hash, the next in sameName.
    QHash<QString, int> firstOfName;
    firstOfName.reserve(n);
    std::vector<int> sameName(static_cast<size_t>(n), -1);
    for (int i = n - 1; i >= 0; --i) {
        auto found = firstOfName.find(equations[size_t(i)].name);
        if (found != firstOfName.end()) {
            sameName[size_t(i)] = *found;
            *found = i;
        } else {
            firstOfName.insert(equations[size_t(i)].name, i);
        }
    }
    // The edges (used, user) once each, then every equation's users in one array.
    std::vector<std::pair<int, int>> edges;
    std::vector<int> waiting(static_cast<size_t>(n), 0);
    std::vector<int> uses;
    if (references) {
        references->first.assign(1, 0);
        references->first.reserve(size_t(n) + 1);
        references->used.clear();
    }
    for (int i = 0; i < n; ++i) {
        uses.clear();
        for (const QString& reference : equations[size_t(i)].references) {
            const auto found = firstOfName.constFind(reference);
            if (found == firstOfName.constEnd()) continue;
            for (int j = *found; j >= 0; j = sameName[size_t(j)])
                if (j != i) uses.push_back(j);
        }
        std::sort(uses.begin(), uses.end());
        uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
        for (int j : uses) edges.emplace_back(j, i);
        waiting[size_t(i)] = int(uses.size());
        if (references) {
            references->used.insert(references->used.end(), uses.begin(), uses.end());
            references->first.push_back(int(references->used.size()));
        }
    }
    std::vector<int> firstUser(static_cast<size_t>(n) + 1, 0);
    for (const auto& e : edges) ++firstUser[size_t(e.first) + 1];
    for (int i = 0; i < n; ++i) firstUser[size_t(i) + 1] += firstUser[size_t(i)];
    std::vector<int> users(edges.size());
    {
        std::vector<int> at(firstUser.begin(), firstUser.end() - 1);
        for (const auto& e : edges) users[size_t(at[size_t(e.first)]++)] = e.second;
    }
    // Text order, then table order, among the equations free to go: ranked once, compared as numbers.
    std::vector<int> byText(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) byText[size_t(i)] = i;
    std::stable_sort(byText.begin(), byText.end(),
                     [&equations](int a, int b) { return equations[size_t(a)].text < equations[size_t(b)].text; });
    std::vector<int> rank(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) rank[size_t(byText[size_t(r)])] = r;
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready; // ranks
    for (int i = 0; i < n; ++i)
        if (waiting[size_t(i)] == 0) ready.push(rank[size_t(i)]);
    std::vector<char> done(static_cast<size_t>(n), 0);
    std::vector<int> order;
    order.reserve(size_t(n));
    size_t firstLeft = 0; // into byText: every equation before it is written
    while (order.size() < size_t(n)) {
        int next;
        if (!ready.empty()) {
            next = byText[size_t(ready.top())];
            ready.pop();
            if (done[size_t(next)]) continue;
        } else {
            // Only a cycle leaves nothing ready: its first equation in text order goes next.
            while (done[size_t(byText[firstLeft])]) ++firstLeft;
            next = byText[firstLeft];
        }
        done[size_t(next)] = 1;
        order.push_back(next);
        for (int k = firstUser[size_t(next)]; k < firstUser[size_t(next) + 1]; ++k) {
            const int user = users[size_t(k)];
            if (!done[size_t(user)] && --waiting[size_t(user)] == 0) ready.push(rank[size_t(user)]);
        }
    }
    return order;
}

QString pvs_measurement_equation_line(const QStringList& texts) {
    return "zsle " + texts.join(';') + ";\n";
}
