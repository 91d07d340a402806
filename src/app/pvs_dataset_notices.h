// Change notices of the dataset server: from the parent ("NOTIFY") and, in merged mode, from the
// in-process dataset link's callbacks. They refresh the equations, default-dataset lists and windows of
// the documents that use the changed data.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;
struct DataHooksT;

// "NOTIFY text": an "EXPRCH" text is framed by two notices to the sender.
std::unique_ptr<GemxReplyT> pvs_gemx_notify(PVsysC* root, const GemxInC& event, int handle);
// "DATASETCHANGE": every document refreshes its dataset views, unless the dataset is busy. "EXPRCH
// context count ids...": the first document that knows the context refreshes those equations.
void pvs_handle_gemx_expression_update(const char* text);
// Every document watches its default dataset directory again and is drawn again.
void pvs_handle_pvs_redisplay();

// The dataset link's callbacks: kinds 1 and 2 (a "NOTIFY " text), 3 (data changed) and 4 (busy "0",
// "1" or "2").
void pvs_dataset_notify_cb(const char* text);
void pvs_dataset_redisplay_cb(const char* text);
void pvs_dataset_busy_cb(const char* text);
// Puts the callbacks and the dataset-link change flag into the data layer's hooks.
void pvs_add_dataset_notice_hooks(DataHooksT& hooks);
// True while a document's dataset link is being replaced: notices and redisplays wait.
bool pvs_dataset_link_changing();
