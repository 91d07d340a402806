/*
 * Answers the listing requests of a dataset server: dataset files in a folder, variables in a
 * dataset, and array elements folded into groups. Both variable listings run through
 * DS_list_variables_filter, which takes an installed data manager if there is one and otherwise
 * opens the dataset, turns each variable into an entry and keeps those whose class bits meet the
 * filter. DS_scan_for_arrays is a separate step over the finished entries and changes them in
 * place.
 */
#include "dataset/DSlist.h"

#include "dataset/DSexpr_ifc.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYdatasetFileC.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Analysis texts (first word, any case) and their codes.
const std::pair<const char*, int> analysisCodes[] = {
    {"sp", 1}, {"hb", 2}, {"env", 3}, {"tran", 5}, {"transient", 5}, {"ac", 8}, {"dc", 9},
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

DSvarEntryT Entry(QYvar* v) {
    DSvarEntryT e;
    e.name = v->name();
    e.flagged = v->deps().empty();
    // A sweep is described by its innermost independent, any other variable by its first
    // dependent; type and unit come from that column.
    const QYcolumnInfoT& col = e.flagged ? v->indeps().back() : v->deps().front();
    e.type = col.type;
    const char* analysis = QYattribute_get_variable(&v->attrs(), "analysis");
    e.kind = analysis ? DS_analysis_code(analysis) : 0;
    const char* unit = QYattribute_get_variable(&col.attrs, "unit");
    e.second = unit ? unit : "";
    return e;
}

// Internal names get 1 alone, sweeps 2+4 = 6 and dependents 2+8 = 10. Filter 2 therefore keeps
// both user classes, while 4 keeps only sweeps.
int ClassOf(const DSvarEntryT& e) {
    if (e.name.rfind("__internal", 0) == 0) return DSlistInternalF;
    return DSlistUserF | (e.flagged ? DSlistSweepsF : DSlistDependentsF);
}

// "base[1]" or "base[2,10]": a non-empty base and decimal indexes.
bool ArrayElement(const std::string& name, std::string& base) {
    const size_t open = name.rfind('[');
    if (open == std::string::npos || open == 0 || name.back() != ']' || open + 2 >= name.size()) return false;
    // digit tells whether the current index has a digit yet. A comma resets it, so "S[2,1]" passes
    // with base "S", while "S[2,]" and "S[,1]" fail.
    bool digit = false;
    for (size_t i = open + 1; i + 1 < name.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i])))
            digit = true;
        else if (name[i] == ',' && digit)
            digit = false;
        else
            return false;
    }
    if (!digit) return false;
    base = name.substr(0, open);
    return true;
}

} // namespace

int DS_analysis_code(const std::string& analysis) {
    // Only the text before the first separator counts: "Tran-1" becomes "tran" and gives 5. A
    // leading separator leaves an empty word and gives 0.
    std::string first = Lower(analysis.substr(0, analysis.find_first_of(" \t-_.")));
    for (const auto& [name, code] : analysisCodes)
        if (first == name) return code;
    return 0;
}

bool DS_list_datasets(const std::string& directory, int, std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(directory.empty() ? "." : directory, ec);
    if (ec) return false;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // More than three characters are required, so a file named just ".ds" is not listed.
        if (name.size() > 3 && Lower(name.substr(name.size() - 3)) == ".ds" && entry.is_regular_file(ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool DS_list_variables(const std::string& directory, const std::string& dataset,
                       std::vector<DSvarEntryT>& out, std::string* error) {
    // Each class carries one of these two bits, so this filter keeps every variable.
    const int all = DSlistInternalF | DSlistUserF;
    return DS_list_variables_filter(directory, dataset, &all, out, error);
}

bool DS_list_variables_filter(const std::string& directory, const std::string& dataset, const int* filter,
                              std::vector<DSvarEntryT>& out, std::string* error) {
    out.clear();
    const std::string path =
        dataset.empty() || dataset[0] == '/' || directory.empty() ? dataset : directory + "/" + dataset;
    // Installed managers are filed under the canonical name, so the lookup has to use the same
    // form.
    std::shared_ptr<QYdataManager> dm = DSkludgy_get_dm(QYdatasetFileC::Canonical(path));
    if (!dm) {
        std::string e;
        dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &e);
        if (!dm) {
            if (error) *error = e;
            return false;
        }
    }
    // A null filter or a negative value keeps everything; 0 shares no bit with any class and keeps
    // nothing.
    const int keep = filter ? *filter : -1;
    dm->dm_foreach_var(1, [&](QYvar* v) {
        DSvarEntryT e = Entry(v);
        if (keep < 0 || (ClassOf(e) & keep)) out.push_back(std::move(e));
        return true;
    });
    return true;
}

std::vector<DSarrayGroupT> DS_scan_for_arrays(std::vector<DSvarEntryT>& entries) {
    std::vector<DSarrayGroupT> groups;
    for (auto& e : entries) {
        std::string base;
        if (!ArrayElement(e.name, base)) continue;
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const DSarrayGroupT& x) { return x.name == base; });
        if (g == groups.end())
            groups.push_back({base, e.type});
        else if (g->type != e.type)
            g->type = 0;
        // The entry stays in the list with an empty name, so indexes into entries remain valid and
        // a second scan passes over it.
        e.name.clear();
    }
    return groups;
}
