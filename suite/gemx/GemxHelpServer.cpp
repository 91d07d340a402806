// The help server of the channel: shows local help pages and addresses with a viewer program.
#include "gemx/gemx.h"

#include "sys/sysenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cstdlib>
#include <list>
#include <memory>

namespace {

// State shared by the calls below, one instance for the process, set up by gemx_help_invoke. The
// processes are kept here because destroying a QProcess kills the program it runs.
struct HelpServerT {
    bool running = false;
    std::string error;
    std::string folder;
    std::string defaultFolder;
    std::string viewer;
    std::list<std::unique_ptr<QProcess>> viewers;
};

HelpServerT& Help() {
    static HelpServerT help;
    return help;
}

// PVS_HELP_DIR wins over the suite's folder, which wins over the default folder; an empty variable
// counts as unset. A suite at /opt/suite gives /opt/suite/doc.
std::string HelpFolder() {
    if (const char* dir = getenv("PVS_HELP_DIR"); dir && *dir) return dir;
    const std::string suite = qyvaxim_dir();
    return suite.empty() ? Help().defaultFolder : suite + "/doc";
}

// A book or topic is one plain name: it may not climb out of the help folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Entries of viewers that have ended are cleared out on each call, so the list does not grow with
// every page shown. The target goes to the viewer as a single argument with no shell in between,
// and the viewer setting must be a program name without options.
bool Show(const QString& target) {
    HelpServerT& help = Help();
    help.viewers.remove_if(
        [](const std::unique_ptr<QProcess>& p) { return p->state() == QProcess::NotRunning; });
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QString::fromStdString(help.viewer), {target});
    if (!process->waitForStarted(5000)) {
        help.error = "the help viewer \"" + help.viewer + "\" did not start";
        return false;
    }
    help.viewers.push_back(std::move(process));
    return true;
}

} // namespace

void gemx_help_set_default_folder(const std::string& folder) {
    Help().defaultFolder = folder;
}

// Reads the environment afresh on each call. running is cleared first, so a failed call leaves the
// server stopped and the next request tries again.
int gemx_help_invoke() {
    HelpServerT& help = Help();
    help.folder = HelpFolder();
    const char* viewer = getenv("PVS_HELP_VIEWER");
    help.viewer = viewer && *viewer ? viewer : "xdg-open";
    help.running = false;
    if (help.folder.empty()) {
        help.error = "no help folder: set PVS_HELP_DIR or QYVAXIM_DIR";
        return 0;
    }
    if (!QFileInfo(QString::fromStdString(help.folder)).isDir()) {
        help.error = "the help folder \"" + help.folder + "\" does not exist";
        return 0;
    }
    // findExecutable searches PATH for a bare name; the second test accepts a viewer given as a
    // file path.
    if (QStandardPaths::findExecutable(QString::fromStdString(help.viewer)).isEmpty() &&
        !QFileInfo(QString::fromStdString(help.viewer)).isExecutable()) {
        help.error = "the help viewer \"" + help.viewer + "\" was not found";
        return 0;
    }
    help.error.clear();
    help.running = true;
    return 1;
}

const char* gemx_help_get_error_message() {
    return Help().error.c_str();
}

int gemx_help_open_url(const char* address) {
    if (!address || !*address) {
        Help().error = "no address to show";
        return 0;
    }
    if (!Help().running && !gemx_help_invoke()) return 0;
    return Show(QString::fromLocal8Bit(address)) ? 1 : 0;
}

void gemx_help_open(const char* book, const char* topic, int* status, std::string* message) {
    HelpServerT& help = Help();
    const std::string b = book ? book : "";
    const std::string t = topic ? topic : "";
    // Failures leave through here: the reason is kept for gemx_help_get_error_message and status
    // becomes 1. Either output pointer may be null.
    auto fail = [&](const std::string& why) {
        help.error = why;
        if (status) *status = 1;
        if (message) *message = why;
    };
    if (!PlainName(b) || !PlainName(t))
        return fail("the help book \"" + b + "\" or topic \"" + t + "\" is not a plain name");
    if (!help.running && !gemx_help_invoke()) return fail(help.error);
    // The longer extension is tried first: book "guide" and topic "start" look for
    // guide/start.html, then guide/start.htm.
    for (const char* extension : {".html", ".htm"}) {
        const QString page = QString::fromStdString(help.folder + "/" + b + "/" + t + extension);
        if (QFileInfo(page).isFile()) {
            if (!Show(QUrl::fromLocalFile(page).toString())) return fail(help.error);
            if (status) *status = 0;
            return;
        }
    }
    fail("the help topic \"" + t + "\" is not in the book \"" + b + "\" of \"" + help.folder + "\"");
}

// Each viewer still running is killed and given up to two seconds to end before its QProcess is
// destroyed. Clearing running makes the next request read the environment again.
void gemx_help_kill() {
    HelpServerT& help = Help();
    for (auto& process : help.viewers) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    help.viewers.clear();
    help.running = false;
}
