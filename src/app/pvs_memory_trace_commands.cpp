/*
 * Turns the parent's memory trace commands into calls on the root object, splitting the event text
 * where a command has two parts. Without a root nothing changes, yet the same plain reply goes
 * back, so the reply does not tell whether a trace was touched.
 */
#include "app/pvs_memory_trace_commands.h"

#include "app/pvs_gemx_words.h"
#include "system/PVsysC.h"

std::unique_ptr<GemxReplyT> pvs_gemx_add_memory_trace(PVsysC* root, const GemxInC& event, int) {
    const PvsFirstSplitT split = pvs_split_first(event.text);
    if (root) root->AddMemoryTraces(StringC(split.first), StringC(split.rest));
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_delete_memory_trace(PVsysC* root, const GemxInC& event, int) {
    if (!root) return GemxReplyT::Init();
    // Missing text and empty text both delete every memory trace.
    if (!event.text || !*event.text)
        root->DeleteAllMemoryTraces();
    else
        root->DeleteMemoryTrace(StringC(event.text));
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_rename_memory_trace(PVsysC* root, const GemxInC& event, int) {
    const PvsFirstSplitT split = pvs_split_first(event.text);
    if (root) {
        // Both calls get the same first part, so the delete must precede the add or it could take
        // the new trace away.
        root->DeleteMemoryTrace(StringC(split.first));
        root->AddMemoryTraces(StringC(split.first), StringC(split.rest));
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_show_memory_trace(PVsysC* root, const GemxInC& event, int) {
    if (root) root->ShowMemoryTrace(StringC(event.text ? event.text : ""));
    return GemxReplyT::Init();
}
