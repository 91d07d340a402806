/*
 * Turns parallel lists of variable names and types into the items of a tree widget. Each name is
 * expanded, split at its dots and merged into a private tree under a dummy root, which is then
 * folded and copied into the widget. Folding has to wait until all names are in, because only then
 * is it certain that a node has a single child. From a size limit on, one hint node stands in for
 * the variables. A second script function splits a node's resource text into its parts again.
 */
#include "app/pvs_browser_tree.h"

#include "app/pvs_var_name_maps.h"
#include "app/pvs_vocabulary.h"
#include "app/pvs_zsl_args.h"
#include "model/pvs_zsl_calls.h"
#include "ui/TreeList.h"
#include "ui/UiApi.h"
#include "zsl/Arun.h"

#include <QTreeWidgetItem>

#include <memory>
#include <string>
#include <vector>

namespace {

// Up to this many names the tree is built silently; above it after a warning.
constexpr int kQuietNames = 5001;
// From this many names on only a hint is shown.
constexpr int kTreeNames = 30002;
// Longest resource text a variable node may carry.
constexpr size_t kMaxResource = 256;
const char kHint[] = "Uncheck \"Hierarchy Mode\" to view variables in this dataset.";

// A node owns its children. display stays empty until folding gives the node a joined label, while
// name keeps the node's own part; group nodes have an empty type.
struct NodeT {
    std::string name;
    std::string type;
    std::string display;
    bool variable = false;
    std::vector<std::unique_ptr<NodeT>> children;
};

// Only the ASCII letters are folded, whatever the locale; other bytes, such as those of UTF-8
// letters, compare as they are.
char folded(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Character by character with a-z folded to upper case; a prefix sorts first.
bool sortsBefore(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]);
    return a.size() < b.size();
}

// Returns the child with this name and kind, or makes it. A group and a variable of the same name
// are kept apart, so "a" and "a.b" give two nodes called "a" side by side. Matching respects case
// although sorting does not: "Abc" and "abc" are two nodes.
NodeT* findOrAdd(NodeT& parent, const std::string& name, const std::string& type, bool sorted) {
    const bool typed = !type.empty();
    size_t insertAt = 0;
    for (size_t i = 0; i < parent.children.size(); ++i) {
        NodeT& child = *parent.children[i];
        if (child.name == name && child.variable == typed) return &child;
        // Ends up just behind the last child that sorts before the name: with A and C present, B
        // gets position 1. A name equal but for case goes in front of the earlier one.
        if (sortsBefore(child.name, name)) insertAt = i + 1;
    }
    auto node = std::make_unique<NodeT>();
    node->name = name;
    node->type = type;
    // The plain pointer is taken before the move empties node. It stays valid when the vector
    // grows, since only the owning pointers move and not the nodes.
    NodeT* made = node.get();
    const size_t at = sorted ? insertAt : parent.children.size();
    parent.children.insert(parent.children.begin() + std::ptrdiff_t(at), std::move(node));
    return made;
}

// Tested for each part, so a matching prefix is left out at any level: "DOE1.x" is shown as "x".
bool skipped(const std::string& part) {
    return part.rfind("DOE", 0) == 0 || part.rfind("zsle_", 0) == 0;
}

// The result is never empty: a text without the separator comes back as one part, and "a..b" split
// at "." gives "a", an empty part and "b".
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t cut; (cut = text.find(separator, at)) != std::string::npos; at = cut + separator.size())
        parts.push_back(text.substr(at, cut - at));
    parts.push_back(text.substr(at));
    return parts;
}

void addName(NodeT& root, const std::string& name, const std::string& type, bool sorted) {
    const std::vector<std::string> parts = split(originalToExpandedVarName(StringC(name)).str(), ".");
    NodeT* current = &root;
    for (size_t j = 0; j < parts.size(); ++j) {
        if (skipped(parts[j])) continue;
        // Expanding records the part, so that its original text is found.
        originalToExpandedVarName(StringC(parts[j]));
        const std::string shown = expandedToOriginalVarName(StringC(parts[j])).str();
        // Only the last part carries the type. For "x.y.z" the parts x and y become groups, shared
        // with other names that start alike, and z becomes the typed node.
        current = findOrAdd(*current, shown, j + 1 == parts.size() ? type : std::string(), sorted);
    }
    current->variable = true;
}

