/*
 * Turns change notices into texts and passes each one to a callback set by the program's own link
 * or to a client over GEMX. Expression ids are gathered into batches under a size limit, and
 * SendBatch puts the context and the id count in front of each batch. One shared instance holds
 * the callbacks and the in-process flag, so both must be set before notices can reach the program
 * itself.
 */
#include "data/DssNotifierC.h"

#include "dataset/DSexpr_ifc.h"
#include "gemx/gemx.h"

#include <cstdio>

namespace {

constexpr const char* kDatasetChange = "NOTIFY DATASETCHANGE";

} // namespace

DssNotifierC& DssNotifierC::Instance() {
    static DssNotifierC notifier;
    return notifier;
}

void DssNotifierC::SetCallback(int kind, DssNotifyFnT fn) {
    // Kinds run from 1 to 4 and the array from 0 to 3; any other kind is ignored here, while Call
    // does not check it. A null function switches its notice off.
    if (kind >= ExprChangeE && kind <= StatusE) callbacks_[kind - 1] = fn;
}

void DssNotifierC::Call(int kind, const char* text) {
    if (DssNotifyFnT fn = callbacks_[kind - 1]) fn(text);
}

void DssNotifierC::SendBatch(int64_t context, int64_t client, int64_t count, const std::string& ids) {
    char head[64];
    std::snprintf(head, sizeof head, "NOTIFY EXPRCH %lld %lld", (long long)context, (long long)count);
    const std::string text = head + ids;
    // The text is a local string, so a callback that needs it later must copy it.
    if (client < 0)
        Call(ExprChangeE, text.c_str());
    else
        QY_gemx_send_msg_die(int(client), 11, text.c_str(), text.size() + 1);
}

void DssNotifierC::SendExpressionChanges(int64_t context, int64_t client, const std::vector<int64_t>& ids,
                                         int64_t excluded) {
    // The program's own contexts (client -1) are told through callback 1, other processes over GEMX.
    if (client < 0 && !inProcess_) return;
    std::string batch;
    int64_t count = 0;
    // The length starts at 100 to leave room for the head, which takes at most 55 characters.
    size_t length = BatchStart;
    for (int64_t id : ids) {
        if (id == excluded) continue;
        const std::string item = " " + std::to_string(id);
        if (count > 0 && length + item.size() > BatchLimit) {
            SendBatch(context, client, count, batch);
            batch.clear();
            count = 0;
            length = BatchStart;
        }
        batch += item;
        length += item.size();
        ++count;
    }
    if (count > 0) SendBatch(context, client, count, batch);
}

void DssNotifierC::DatasetChanged(int mode) {
    // Other processes' contexts keep getting their notices after the program's own link started.
    if (inProcess_) Call(DatasetChangeE, kDatasetChange);
    if (mode != 1) return;
    // 21 is the 20 characters of the text and its terminating zero.
    for (int64_t handle : DSexpr_ifc_get_GEMX_handles_for_changed_())
        if (handle >= 0) QY_gemx_send_msg_die(int(handle), 11, kDatasetChange, 21);
}

void DssNotifierC::DataChanged() {
    Call(DataChangedE, nullptr);
}

void DssNotifierC::Status(const char* text) {
    Call(StatusE, text);
}
