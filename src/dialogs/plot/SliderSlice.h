// The slice of a slider plot's trace: the expression followed by "[", one index piece per sweep variable
// of the expression and "]". The piece "::" marks the variable the slider sweeps, every other variable is
// held at a fixed index. These rules read the sweep variables from an expression's information text, make
// a slice for a chosen sweep variable, recover the sweep variable from a slice a trace already has and
// rewrite the slice when the user picks another sweep variable. No widgets, no objects: the dialog asks.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The information text of an expression, as the document answers "ExpressionInfo".
using SliderExpressionInfoFnT = std::function<QString(const QString& expression)>;

// The trimmed text between the first "[" that is not the first character and the next "]" (or the end);
// none when there is no such "[".
std::optional<QString> sliderDependencyText(const QString& info);
// The distinct non-empty pieces of a dependency text, in order and unchanged (not trimmed).
QStringList sliderSweepVariables(const QString& dependencyText);
// One piece per dependency: "::" for the sweep variable, "0" for the others.
QString sliderMakeSlice(const QString& dependencyText, const QString& sweep);
// The name without a trailing " <invalid>".
QString sliderStripInvalid(const QString& name);

struct SliderTraceT {
    QString expression;     // the bare expression, without its slice
    QString sweep;          // the sweep variable, empty when the expression has none
    QString slice;          // the slice, without its brackets; empty when the expression has no sweeps
    QString dependencyText; // of the bare expression; empty when it has none
    // The expression with its slice as the plot's trace carries it; an expression without sweep
    // variables is written bare (empty brackets would make it no expression).
    QString Sliced() const { return slice.isEmpty() ? expression : expression + "[" + slice + "]"; }
};

// Splits a trace name into its expression and slice and works out the sweep variable. A name without a
// slice sweeps previousSweep when it depends on it, otherwise its last sweep variable. A slice that has
// more or fewer pieces than the expression has sweep variables is matched from the right. The result
// always holds exactly one "::" when the expression has sweep variables.
SliderTraceT sliderDeriveSweep(const QString& name, const QString& previousSweep,
                               const SliderExpressionInfoFnT& info);

// The slice after the user picked another sweep variable: the pieces of the dependencies and the slice are
// paired from the left; the new sweep variable gets "::", the old one "0", the others keep their piece.
struct SliderSweepChangeT {
    QString sweep; // empty when no dependency is the new sweep variable
    QString slice;
};
SliderSweepChangeT sliderChangeSweep(const QString& dependencyText, const QString& slice,
                                     const QString& oldSweep, const QString& newSweep);
