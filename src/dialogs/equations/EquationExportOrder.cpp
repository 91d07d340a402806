#include "dialogs/equations/EquationExportOrder.h"

#include <QHash>

#include <set>

std::vector<int> pvs_export_order(const std::vector<ExportEquationT>& equations) {
    const int n = int(equations.size());
    // Every equation of a name must come before the equations that use the name.
    QHash<QString, std::vector<int>> byName;
    for (int i = 0; i < n; ++i) byName[equations[size_t(i)].name].push_back(i);
    auto users = std::vector<std::vector<int>>(size_t(n));
    std::vector<int> waiting(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        std::set<int> uses;
        for (const QString& reference : equations[size_t(i)].references) {
            const auto found = byName.constFind(reference);
            if (found == byName.constEnd()) continue;
            for (int j : *found)
                if (j != i) uses.insert(j);
        }
        for (int j : uses) users[size_t(j)].push_back(i);
        waiting[size_t(i)] = int(uses.size());
    }
    // Text order, then table order, among the equations free to go.
    auto before = [&equations](int a, int b) {
        const QString& ta = equations[size_t(a)].text;
        const QString& tb = equations[size_t(b)].text;
        return ta < tb || (ta == tb && a < b);
    };
    std::set<int, decltype(before)> ready(before), left(before);
    for (int i = 0; i < n; ++i) {
        left.insert(i);
        if (waiting[size_t(i)] == 0) ready.insert(i);
    }
    std::vector<int> order;
    order.reserve(size_t(n));
    while (!left.empty()) {
        // Only a cycle leaves nothing ready: its first equation in text order goes next.
        const int next = ready.empty() ? *left.begin() : *ready.begin();
        ready.erase(next);
        left.erase(next);
        order.push_back(next);
        for (int user : users[size_t(next)])
            if (left.count(user) && --waiting[size_t(user)] == 0) ready.insert(user);
    }
    return order;
}

QString pvs_measurement_equation_line(const QStringList& texts) {
    return "zsle " + texts.join(';') + ";\n";
}
