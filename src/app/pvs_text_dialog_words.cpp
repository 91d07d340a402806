/*
 * Runs the text or equation dialog for a script call and turns its outcome into a list value. Both
 * entry points go through openDialog, which peeks at the call's arguments, fills and places the
 * dialog, waits in its modal loop and builds the result. Sizes cross the script boundary as whole
 * page units and are points inside the dialog, with unitsPerPoint() as the factor both ways. A
 * null result stands for a cancel, a first argument of a wrong kind, or a dialog destroyed while
 * it ran.
 */
#include "app/pvs_text_dialog_words.h"

#include "app/pvs_window_of_handle.h"

#include "dialogs/text/TextItemDialog.h"
#include "model/PVdefaultsI.h"
#include "system/PVdefaultsC.h"
#include "system/PVwinC.h"
#include "zsl/Arun.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

#include <cmath>

namespace {

QString textArg(int i) {
    const AvalT* v = arun_peek_parm(i);
    if (!v || aval_type(v) != AvalString) return QString();
    return QString::fromUtf8(aval_string_data(v), int(aval_string_length(v)));
}

// Rounds a real by floor(x + 0.5), so 2.5 gives 3 and -2.5 gives -2; a missing argument or one of
// another kind gives the fallback.
int64_t integerArg(int i, int64_t otherwise) {
    const AvalT* v = arun_peek_parm(i);
    if (!v) return otherwise;
    if (aval_type(v) == AvalInteger) return aval_integer_value(v);
    if (aval_type(v) == AvalReal) return int64_t(std::floor(aval_real_value(v) + 0.5));
    return otherwise;
}

double unitsPerPoint() {
    const double d = pvs_get_default(-1, "DbusPerPoint").AsReal();
    // The fallback, about 13.89 units a point, also replaces a default of zero or less, which
    // keeps the division in openDialog valid.
    return d > 0 ? d : 1000.0 / 72;
}

// The fonts the program draws with: outline fonts first, then the stroke fonts.
QStringList fontNames() {
    QStringList names;
    if (!pvsDefaultsRegistry) return names;
    for (const auto* list : {&pvsDefaultsRegistry->TrueTypeFonts(), &pvsDefaultsRegistry->HersheyFonts()})
        for (const PVfontT& font : *list) {
            const QString name = QString::fromUtf8(font.Name().c_str());
            if (!name.isEmpty() && !names.contains(name)) names << name;
        }
    return names;
}

// With a window and a point of its drawing area (arguments 5 to 7), the dialog opens just below the
// point, where the user was looking, and whole on the screen.
void placeBesideObject(QDialog& dialog) {
    auto* window = dynamic_cast<PVwinC*>(pvs_window_of_handle(arun_peek_parm(4)));
    QWidget* area = window ? window->ViewWidget() : nullptr;
    if (!area) return;
    constexpr int kBelow = 24;
    const QPoint at = area->mapToGlobal(QPoint(int(integerArg(5, 0)), int(integerArg(6, 0)) + kBelow));
    dialog.adjustSize();
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = area->screen();
    const QRect room = screen->availableGeometry();
    const QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
    // std::clamp needs low <= high, so the upper bound is raised to the lower one; a dialog wider
    // than the screen then starts at the left edge instead of breaking that rule.
    dialog.move(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())),
                std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
}

AvalT* openDialog(TextItemDialog::KindE kind) {
    const AvalT* text = arun_peek_parm(0);
    if (text && aval_type(text) != AvalString && aval_type(text) != AvalNull) return nullptr;
    TextItemDialog::ValuesT values;
    values.text = textArg(0);
    values.font = textArg(1);
    // With the fallback factor a missing size becomes lround(166.67) = 167 units, shown as about
    // 12.02 points; if the dialog leaves it unchanged, the rounding below gives 167 again.
    values.points = double(integerArg(2, int64_t(std::lround(12 * unitsPerPoint())))) / unitsPerPoint();
    values.color = int(integerArg(3, 0));
    QPointer<TextItemDialog> dialog = new TextItemDialog(QApplication::activeWindow(), kind, fontNames(), values);
    placeBesideObject(*dialog);
    const int answer = dialog->exec();
    // exec() runs an event loop in which the parent window, and the dialog with it, can be
    // destroyed; the QPointer is then null and has to be tested before Values() is read.
    if (!dialog) return nullptr;
    const TextItemDialog::ValuesT out = dialog->Values();
    dialog->deleteLater();
    if (answer != QDialog::Accepted) return nullptr;
    const QByteArray typed = out.text.toUtf8(), font = out.font.toUtf8();
    AvalT* list = aval_create_list(0);
    AvalPtrT items[] = {AvalPtrT{aval_copy_string(typed.constData(), size_t(typed.size()))},
                        AvalPtrT{aval_copy_string(font.constData(), size_t(font.size()))},
                        AvalPtrT{aval_copy_integer(int64_t(std::floor(out.points * unitsPerPoint() + 0.5)))},
                        AvalPtrT{aval_copy_integer(out.color)}};
    for (const AvalPtrT& item : items) list = aval_append_list_item(list, item.get());
    return list;
}

} // namespace

AvalT* pvs_zsl_open_text_dialog() {
    return openDialog(TextItemDialog::TextE);
}

AvalT* pvs_zsl_open_equation_dialog() {
    return openDialog(TextItemDialog::EquationE);
}