// A chain of only children becomes one node labelled with the names joined by dots.
void fold(std::vector<std::unique_ptr<NodeT>>& nodes) {
    for (auto& node : nodes) {
        // Children are folded first, so an only child may already have a joined label: in a, b, c
        // the node b becomes "b.c" and then a becomes "a.b.c".
        fold(node->children);
        // A node that is itself a variable keeps its child, since merging the two would lose one
        // of them.
        if (node->children.size() != 1 || node->variable) continue;
        // The child is taken out of the vector first. It has to outlive the replacement of
        // node->children below, which would otherwise destroy it while its own children are being
        // moved.
        std::unique_ptr<NodeT> only = std::move(node->children.front());
        node->display = node->name + "." + (only->display.empty() ? only->name : only->display);
        if (only->variable) {
            node->type = only->type;
            node->variable = true;
        }
        node->children = std::move(only->children);
    }
}

struct SubstitutionT {
    std::string from;
    std::string to;
};

// The pairs apply in list order, so a later one also sees text put in by an earlier one. Within a
// pair the search goes on behind the inserted text: replacing "a" by "aa" turns "a" into "aa" and
// stops.
std::string substitute(std::string label, const std::vector<SubstitutionT>& substitutions) {
    for (const SubstitutionT& s : substitutions) {
        for (size_t at = label.find(s.from); at != std::string::npos; at = label.find(s.from, at)) {
            label.replace(at, s.from.size(), s.to);
            at += s.to.size();
        }
    }
    return label;
}

// Pairs of two strings; items of other shapes and empty search texts are left out.
std::vector<SubstitutionT> substitutionsOf(const AvalT* list) {
    std::vector<SubstitutionT> out;
    // A null list, the case of the argument left out, gives no substitutions.
    for (int i = 0; list && i < aval_list_length(list); ++i) {
        const AvalT* item = aval_nth_list(list, i);
        if (ZslValueC::KindOf(item) != ZslValueC::ListE || aval_list_length(item) != 2) continue;
        const AvalT* from = aval_nth_list(item, 0);
        const AvalT* to = aval_nth_list(item, 1);
        if (ZslValueC::KindOf(from) != ZslValueC::StringE || ZslValueC::KindOf(to) != ZslValueC::StringE)
            continue;
        SubstitutionT s{aval_string_data(from), aval_string_data(to)};
        // An empty search text is found at every position, so the loop in substitute would never
        // end.
        if (!s.from.empty()) out.push_back(std::move(s));
    }
    return out;
}

struct FillT {
    QWidget* tree;
    std::string dataset;
    std::vector<SubstitutionT> substitutions;

    // A group carries just the dataset name. A variable of type T labelled "a.b" in dataset d
    // carries "*T::d::a.b", and a text of more than 256 bytes is replaced by an empty one. The
    // label is the one before substitution, so the real name can be recovered.
    std::string Resource(const NodeT& node, const std::string& label) const {
        if (!node.variable) return dataset;
        const std::string text = "*" + node.type + "::" + dataset + "::" + label;
        return text.size() > kMaxResource ? std::string() : text;
    }

    void Add(const NodeT& node, QTreeWidgetItem* parent, int position) const {
        const std::string name = node.display.empty() ? node.name : node.display;
        QTreeWidgetItem* item = api_tree_node_new(QString::fromStdString(Resource(node, name)));
        // The substitutions reach only this text; the resource text above was built from the
        // unchanged name.
        api_tree_node_set_resource(item, 0, QString::fromStdString(substitute(name, substitutions)));
        const bool inserted = parent ? api_tree_node_insert(parent, item, position)
                                     : api_tree_list_insert(tree, item, position);
        if (!inserted) {
            // An item the tree did not take has no owner, so it is deleted here, and its children
            // are never created.
            delete item;
            return;
        }
        for (size_t i = 0; i < node.children.size(); ++i)
            Add(*node.children[i], item, int(i));
    }
};

