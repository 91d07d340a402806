// The variables of a dataset as the in-process dataset server lists them: the kept entries (all, only
// the sweeps or only the others) with array elements grouped, then the array groups; or, asked for
// elements, every entry as it is, the elements of arrays among them.
#pragma once

#include <string>
#include <vector>

class DssNameListC {
public:
    struct ItemT {
        std::string name;
        int type = 0; // data-manager code 200-700, 0 unknown
        int arrayFlag = 0;
        int kind = 0;
        std::string second;
    };

    // mode 2 keeps the sweeps, 3 the others, any other mode all; filter -1 lists without a filter.
    // False when the dataset cannot be listed (the items are then empty).
    bool Load(const std::string& directory, const std::string& dataset, int mode, int filter, bool elements = false);
    const std::vector<ItemT>& Items() const { return items_; }

    // "<digit>0<name>\x16<kind digit><second>" and "<digit>1<group name>".
    static std::string VariableMessage(const ItemT& item);
    static std::string ArrayMessage(const ItemT& item);

private:
    std::vector<ItemT> items_;
};
