// pvs_dataset_monitor: the server that watches dataset folders for the program. The program starts it
// through gemx_invoke (found beside the program, in PVS_GEMX_SERVER_PATH or on PATH) and asks it to watch
// the folders of its documents' default datasets; see DatasetMonitorC.
#include "DatasetMonitorC.h"

#include "gemx/gemx.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr const char* kServerName = "pvs_dataset_monitor";
// Often enough that a new dataset shows up at once to a user; a scan of a folder's names is cheap.
constexpr int kPollMilliseconds = 250;

DatasetMonitorC* gMonitor = nullptr;

void OnMessage(int handle) {
    GemxMessage* message = gemx_get_received_message_for_callback(handle);
    if (message && gMonitor)
        gMonitor->Take(handle, message->category(), message->text() ? message->text() : "");
}

void OnPeerLost(int handle) {
    if (gMonitor) gMonitor->Lost(handle);
}

// Started by gemx_invoke, the channel registered the name already; started by hand, it registers here.
bool Registered() {
    char address[GEMX_ADDRESS_MAX] = {};
    if (gemx_query_server_address(kServerName, address) && std::strcmp(address, gemx_own_address()) == 0)
        return true;
    return gemx_register_server(kServerName) != 0;
}

} // namespace

int main(int argc, char** argv) {
    // A watcher in the background: where it shares a processor with the program, the program's own work
    // (opening a document, drawing its first picture) goes first; a change it reports a moment later
    // loses nothing.
    setpriority(PRIO_PROCESS, 0, 10);
    QCoreApplication app(argc, argv);
    int own = -1;
    if (!gemx_init(&argc, argv, &own)) {
        fprintf(stderr, "pvs_dataset_monitor: cannot open the GEMX channel: %s\n", gemx_last_error());
        return 1;
    }
    if (!Registered()) {
        fprintf(stderr, "pvs_dataset_monitor: cannot register as \"%s\": %s\n", kServerName,
                gemx_last_error());
        gemx_deinit();
        return 1;
    }
    int parent = -1;
    char parentAddress[GEMX_ADDRESS_MAX] = {};
    if (gemx_get_parent_info(nullptr, parentAddress)) gemx_query_gemx_handle(&parent, parentAddress);
    DatasetMonitorC monitor(parent, kPollMilliseconds);
    gMonitor = &monitor;
    gemx_set_peer_lost_callback(OnPeerLost);
    gemx_set_callback(OnMessage);
    const int code = app.exec();
    gMonitor = nullptr;
    gemx_deinit();
    return code;
}
