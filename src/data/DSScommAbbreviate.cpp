// Shortest distinguishing labels of dataset variable names: a tree keyed by the names' dotted components
// from the last one backwards, split further only where names differ.
#include "data/DSScommC.h"

#include "data/DSStraceC.h"
#include "data/PVdssObjC.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One name taken apart for the tree. Its components are used up from the back as the entry sinks
// deeper, so an entry can be inserted into a tree just once.
struct EntryT {
    int32_t index = -1;
    std::string fullName;
    std::vector<std::string> components;
    std::string suffix;

    EntryT(const std::string& name, int32_t i) : index(i), fullName(name) {
        std::string text = name;
        // A bracketed tail is set aside before splitting, so its dots do not count: "x1.v(a.b)"
        // gives the components x1 and v and the suffix "(a.b)".
        if (!name.empty() && name.back() == ')') {
            const size_t open = name.find('(');
            if (open != std::string::npos) {
                suffix = name.substr(open);
                text = name.substr(0, open);
            }
        }
        // A "." right after a "\" belongs to the component.
        std::string part;
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '.' && !(at > 0 && text[at - 1] == '\\')) {
                components.push_back(part);
                part.clear();
            } else {
                part += text[at];
            }
        }
        // Runs for an empty name too, so a new entry has at least one component.
        components.push_back(part);
    }

    std::string PopLast() {
        if (components.empty()) return {};
        std::string last = std::move(components.back());
        components.pop_back();
        return last;
    }
};

struct TreeT;

// Kind 0 one entry, 1 a subtree, 2 entries whose remaining components are identical.
struct NodeT {
    int kind = 0;
    // Set for kind 0 alone; subtree belongs to kind 1 and entries to kind 2.
    EntryT* entry = nullptr;
    std::unique_ptr<TreeT> subtree;
    std::vector<EntryT*> entries;
};

struct TreeT {
    // Byte-wise order: a text that is a prefix of a longer one comes first.
    std::map<std::string, NodeT> nodes;

    // Files the entry under its last component and goes a level deeper only on a clash.
    // "top.x1.out" and "top.x2.out" meet at out, part at x1 and x2, and so end as "x1.out" and
    // "x2.out", without top.
    void Insert(EntryT* e) {
        const std::string key = e->PopLast();
        auto found = nodes.find(key);
        if (found == nodes.end()) {
            nodes[key].entry = e;
            return;
        }
        NodeT& node = found->second;
        if (node.kind == 0) {
            // Identical remainders would not part further down, so they share this node. That
            // covers plain duplicates and names that differ in the suffix alone, such as "v(a)"
            // and "v(b)".
            if (node.entry->components == e->components) {
                node.kind = 2;
                node.entries = {node.entry, e};
                node.entry = nullptr;
                return;
            }
            // The entry that held this node moves down first, losing one more component; the new
            // one follows it at the end of the method.
            auto sub = std::make_unique<TreeT>();
            sub->Insert(node.entry);
            node.entry = nullptr;
            node.kind = 1;
            node.subtree = std::move(sub);
        } else if (node.kind == 2) {
            if (node.entries.front()->components == e->components) {
                node.entries.push_back(e);
                return;
            }
            auto sub = std::make_unique<TreeT>();
            // These entries have equal components, so one popped value is the key for the whole
            // group; the others are popped to stay in step.
            const std::string last = node.entries.front()->PopLast();
            for (size_t i = 1; i < node.entries.size(); ++i)
                node.entries[i]->PopLast();
            NodeT& moved = sub->nodes[last];
            moved.kind = 2;
            moved.entries = std::move(node.entries);
            node.entries.clear();
            node.kind = 1;
            node.subtree = std::move(sub);
        }
        node.subtree->Insert(e);
    }

    template <class VisitT> void Visit(const std::string& tail, VisitT& visit) const {
        for (const auto& [component, node] : nodes) {
            const std::string label = tail.empty() ? component : component + "." + tail;
            if (node.kind == 1)
                node.subtree->Visit(label, visit);
            else if (node.kind == 0)
                visit(label + node.entry->suffix, *node.entry);
            else
                for (EntryT* e : node.entries)
                    visit(label + e->suffix, *e);
        }
    }
};

// Names that take part in the split but are not written back. With "__special__.i" in the tree, a
// variable "x1.i" cannot shrink to "i".
constexpr const char* kReserved[] = {"__special__.i", "__special__.v", "__special__.p", "__special__.noise"};

} // namespace

void DSScommC::AbbreviateVariableList(NameTypeListT& list) const {
    DSStraceC trace("DSScommC::AbbreviateVariableList");
    // The tree keeps bare pointers to these entries, so they must outlive it; each has its own
    // allocation and stays put while the vector grows.
    std::vector<std::unique_ptr<EntryT>> entries;
    for (const char* name : kReserved)
        entries.push_back(std::make_unique<EntryT>(name, -1));
    if (const auto* dss = dynamic_cast<const PVdssObjC*>(owner_))
        for (const StringC& name : dss->GetExpressionNames())
            entries.push_back(std::make_unique<EntryT>("__special__." + name.str(), -1));
    for (size_t i = 0; i < list.size(); ++i)
        entries.push_back(std::make_unique<EntryT>(list[i].name.str(), int32_t(i)));
    TreeT tree;
    for (const auto& e : entries)
        tree.Insert(e.get());
    auto assign = [&list](const std::string& label, const EntryT& e) {
        if (e.index != -1) list[size_t(e.index)].name = StringC(label);
    };
    tree.Visit(std::string(), assign);
}
