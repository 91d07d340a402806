#include "dialogs/plot/SliderSlice.h"

namespace {

const QString kSweepMark = QStringLiteral("::");

QStringList piecesOf(const QString& text) {
    return text.split(',');
}

// Every piece but the sweep variable's that holds the mark becomes a fixed index: a slider shows one
// sweep, and a second "::" would hand it a surface.
void keepOneMark(QStringList& pieces, int sweepAt) {
    for (int i = 0; i < pieces.size(); ++i)
        if (i != sweepAt && pieces[i].contains(kSweepMark)) pieces[i] = "0";
    if (sweepAt >= 0 && sweepAt < pieces.size() && !pieces[sweepAt].contains(kSweepMark))
        pieces[sweepAt] = kSweepMark;
}

// The slice has as many pieces as there are dependencies: the first pair but the last whose piece holds
// the mark names the sweep variable, otherwise the last dependency is swept.
int sweepFromEqualSlice(const QStringList& deps, const QStringList& slice) {
    for (int i = 0; i + 1 < deps.size(); ++i)
        if (slice[i].contains(kSweepMark)) return i;
    return int(deps.size()) - 1;
}

// More pieces than dependencies: paired from the right, the leading pieces without a partner dropped.
int sweepFromLongerSlice(const QStringList& deps, QStringList& slice) {
    slice = slice.mid(slice.size() - deps.size());
    for (int i = 0; i < deps.size(); ++i)
        if (slice[i].contains(kSweepMark)) return i;
    return 0;
}

// Fewer pieces: paired from the right; the dependencies without a piece are held at 0, the first one
// swept when no piece names a sweep.
int sweepFromShorterSlice(const QStringList& deps, QStringList& slice) {
    const int missing = int(deps.size() - slice.size());
    QStringList whole;
    for (int i = 0; i < missing; ++i)
        whole.append("0");
    whole.append(slice);
    slice = whole;
    for (int i = missing; i < deps.size(); ++i)
        if (slice[i].contains(kSweepMark)) return i;
    return 0;
}

} // namespace

std::optional<QString> sliderDependencyText(const QString& info) {
    const int open = info.indexOf('[');
    if (open <= 0) return std::nullopt;
    const int close = info.indexOf(']', open + 1);
    return info.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
}

QStringList sliderSweepVariables(const QString& dependencyText) {
    QStringList names;
    for (const QString& piece : piecesOf(dependencyText))
        if (!piece.isEmpty() && !names.contains(piece)) names.append(piece);
    return names;
}

QString sliderMakeSlice(const QString& dependencyText, const QString& sweep) {
    QStringList pieces;
    for (const QString& piece : piecesOf(dependencyText))
        pieces.append(piece == sweep ? kSweepMark : "0");
    return pieces.join(',');
}

QString sliderStripInvalid(const QString& name) {
    static const QString kInvalid = QStringLiteral(" <invalid>");
    return name.endsWith(kInvalid) ? name.left(name.size() - kInvalid.size()) : name;
}

SliderTraceT sliderDeriveSweep(const QString& name, const QString& previousSweep,
                               const SliderExpressionInfoFnT& info) {
    SliderTraceT r;
    r.expression = name;
    // A "[" that opens the text is a vector, not a slice.
    const int open = name.lastIndexOf('[');
    QString typedSlice;
    if (open > 0) {
        r.expression = name.left(open);
        const QString rest = name.mid(open + 1);
        const int close = rest.lastIndexOf(']');
        typedSlice = close < 0 ? rest : rest.left(close);
    }
    r.dependencyText = sliderDependencyText(info ? info(r.expression) : QString()).value_or(QString());
    const QStringList sweeps = sliderSweepVariables(r.dependencyText);
    if (sweeps.isEmpty()) {
        // Nothing to sweep: a typed index stays as it was, and no slice of an earlier trace is carried over.
        r.slice = typedSlice;
        return r;
    }
    if (open <= 0) {
        r.sweep = sweeps.contains(previousSweep) ? previousSweep : sweeps.last();
        r.slice = sliderMakeSlice(r.dependencyText, r.sweep);
        return r;
    }
    const QStringList deps = piecesOf(r.dependencyText);
    QStringList slice = piecesOf(typedSlice);
    int at;
    if (slice.size() == deps.size())
        at = sweepFromEqualSlice(deps, slice);
    else if (slice.size() > deps.size())
        at = sweepFromLongerSlice(deps, slice);
    else
        at = sweepFromShorterSlice(deps, slice);
    keepOneMark(slice, at);
    r.sweep = deps[at];
    r.slice = slice.join(',');
    return r;
}

SliderSweepChangeT sliderChangeSweep(const QString& dependencyText, const QString& slice,
                                     const QString& oldSweep, const QString& newSweep) {
    const QStringList deps = piecesOf(dependencyText), pieces = piecesOf(slice);
    SliderSweepChangeT r;
    QStringList out;
    for (int i = 0; i < std::min(deps.size(), pieces.size()); ++i) {
        if (deps[i] == newSweep) {
            out.append(kSweepMark);
            r.sweep = newSweep;
        } else {
            out.append(deps[i] == oldSweep ? QStringLiteral("0") : pieces[i]);
        }
    }
    r.slice = out.join(',');
    return r;
}
