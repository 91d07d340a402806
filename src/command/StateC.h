// Op-list trees. An op list such as "DragCleanUp DragInit HitSelect" names the steps a command runs for
// one kind of input: operations of the operation table, script functions ("~name") and script files
// ("!name"). It is parsed once, when its command is built, into a tree of nodes; a walk runs the nodes
// in written order and stops at the first answer that suspends or cancels.
//
// Grammar: tokens are separated by blanks, tabs, newlines, '<' and '>'. The first '<' or '>' between two
// tokens decides how the next one attaches: '>' makes the following tokens the child group of the token
// before it, '<' ends the current group (the next token follows the group's opener). '<' in the outermost
// group ends the list.
#pragma once
#include "command/PVopResultE.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>
#include <string_view>

class StateC {
public:
    enum KindE : int32_t { OperationE = 0, FunctionE = 1, FileE = 2 };

    // The tree of a whole op list; a text without tokens gives one node that runs nothing.
    explicit StateC(std::string_view text);
    virtual ~StateC();
    StateC(const StateC&) = delete;
    StateC& operator=(const StateC&) = delete;

    // Walks the tree with the inputs given (null when absent); answers the code of the last node run.
    PVopResultE VisitTree(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                          OpContextT** context);
    PVopResultE RunNode(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                        OpContextT** context);

    const StateC* Next() const { return next_.get(); }
    const StateC* Child() const { return child_.get(); }
    KindE Kind() const { return kind_; }
    OpHandlerT Handler() const { return handler_; }
    // The token as written, with its '~' or '!'.
    const StringC& Name() const { return name_; }
    // The operation-table row of an operation node (293 for an unknown name).
    int32_t Row() const { return row_; }

private:
    StateC() = default;
    void SetToken(std::string_view token);

    std::unique_ptr<StateC> next_;
    std::unique_ptr<StateC> child_;
    KindE kind_ = OperationE;
    OpHandlerT handler_ = nullptr;
    StringC name_;
    int32_t row_ = 0;
};
