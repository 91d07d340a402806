// Script functions that ask the current document's dataset link about the datasets on disk.
#pragma once

class AvalT;
class DSScommC;

// The link of the current document's dataset object. Without a current document the first window is made
// current first; null when there is still no document or it has no link.
DSScommC* pvs_current_dataset_link();
// Script function (directory): the names of the datasets in the directory, or no value without a link.
AvalT* pvs_zsl_get_dataset_list();
