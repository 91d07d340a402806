// The dataset link's analysis summary of a dataset, built from the in-process server's variable list.
#include "data/DSScommC.h"

#include "data/DatasetAnalysisT.h"
#include "data/dss_interface.h"
#include "model/pvs_path_utils.h"

namespace {

// The variable-list kind (every variable) and filter the scan asks for.
constexpr int kAllVariables = 1;
constexpr int kScanFilter = 2;

} // namespace

void DSScommC::ScanDatasetAnalyses(const StringC& dataset, const StringC& directory) {
    StringC name = dataset;
    StringC dir = pvs_normalize_path(directory);
    ResolveDatasetAlias(name, dir);
    DatasetNameInfo* info = dss_list_variable_names(dir.c_str(), name.c_str(), kAllVariables, kScanFilter);
    analysis_ = std::make_unique<DatasetAnalysisT>();
    if (!info) return;
    for (const DatasetNameItemT& item : info->items)
        analysis_->AddVariable(DatasetAnalysisT::IndexOfCode(item.kind), StringC(item.name));
    dss_free_name_info(info);
}

StringC DSScommC::GetAnalysisSummaryText() const {
    return analysis_ ? analysis_->SummaryText() : StringC();
}
