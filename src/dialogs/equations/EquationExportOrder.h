// The order in which exported equations are written: every equation after the exported equations it
// refers to, otherwise in text order. A cycle cannot be ordered that way; its equations still come out,
// each once, the one first in text order breaking the cycle.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct ExportEquationT {
    QString name;
    QString text;
    QStringList references;
};

// What each equation refers to among the equations ordered: the positions of equation i are
// used[first[i]] up to used[first[i + 1]], ascending, each once (every equation of a name it uses).
struct ExportReferencesT {
    std::vector<int> first;
    std::vector<int> used;
};

// Positions into equations, in the order to write them; with references, what the order went by.
std::vector<int> pvs_export_order(const std::vector<ExportEquationT>& equations,
                                  ExportReferencesT* references = nullptr);
// The one line a design reads as measurement equations: "zsle a = 1;b = a + 1;" and the line end.
QString pvs_measurement_equation_line(const QStringList& texts);
