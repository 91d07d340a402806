// Script words behind the script library's dataset dialogs: choosing datasets to delete, saying why a
// dataset stayed, managing the dataset aliases and the plain warning box. The dialogs run as
// dialogs/common/pvs_dialog_runner.h says: cancelled without a screen unless a hook answers them.
#pragma once

// Registers the words in "PVS_ZSL"; non-zero on success.
int pvs_register_dataset_dialog_words();
