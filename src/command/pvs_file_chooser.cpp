/*
 * Asks for a file name through a replaceable chooser function, or through the Qt dialogs while
 * none is set.
 */
#include "command/pvs_file_chooser.h"

#include <QApplication>
#include <QFileDialog>

#include <utility>

namespace {

PvsFileChooserT& chooser() {
    static PvsFileChooserT fn;
    return fn;
}

} // namespace

QString pvs_choose_file(PvsFileChoiceE kind, const QString& title, const QString& start,
                        const QString& filter) {
    if (chooser()) return chooser()(kind, title, start, filter);
    QWidget* parent = QApplication::activeWindow();
    return kind == PvsFileChoiceE::OpenE ? QFileDialog::getOpenFileName(parent, title, start, filter)
                                         : QFileDialog::getSaveFileName(parent, title, start, filter);
}

// Answers the chooser that was set before, so a caller can put it back; an empty one brings the
// dialogs back.
PvsFileChooserT pvs_set_file_chooser(PvsFileChooserT fn) {
    return std::exchange(chooser(), std::move(fn));
}
