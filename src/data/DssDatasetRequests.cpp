// Requests on whole datasets: listing datasets and their variables, existence, reset, deletion and
// moving to new names.
#include "data/DssDatasetOpsC.h"
#include "data/DssExprStoreC.h"
#include "data/DssHandlers.h"
#include "data/DssNameListC.h"
#include "data/DssNotifierC.h"
#include "dataserver/QYvarIO.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSlist.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"
#include "dataset/QYutil.h"

namespace dss {

namespace {

// Shared by the rename requests: word 1 is the source and word 2 the target. Too few words and a
// refused move both give -1, without a text saying why.
int MoveRequest(const DssRequestC& r, bool over, bool withStatus) {
    if (r.Count() < 3) return -1;
    const bool moved = over ? DssDatasetOpsC::MoveOver(r.Word(1), r.Word(2), withStatus)
                            : DssDatasetOpsC::Move(r.Word(1), r.Word(2));
    if (!moved) return -1;
    // MoveOver tells the clients about the changed dataset list itself, while Move sends only the
    // data-changed notice, so the missing one is added here.
    if (!over) DssNotifierC::Instance().DatasetChanged(1);
    return r.Reply("D", 0);
}

} // namespace

// Sends one message for each dataset in the directory, then a "." that marks the end of the list,
// and only then the reply. The reply itself carries no names.
int DatasetList(const DssRequestC& r) {
    if (r.Count() < 2) return r.Fail("Not enough parameters for D_dataset_list");
    std::vector<std::string> names;
    if (!DS_list_datasets(QY_fixup_path(r.Word(1)), 0, names))
        return r.Fail("Unable to list datasets in directory");
    for (const std::string& n : names)
        r.Send().Text(n);
    r.Send().Text(".");
    return r.Reply("", 0);
}

int DatasetListNames(const DssRequestC& r) {
    if (r.Count() < 4) {
        // The closing "." is sent on this failure too, just as it is below when the names cannot
        // be loaded, so a client reading up to it does not hang.
        r.Send().Text(".");
        return r.Fail("Not enough parameters for D_dataset_list_names");
    }
    int64_t mode = 0, filter = -1;
    r.Int(3, mode);
    // A filter that is not a number counts as -1, the same as one that was left out.
    if (r.Count() > 4 && !r.Int(4, filter)) filter = -1;
    DssNameListC list;
    const bool ok = list.Load(r.Word(1), r.Word(2), int(mode), int(filter));
    // The items are sent before ok is looked at, so whatever a failed Load had collected still
    // reaches the client ahead of the error.
    for (const DssNameListC::ItemT& item : list.Items())
        r.Send().Text(item.arrayFlag ? DssNameListC::ArrayMessage(item)
                                     : DssNameListC::VariableMessage(item));
    r.Send().Text(".");
    if (ok) return r.Reply("", 0);
    const std::string& name = r.Word(2);
    // The text around the name takes 36 characters, and 50 leaves some room. With a reply length
    // of 256, a name of 205 characters is still quoted (255 < 256), while one of 206 gets the
    // shorter text.
    if (int(name.size()) + 50 < r.ReplyLength())
        return r.Fail("(Unable to get names for dataset \"" + name + "\")");
    return r.Fail("(Unable to get names for dataset)");
}

// Both outcomes are successful replies, "D1" and "D0"; only a missing path is an error.
int DatasetP(const DssRequestC& r) {
    if (r.Count() < 2) return r.Fail("Not enough parameters for D_dataset_p");
    return r.Reply(DssDatasetOpsC::Exists(r.Word(1)) ? "D1" : "D0", 0);
}

int DatasetReset(const DssRequestC& r) {
    if (r.Count() < 2) return r.Fail("Not enough parameters for D_dataset_reset");
    // Reset has no result, so the reply is "D" for a missing file as well; the notice mode tells
    // the two cases apart.
    DssDatasetOpsC::Reset(r.Word(1));
    return r.Reply("D", 0);
}

int DatasetDelete(const DssRequestC& r) {
    if (r.Count() < 2) return -1;
    // A dataset that is not deleted (in use, missing) is refused, not reported as done.
    if (!DssDatasetOpsC::Delete(r.Word(1))) return -1;
    return r.Reply("D", 0);
}

int DatasetRename(const DssRequestC& r) {
    return MoveRequest(r, false, false);
}

int DatasetRenameDelete(const DssRequestC& r) {
    return MoveRequest(r, true, false);
}

// Differs from DatasetRenameDelete only in the status callbacks that surround the move.
int DatasetRenameDeleteTunez(const DssRequestC& r) {
    return MoveRequest(r, true, true);
}

int DatasetRenameDeleteAsynch(const DssRequestC& r) {
    // Checked before End, because once the client has been released a failure can no longer be
    // told to it.
    if (r.Count() < 3) return -1;
    // The client goes on at once; the outcome is not reported to it.
    r.Send().End("");
    DssDatasetOpsC::MoveOver(r.Word(1), r.Word(2), false);
    return r.Reply(" ", 0);
}

// Takes a dataset uploaded by a client and puts its data manager in place for the canonical name.
// Contexts pick it up later, when AttachDataset asks for a held manager before it opens a file.
int ReceiveDataset(int client, const char* text) {
    std::string name, error;
    std::shared_ptr<QYdataManager> dm = QYvarIO_receive_all_QYvars_GEMX_command(client, text, name, error);
    // The upload is this server's whatever its outcome: answering "not ours" would hand the text on to
    // the parent-command interpreter.
    if (!dm || name.empty()) return 0;
    const std::string canonical = QYdatasetFileC::Canonical(name);
    // dm is moved from here on and must not be used again. When the manager is not accepted, no
    // notice and no status goes out.
    if (DSkludgy_set_dm(canonical, std::move(dm))) {
        DssNotifierC& notifier = DssNotifierC::Instance();
        notifier.Status("2");
        // The contexts let go of their old data before the clients hear of the change; a client
        // that evaluates again on the notice then gets the uploaded data.
        DssExprStoreC::Instance().MarkVolatileChanged();
        DssExprStoreC::Instance().DatasetChanged(canonical);
        DSnotify_check_and_send_notifies_by_name(canonical);
        notifier.DataChanged();
        notifier.DatasetChanged(1);
        notifier.Status("0");
    }
    return 0;
}

} // namespace dss
