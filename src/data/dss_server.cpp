/*
 * Routes dataset requests that arrive through the command server's hooks to the handlers in the
 * dss namespace. A request text is split into words and the first word picks the handler: the
 * command hook looks it up in a table and passes on the caller's reply buffer, while the data hook
 * tests a few message names itself and works without a reply buffer. dss_server_init has to run
 * before requests can arrive here. When a client is lost, the error hook releases what the file
 * table and the expression store hold for it.
 */
#include "data/dss_server.h"

#include "cmdsrv/genserver.h"
#include "data/DssDataFileFunctions.h"
#include "data/DssExprStoreC.h"
#include "data/DssFileTableC.h"
#include "data/DssHandlers.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct RequestRowT {
    const char* name;
    int (*handler)(const DssRequestC&);
};

// In the protocol's order.
constexpr RequestRowT kRequests[] = {
    {"D_new", dss::New},
    {"D_is_writable", dss::IsWritable},
    {"D_get_byteorder", dss::GetByteorder},
    {"D_open", dss::Open},
    {"D_open2", dss::Open2},
    {"D_get_size", dss::GetSize},
    {"D_read", dss::Read},
    {"D_seek", dss::Seek},
    {"D_close", dss::Close},
    {"D_flush", dss::Flush},
    {"D_delete", dss::Delete},
    {"D_dataset_list", dss::DatasetList},
    {"D_dataset_list_names", dss::DatasetListNames},
    {"D_dataset_p", dss::DatasetP},
    {"D_dataset_reset", dss::DatasetReset},
    {"D_dataset_delete", dss::DatasetDelete},
    {"D_dataset_rename", dss::DatasetRename},
    {"D_dataset_rename_delete", dss::DatasetRenameDelete},
    {"D_dataset_rename_delete_tunez", dss::DatasetRenameDeleteTunez},
    {"D_dataset_rename_delete_asynch", dss::DatasetRenameDeleteAsynch},
    {"E_debug_expr", dss::DebugExpr},
    {"E_change_context_notifies", dss::ChangeContextNotifies},
    {"E_dataset_change_notifies", dss::DatasetChangeNotifies},
    {"E_create_context", dss::CreateContext},
    {"E_delete_context", dss::DeleteContext},
    {"E_change_dataset", dss::ChangeDataset},
    {"E_change_expression", dss::ChangeExpression},
    {"E_create_expression", dss::CreateExpression},
    {"E_evaluate", dss::Evaluate},
    {"E_delete_expression", dss::DeleteExpression},
    {"E_get_info", dss::GetInfo},
    {"E_get_number_of_points", dss::GetNumberOfPoints},
    {"E_read_dep", dss::ReadDep},
    {"E_read_indep", dss::ReadIndep},
    {"E_get_attrs", dss::GetAttrs},
    {"E_resync", dss::Resync},
    {"E_get_error", dss::GetError},
    {"E_get_warning", dss::GetWarning},
    {"E_get_status", dss::GetStatus},
    {"E_read_ahead", dss::ReadAhead},
    {"D_register_var", dss::RegisterVar},
    {"D_unregister_var", dss::UnregisterVar},
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(std::size(kRequests) == 42);

// True only when the parser answers more than zero; the hooks rely on this before they read
// words[0].
bool Parse(const char* text, std::vector<std::string>& words) {
    return genserver_parse_args(text, &words) > 0;
}

} // namespace

int dss_server_init() {
    // A non-zero answer from a setter means failure, and the chain stops at the first one, so the
    // process never goes on with only some of the hooks installed.
    if (genserver_set_command_hook(dss_command_hook) || genserver_set_data_hook(dss_data_hook) ||
        genserver_set_server_error_hook(dss_server_error_hook))
        std::abort();
    return DssDataFileFunctions::Register();
}

int dss_command_hook(int client, const char* request, char* reply, int replyLength) {
    // Emptied before anything can fail, so that an unknown request leaves an empty string in the
    // buffer instead of old bytes.
    if (reply && replyLength > 0) reply[0] = '\0';
    std::vector<std::string> words;
    if (!request || !Parse(request, words)) return 1;
    // The whole first word must match, including case, so "D_open2" is not taken by the "D_open"
    // row.
    for (const RequestRowT& row : kRequests)
        if (words[0] == row.name) return row.handler(DssRequestC(client, words, reply, replyLength));
    return 1;
}

int dss_data_hook(int client, const char* text) {
    std::vector<std::string> words;
    if (!text || !Parse(text, words)) return 1;
    const DssRequestC r(client, words, nullptr, 0);
    if (words[0] == "D_write") return dss::Write(r);
    if (words[0] == "D_notify") return dss::Notify(r);
    // The transfer handler gets the raw text, not the split words.
    if (words[0] == "REQ_QYVARS_XFER") return dss::ReceiveDataset(client, text);
    // Accepted without any action; 0 keeps the caller from treating it as unknown.
    if (words[0] == "PVS_EXPRCH") return 0;
    return 1;
}

void dss_server_error_hook(const char*, int client) {
    // Called for a negative client number as well, unlike the expression store below.
    DssFileTableC::Instance().DropClient(client);
    // Its contexts and expressions would otherwise stay for the life of the process.
    if (client >= 0) DssExprStoreC::Instance().DropClient(client);
}

void dss_dataset_changed(const char* canonicalPath) {
    if (canonicalPath) DssExprStoreC::Instance().DatasetChanged(canonicalPath);
}
