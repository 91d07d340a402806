/*
 * Parses the text of an op list into a tree of nodes and runs it. The constructor cuts the text
 * token by token, SetToken decides from the first character what a node is and resolves operation
 * names to handlers, and VisitTree then calls RunNode on node after node without looking names up
 * again. Building, walking and destroying use explicit stacks, so deep nesting does not load the
 * call stack.
 */
#include "command/StateC.h"

#include "command/OpDefTable.h"
#include "command/opdefs_script_call.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"

#include <vector>

namespace {

constexpr std::string_view kDelimiters = " \t\n<>";

enum class DelimE { Blank, Open, Close, End };

// Splits off the first token of text: the token, how the next one attaches, and the text from the next
// token on (empty when there is none).
struct TokenT {
    std::string_view token;
    DelimE delimiter = DelimE::End;
    std::string_view rest;
};

TokenT nextOpToken(std::string_view text) {
    TokenT t;
    const size_t begin = text.find_first_not_of(kDelimiters);
    if (begin == std::string_view::npos) return t;
    const size_t end = std::min(text.find_first_of(kDelimiters, begin), text.size());
    t.token = text.substr(begin, end - begin);
    const size_t second = text.find_first_not_of(kDelimiters, end);
    if (second == std::string_view::npos) return t;
    t.delimiter = DelimE::Blank;
    // Only the first angle bracket in the gap counts: in "A >< B" the gap reads as Open, and B
    // becomes the child of A.
    for (size_t i = end; i < second; ++i) {
        if (text[i] == '>' || text[i] == '<') {
            t.delimiter = text[i] == '>' ? DelimE::Open : DelimE::Close;
            break;
        }
    }
    t.rest = text.substr(second);
    return t;
}

} // namespace

// Built with an explicit stack of open groups, so neither a long list nor deep nesting recurses.
StateC::StateC(std::string_view text) {
    TokenT t = nextOpToken(text);
    SetToken(t.token);
    std::vector<StateC*> openers;
    StateC* last = this;
    DelimE delimiter = t.delimiter;
    while (delimiter != DelimE::End) {
        if (delimiter == DelimE::Close) {
            // '<' in the outermost group ends the list.
            if (openers.empty()) break;
            last = openers.back();
            openers.pop_back();
        } else if (delimiter == DelimE::Open) {
            // For "A > B < C", A is pushed here and B becomes its child; the '<' then makes A the
            // last node again, so C becomes A's next item.
            openers.push_back(last);
        }
        t = nextOpToken(t.rest);
        auto node = std::unique_ptr<StateC>(new StateC());
        node->SetToken(t.token);
        StateC* placed = node.get();
        if (delimiter == DelimE::Open)
            last->child_ = std::move(node);
        else
            last->next_ = std::move(node);
        last = placed;
        delimiter = t.delimiter;
    }
}

StateC::~StateC() {
    std::vector<std::unique_ptr<StateC>> pending;
    // Links are moved out before a node is deleted, so its own destructor finds both empty and
    // does not descend.
    if (child_) pending.push_back(std::move(child_));
    if (next_) pending.push_back(std::move(next_));
    while (!pending.empty()) {
        std::unique_ptr<StateC> node = std::move(pending.back());
        pending.pop_back();
        if (node->child_) pending.push_back(std::move(node->child_));
        if (node->next_) pending.push_back(std::move(node->next_));
    }
}

void StateC::SetToken(std::string_view token) {
    name_ = StringC(token);
    if (!token.empty() && token[0] == '~') {
        kind_ = FunctionE;
    } else if (!token.empty() && token[0] == '!') {
        kind_ = FileE;
    } else {
        // Only this branch sets handler_ and row_; the other kinds keep a null handler and row 0,
        // so check Kind() before relying on Row().
        kind_ = OperationE;
        handler_ = LookupOp(name_.c_str(), &row_);
    }
}

PVopResultE StateC::VisitTree(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT** context) {
    // Node, then its child group, then the next item: the written order.
    PVopResultE result = PVopNullE;
    std::vector<StateC*> pending{this};
    while (!pending.empty()) {
        StateC* node = pending.back();
        pending.pop_back();
        result = node->RunNode(document, mouse, action, key, context);
        // PVopErrorE is not a stopping code: the walk goes on and a later node's answer replaces
        // it.
        if (pvs_op_result_stops(result)) return result;
        // The last entry pushed is run first, so next_ goes in before child_.
        if (node->next_) pending.push_back(node->next_.get());
        if (node->child_) pending.push_back(node->child_.get());
    }
    return result;
}

PVopResultE StateC::RunNode(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                            OpContextT** context) {
    switch (kind_) {
    case OperationE:
        return handler_ ? handler_(document, mouse, action, key, context) : PVopErrorE;
    case FunctionE:
        // The + 1 skips the '~'. The node answers PVopNullE whatever the function did, so it
        // cannot stop the walk.
        pvs_call_op_list_function(name_.c_str() + 1, document, mouse, action, key);
        return PVopNullE;
    case FileE:
        pvs_run_op_list_file(name_.c_str() + 1);
        return PVopNullE;
    }
    return PVopErrorE;
}
