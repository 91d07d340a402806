/*
 * Maps topic names to help pages and opens them in the shared viewer. One state object holds the
 * topic table, the folder settings and the last page shown. Showing a topic looks up its page,
 * joins it to the folder that applies at that moment and hands the full path to the viewer, with
 * the topic as title.
 */
#include "guikit/QtHelp.h"

#include "guikit/HelpViewerC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <map>

namespace {

// The topics the program's dialogs and menus ask for, and their pages.
struct TopicT {
    const char* topic;
    const char* page;
};
// Start values only: they are copied into the state's map, where qt_help_add_topic can replace
// them. Several topics may share a page.
constexpr TopicT kTopics[] = {
    {"Manuals", "index.html"},
    {"Plotview", "index.html"},
    {"Topics", "topics.html"},
    {"Help Topics", "topics.html"},
    {"Index", "helpindex.html"},
    {"Topics and Index", "helpindex.html"},
    {"Quick Start", "quickstart.html"},
    {"ExpManager", "equations.html#manager"},
    {"View Named Views", "namedviews.html#view"},
    {"Delete Named Views", "namedviews.html#delete"},
    {"Hotkeys", "hotkeys.html"},
    {"Plot Traces and Attributes", "plots.html#traces"},
    {"Slider Plot", "plots.html#slider"},
};

struct HelpStateT {
    QString folder;
    QString defaultFolder;
    QString shown;
    std::map<QString, QString> topics;
    HelpStateT() {
        for (const TopicT& t : kTopics)
            topics[t.topic] = t.page;
    }
};

// Built on first use, so the functions here work even when called during static initialisation.
HelpStateT& State() {
    static HelpStateT s;
    return s;
}

// The first non-empty source wins: the folder set explicitly, the environment, the default folder,
// then a path beside the program. A program in /opt/bin gives /opt/bin/../doc/help. Worked out on
// each call, so a later setting takes effect at once.
QString Folder() {
    HelpStateT& s = State();
    if (!s.folder.isEmpty()) return s.folder;
    if (const QString dir = qEnvironmentVariable("PVS_HELP_DIR"); !dir.isEmpty()) return dir;
    if (!s.defaultFolder.isEmpty()) return s.defaultFolder;
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).absoluteFilePath("../doc/help");
}

} // namespace

void qt_help_set_help_file(const QString& path) {
    const QFileInfo info(path);
    // An existing file stands for the folder it is in; a path that does not exist is taken as a
    // folder.
    State().folder = info.isDir() || !info.exists() ? path : info.absolutePath();
}

void qt_help_set_default_folder(const QString& folder) {
    State().defaultFolder = folder;
}

QString qt_help_get_help_file() {
    return Folder();
}

void qt_help_add_topic(const QString& topic, const QString& page) {
    if (!topic.isEmpty()) State().topics[topic] = page;
}

bool qt_help_is_helpid_valid(const QString& topic) {
    return State().topics.count(topic) != 0;
}

bool qt_help_show_topic(const QString& topic) {
    auto it = State().topics.find(topic);
    if (it == State().topics.end()) {
        std::fprintf(stderr, "QT Help Topic Not Valid: \"%s\"\n", topic.toLocal8Bit().constData());
        QMessageBox box(QMessageBox::Warning, "QT Help Topic Not Valid",
                        QString("QT Help Topic Not Valid: \"%1\"").arg(topic), QMessageBox::Ok);
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
        // Blocks until the user closes the box; the last page shown stays as it was.
        box.exec();
        return false;
    }
    // The "#part" is simply carried along: folder /help and page "plots.html#traces" give
    // "/help/plots.html#traces", which ShowPage splits again.
    State().shown = QDir(Folder()).absoluteFilePath(it->second);
    HelpViewerC::Instance()->ShowPage(State().shown, topic);
    return true;
}

bool qt_help_show_home() {
    return qt_help_show_topic("Manuals");
}

QString qt_help_current_page() {
    return State().shown;
}