// An item that is not a string counts as an empty text, so the name and type at one index still
// belong together.
std::string stringItem(const AvalT* list, int i) {
    const AvalT* item = aval_nth_list(list, i);
    return ZslValueC::KindOf(item) == ZslValueC::StringE ? std::string(aval_string_data(item))
                                                         : std::string();
}

// Takes over the arguments and frees them after the call, so callers pass fresh values and must
// not use them again.
void callScript(const char* function, std::initializer_list<AvalT*> args) {
    std::vector<const AvalT*> values(args.begin(), args.end());
    pvs_call_zsl_function(kPvsVocabularyName, function, 0, int(values.size()), values.data());
    for (AvalT* v : args)
        aval_free_value(v);
}

} // namespace

AvalT* pvs_zsl_create_dataset_browser_tree() {
    const AvalT* names = arun_peek_parm(0);
    const AvalT* types = arun_peek_parm(1);
    const AvalT* dataset = arun_peek_parm(2);
    const AvalT* options = arun_peek_parm(5);
    const AvalT* substitutions = arun_num_parm() > 6 ? arun_peek_parm(6) : nullptr;
    QWidget* oldTree = nullptr;
    QWidget* tree = nullptr;
    const auto isList = [](const AvalT* v) { return ZslValueC::KindOf(v) == ZslValueC::ListE; };
    // All arguments are checked before the first change, so a wrong one leaves both trees as they
    // were, shows no warning and starts no working cursor.
    if (!isList(names) || !isList(types) || !isList(options) ||
        ZslValueC::KindOf(dataset) != ZslValueC::StringE || (substitutions && !isList(substitutions)) ||
        !api_get_dialog_parm(3, oldTree) || !api_get_dialog_parm(4, tree))
        return nullptr;
    const bool sorted = aval_list_length(options) > 0 &&
                        ZslValueC::Wrap(aval_dup_value(aval_nth_list(options, 0)), true).GetBool();
    const std::string datasetName = aval_string_data(dataset);
    const int count = aval_list_length(names);

    NodeT root;
    root.name = "dummy";
    // Up to 5001 names are built silently, 5002 to 30001 with a warning before and a closing call
    // after the build, and 30002 or more give the hint alone.
    const bool warned = count > kQuietNames && count < kTreeNames;
    if (count >= kTreeNames) {
        callScript("pvs_var_list_too_long_for_tree_warning",
                   {aval_copy_integer(count), aval_copy_string(datasetName.c_str())});
        pvs_begin_working_cursor(0);
        findOrAdd(root, kHint, kHint, false)->variable = true;
    } else {
        if (warned)
            callScript("pvs_var_list_too_long_warning",
                       {aval_copy_integer(count), aval_copy_string(datasetName.c_str())});
        // Begun only after the warning script has returned; both branches begin the cursor once,
        // which matches the single end call below.
        pvs_begin_working_cursor(0);
        for (int i = 0; i < count; ++i)
            addName(root, stringItem(names, i), stringItem(types, i), sorted);
        fold(root.children);
    }
    // The tree is rebuilt from scratch: the nodes of the old one go.
    if (api_widget_type(oldTree) == UiTreeListWidgetE) api_tree_list_clear(oldTree);
    const FillT fill{tree, datasetName, substitutionsOf(substitutions)};
    for (size_t i = 0; i < root.children.size(); ++i)
        fill.Add(*root.children[i], nullptr, int(i));
    // Only the middle range gets the closing call, because neither the silent build nor the hint
    // made the first one.
    if (warned) callScript("pvs_var_list_too_long_warning_done", {});
    pvs_end_working_cursor(0);
    return aval_dup_value(arun_peek_parm(4));
}

AvalT* pvs_zsl_parse_tree_node() {
    ZslValueC text;
    if (!pvs_fetch_arg(0, text)) return nullptr;
    // "*T::d::a.b" gives "*T", "d" and "a.b": the star stays with the type, and single colons or
    // dots do not split.
    const std::vector<std::string> parts = split(text.GetString(), "::");
    AvalT* list = aval_create_list(int(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        AvalT* part = aval_copy_string(parts[i].c_str());
        aval_put_list_item(list, int(i), part);
        aval_free_value(part);
    }
    return list;
}
