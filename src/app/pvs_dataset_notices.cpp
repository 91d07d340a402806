/*
 * Turns change notices about datasets into updates of the open documents. Notices come as a
 * command from the parent or as callbacks from the dataset link, and both ways end in the same
 * text handler or the same redisplay. One flag, set by the data layer through a hook while a link
 * is being replaced, makes both of these return at once. The callbacks take effect only after they
 * have been put into the hook table and that table is installed.
 */
#include "app/pvs_dataset_notices.h"

#include "data/DSStraceC.h"
#include "data/DataHooksT.h"
#include "data/PVdssObjC.h"
#include "gemx/gemx.h"
#include "model/PVdefaultsI.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kNoticeCategory = 11;
// "PVOstate" bit of a document that is being closed.
constexpr int32_t kClosingState = 0x800;
// The words of an "EXPRCH" notice before its ids: the word, the context and the count.
constexpr int kExprchHead = 3;

// While this is set, notices and redisplays are dropped and not queued, so nothing is replayed
// when it clears.
bool linkChanging = false;

void setLinkChanging(int on) {
    linkChanging = on != 0;
}

PVdssObjC* datasetOf(PVobjC* document) {
    return document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

// A document whose state cannot be read counts as not closing.
bool isClosing(PVobjC* document) {
    PVvalT state;
    return document->Get("PVOstate", state) && (state.AsInt() & kClosingState);
}

// The first open document whose dataset link knows the context takes the changed equations.
void expressionsChanged(const QStringList& words) {
    // The caller has checked that at least one id follows the head, so the context and count words
    // exist.
    PVsysC* root = PVsysC::Root();
    if (!root) return;
    DSStraceC trace("PVsysC::HandleGemxExpressionUpdate");
    const StringC context(words[1].toStdString());
    for (const auto& document : root->Documents()) {
        PVpageOwnerC* owner = document->PageOwner();
        PVdssObjC* dss = datasetOf(document.get());
        // Documents being closed are passed over, so a later document that knows the same context
        // can still take the notice.
        if (!owner || !dss || isClosing(document.get()) || !dss->GetContextFromHandle(context)) continue;
        // A count beyond the ids sent reads no further than the ids there are.
        const int count = std::min(words[2].toInt(), int(words.size()) - kExprchHead);
        // For "EXPRCH c 5 10 11" the count is min(5, 5 - 3) = 2, so ids 10 and 11 are updated. A
        // count that is not a number reads as 0 and updates none, but the notify below is still
        // sent.
        for (int i = 0; i < count; ++i)
            owner->UpdateExpressionByHandle(StringC(words[kExprchHead + i].toStdString()));
        dss->Set("DatasetChangedNotify", PVvalT::Null());
        return;
    }
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_notify(PVsysC*, const GemxInC& event, int handle) {
    if (!event.text) return GemxReplyT::Error();
    const bool exprch = std::strncmp(event.text, "EXPRCH", 6) == 0;
    // The begin and end messages are sent even when the handler ignores the notice, so the sender
    // gets both in either case.
    if (exprch) gemx_send_msg(handle, kNoticeCategory, "PVS_EXPRCH BEGIN", 0);
    pvs_handle_gemx_expression_update(event.text);
    if (exprch) gemx_send_msg(handle, kNoticeCategory, "PVS_EXPRCH END", 0);
    return GemxReplyT::Init();
}

void pvs_handle_gemx_expression_update(const char* text) {
    if (linkChanging || !text) return;
    const QStringList words =
        QString::fromUtf8(text).split(QRegularExpression("[ \t\r\n]+"), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    // The notice word is accepted in any case; the context and the ids are passed on as written.
    const QString notice = words[0].toUpper();
    if (notice == "DATASETCHANGE") {
        // Skipped by the root while the dataset is busy.
        if (PVsysC* root = PVsysC::Root()) root->DeleteDatasetEverywhere();
    } else if (notice == "EXPRCH" && words.size() > kExprchHead) {
        expressionsChanged(words);
    }
}

void pvs_handle_pvs_redisplay() {
    PVsysC* root = PVsysC::Root();
    if (linkChanging || !root) return;
    DSStraceC trace("PVsysC::HandlePVSRedisplay");
    for (const auto& document : root->Documents()) {
        // A document without a dataset object is still redrawn and still gets its marker sweep
        // update.
        if (PVdssObjC* dss = datasetOf(document.get())) dss->MonitorDefaultDatasetDirectory();
        if (PVpageOwnerC* owner = document->PageOwner()) RedrawDocumentWindows(owner);
        document->Set("UpdateMarkerSweepExpressions", PVvalT::InitInt(1));
    }
}

void pvs_dataset_notify_cb(const char* text) {
    // Skips the seven characters of "NOTIFY ", so "NOTIFY EXPRCH c 1 7" is handled as "EXPRCH c 1
    // 7". Other texts are ignored.
    if (text && std::strncmp(text, "NOTIFY ", 7) == 0) pvs_handle_gemx_expression_update(text + 7);
}

void pvs_dataset_redisplay_cb(const char*) {
    pvs_handle_pvs_redisplay();
}

void pvs_dataset_busy_cb(const char* text) {
    PVdefaultsI* defaults = pvs_defaults();
    if (!defaults || !text) return;
    // Only these exact texts change the state; "10" or an empty text leaves it as it was.
    for (const char* state : {"0", "1", "2"})
        if (std::strcmp(text, state) == 0) defaults->SetDatasetBusyState(std::atoi(state));
}

void pvs_add_dataset_notice_hooks(DataHooksT& hooks) {
    // The index is the callback kind of the dataset link, so these numbers must stay in step with
    // it.
    hooks.notifyCallbacks[1] = pvs_dataset_notify_cb;
    hooks.notifyCallbacks[2] = pvs_dataset_notify_cb;
    hooks.notifyCallbacks[3] = pvs_dataset_redisplay_cb;
    hooks.notifyCallbacks[4] = pvs_dataset_busy_cb;
    hooks.setDatasetLinkChanging = setLinkChanging;
}

bool pvs_dataset_link_changing() {
    return linkChanging;
}
