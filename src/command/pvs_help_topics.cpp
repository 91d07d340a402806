#include "command/pvs_help_topics.h"

#include "gemx/gemx.h"
#include "guikit/QtHelp.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_zsl_calls.h"
#include "sys/astr.h"
#include "zsl/Arun.h"

#include <QDir>

#include <cstdio>
#include <string>

namespace {

// Products of the sibling suites read their help from the installation's shared folder, once per process;
// where that folder is not installed, their windows keep the program's own help pages (a help menu that
// only says "not installed" helps nobody).
void switchHelpFileOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!pvs_get_default(-1, "IsZQ").IsInt(1) && !pvs_get_default(-1, "IsNOLT").IsInt(1)) return;
    char* dir = astr_get_environment_value(nullptr, "QYVAXIM_DIR", 0);
    const QString shared = QString::fromLocal8Bit(dir ? dir : "") + "/doc/zqtdoc/zqtools";
    if (QDir(shared).exists()) qt_help_set_help_file(shared);
    astr_free_string(dir);
}

bool kitShows(const QString& topic) {
    switchHelpFileOnce();
    if (!qt_help_is_helpid_valid(topic)) {
        // The kit reports the unknown topic itself (stderr and a warning on top).
        qt_help_show_topic(topic);
        return false;
    }
    return topic == "Manuals" ? qt_help_show_home() : qt_help_show_topic(topic);
}

} // namespace

bool pvs_show_help_topic(const QString& topic) {
    return kitShows(topic);
}

int pvs_show_qt_help_topic(const QString& topic) {
    if (kitShows(topic)) return 1;
    int status = 0;
    std::string message;
    pvs_begin_working_cursor(0);
    gemx_help_open("pvs", topic.toLocal8Bit().constData(), &status, &message);
    pvs_end_working_cursor(0);
    if (status != 1) return 1;
    std::fprintf(stderr, "%s\n", message.c_str());
    AvalT* text = aval_copy_string(message.c_str());
    pvs_call_zsl_function(kPvsVocabularyName, "pvHelpFailsDialog", 0, 1, &text);
    aval_free_value(text);
    return 0;
}

AvalT* pvsHelpButtonHelp2C() {
    const char* topic = aval_string_data(arun_peek_parm(0));
    if (topic) pvs_show_qt_help_topic(QString::fromLocal8Bit(topic));
    return nullptr;
}
