// Listing for the dataset server: the datasets of a folder, the variables of a dataset with their
// type, class and analysis code, and the grouping of array elements such as "S[2,1]".
#pragma once

#include <string>
#include <vector>

// A variable as the listing gives it: its name, data type (200-700), whether it is a sweep (an
// independent without dependents), the analysis code (1-9 from its "analysis" attribute, 0 when
// unknown) and its unit.
struct DSvarEntryT {
    std::string name;
    int type = 0;
    bool flagged = false;
    int kind = 0;
    std::string second;
};

struct DSarrayGroupT {
    std::string name;
    int type = 0;
};

// Filter bits of DS_list_variables_filter: a variable is kept when its class shares a bit with the
// filter. The user's variables (2) are the dependents and the sweeps, without the internal ones that
// only the program reads.
enum : int { DSlistInternalF = 1, DSlistUserF = 2, DSlistSweepsF = 4, DSlistDependentsF = 8 };

// Names of the dataset files (".ds", any case) in a folder, sorted; false when it cannot be read.
bool DS_list_datasets(const std::string& directory, int flags, std::vector<std::string>& names);
// The variables of directory/dataset in stored order (a data manager installed for the name is
// listed instead of the file); false with a message when the dataset cannot be opened.
bool DS_list_variables(const std::string& directory, const std::string& dataset,
                       std::vector<DSvarEntryT>& out, std::string* error = nullptr);
// Only the classes whose bits are set in filter[0].
bool DS_list_variables_filter(const std::string& directory, const std::string& dataset, const int* filter,
                              std::vector<DSvarEntryT>& out, std::string* error = nullptr);
// Groups entries named "base[i]" or "base[i,j,...]": each element loses its name and the group is
// listed once (in order of first appearance) with the elements' type (0 when they differ).
std::vector<DSarrayGroupT> DS_scan_for_arrays(std::vector<DSvarEntryT>& entries);
// The analysis code of an "analysis" attribute text.
int DS_analysis_code(const std::string& analysis);
