#include "app/pvs_parent_watch.h"

#include "app/pvs_exit_command.h"
#include "system/GemxInC.h"
#include "gemx/gemx.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kCheckMs = 1000;

bool hasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

bool windowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

std::vector<std::string> unsavedDocuments(PVsysC* root) {
    std::vector<std::string> names;
    for (const auto& document : root->Documents()) {
        PVvalT state, name;
        if (!document->Get("PVOstate", state) || !(state.AsInt() & PVobjC::ModifiedE)) continue;
        document->Get("Name", name);
        names.push_back(name.IsText() ? name.AsString().str() : std::string("(unnamed)"));
    }
    return names;
}

// The parent's address, taken from the environment before the message channel removes it.
std::string& parentAddress() {
    static std::string address;
    return address;
}

// The address of the parent that started the program, whether it is watched or not.
std::string& startingParent() {
    static std::string address;
    return address;
}

void check() {
    int handle = -1;
    // Only a program started by a parent watches it. The link of a live parent is found; a gone
    // parent's socket no longer takes a connection.
    if (parentAddress().empty() || gemx_query_gemx_handle(&handle, parentAddress().c_str())) return;
    PVsysC* root = PVsysC::Root();
    if (!root) return;
    const bool screen = hasScreen();
    if (screen && windowShown()) return;
    const std::vector<std::string> unsaved = unsavedDocuments(root);
    if (screen && !unsaved.empty()) return;
    for (const std::string& name : unsaved)
        std::fprintf(stderr, "plotview: the parent has gone; the changes to \"%s\" are not saved\n", name.c_str());
    std::fprintf(stderr, "plotview: the parent has gone and no window is shown; ending\n");
    pvs_exit_for_real(root, GemxInC(0, nullptr), -1);
}

} // namespace

void pvs_watch_parent() {
    static QTimer* timer = nullptr;
    if (timer) return;
    if (const char* address = std::getenv(GEMX_ENV_PARENT)) startingParent() = address;
    // A program started to outlive its parent (pvsctl --keep) stays for later parents.
    if (const char* keep = std::getenv("PVS_KEEP_WITHOUT_PARENT"); keep && std::string(keep) == "1") return;
    parentAddress() = startingParent();
    timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, check);
    timer->start(kCheckMs);
}

bool pvs_peer_without_output(int handle) {
    char address[GEMX_ADDRESS_MAX] = {};
    if (handle < 0 || !gemx_query_handle_address(handle, address)) return false;
    return startingParent() != address;
}
