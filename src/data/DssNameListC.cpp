/*
 * Loads the variables of a dataset into a list and formats its items as messages. Load lists the
 * entries, keeps those the mode asks for and looks for arrays among them; named variables come
 * first in the list, array groups after them.
 */
#include "data/DssNameListC.h"

#include "dataset/DSlist.h"
#include "dataset/QYtypes.h"
#include "dataset/QYutil.h"

namespace {

constexpr char kSeparator = 22;

char Digit(int value) {
    return char('0' + value);
}

} // namespace

bool DssNameListC::Load(const std::string& directory, const std::string& dataset, int mode, int filter, bool elements) {
    items_.clear();
    const std::string dir = QY_fixup_path(directory);
    std::vector<DSvarEntryT> entries;
    const bool ok = filter >= 0 ? DS_list_variables_filter(dir, dataset, &filter, entries)
                                : DS_list_variables(dir, dataset, entries);
    if (!ok) return false;
    std::vector<DSvarEntryT> kept;
    // Mode 2 keeps the flagged entries and mode 3 the others; other modes keep everything.
    for (DSvarEntryT& e : entries)
        if ((mode != 2 && mode != 3) || e.flagged == (mode == 2)) kept.push_back(std::move(e));
    // With elements set no groups are formed, and the list holds single variables only.
    const std::vector<DSarrayGroupT> groups = elements ? std::vector<DSarrayGroupT>() : DS_scan_for_arrays(kept);
    for (const DSvarEntryT& e : kept)
        if (!e.name.empty()) items_.push_back(ItemT{e.name, e.type, 0, e.kind, e.second});
    for (const DSarrayGroupT& g : groups)
        items_.push_back(ItemT{g.name, g.type, 1, 0, ""});
    return true;
}

std::string DssNameListC::VariableMessage(const ItemT& item) {
    // The second character tells the two messages apart: 0 for a variable, 1 for an array.
    return std::string{Digit(QYtype_digit(item.type)), '0'} + item.name + kSeparator + Digit(item.kind) +
           item.second;
}

std::string DssNameListC::ArrayMessage(const ItemT& item) {
    return std::string{Digit(QYtype_digit(item.type)), '1'} + item.name;
}
