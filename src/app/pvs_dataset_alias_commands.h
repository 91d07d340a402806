// The parent's commands that name datasets in the current document by dataset aliases.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "ADD_DATASET_ALIAS alias;dataset": replies the alias name used, made unique when taken.
std::unique_ptr<GemxReplyT> pvs_gemx_add_dataset_alias(PVsysC* root, const GemxInC& event, int handle);
// "SET_DEFAULT_DATASET_AS_ALIAS path": an alias named after the dataset file, whose directory is watched.
std::unique_ptr<GemxReplyT> pvs_gemx_default_dataset_alias(PVsysC* root, const GemxInC& event, int handle);
