// The system's RDX translation: the RDX file becomes the dataset file through rdx_to_ds, the translated
// temporary file renamed to the dataset through the current document's dataset link. The root's
// TranslateRdxDataset and RunRdxTranslation routines; they live here, beside the progress box they run.
#pragma once

#include "sys/StringC.h"

// 1 when the dataset file was made. On failure error holds the reason and shown tells whether the user
// has already seen it in a box (the translator's own errors); a failed rename leaves no temporary file.
int pvs_translate_rdx_dataset(const StringC& rdxFile, const StringC& datasetFile, StringC& error,
                              bool& shown);
// The same without the error text; non-zero when the dataset file was made.
int pvs_run_rdx_translation(const StringC& rdxFile, const StringC& datasetFile);
