/*
 * Passes each help topic to the single installed shower, which a function-local static holds from
 * its first use on, or writes a line to stderr when that is empty.
 */
#include "dialogs/common/pvs_dialog_help.h"

#include <cstdio>
#include <utility>

namespace {

DialogHelpShowerT& shower() {
    static DialogHelpShowerT installed;
    return installed;
}

} // namespace

DialogHelpShowerT pvs_set_dialog_help_shower(DialogHelpShowerT installed) {
    return std::exchange(shower(), std::move(installed));
}

void pvs_show_dialog_help(const QString& topic) {
    if (shower()) return shower()(topic);
    std::fprintf(stderr, "Help topic \"%s\": no help is installed\n", topic.toLocal8Bit().constData());
}
