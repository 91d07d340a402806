// One undo record: the object a step touched, ZSL statements that undo and redo it, and the records and
// transactions gathered while it was open.
#pragma once

#include "model/IterIdC.h"
#include "model/PVvalT.h"
#include "sys/StringC.h"

#include <utility>
#include <vector>

class XactionIDC {
public:
    // Replay flags.
    enum FlagE : int32_t { FlagNoDrawE = 1, FlagRedoFlagsE = 2, FlagRestoreViewsE = 4 };

    XactionIDC();
    XactionIDC(const XactionIDC& o) = default;
    XactionIDC& operator=(const XactionIDC& o) = default;
    virtual ~XactionIDC() = default;

    // Takes the other's fields and appends the other's records and nested transactions to its own.
    virtual XactionIDC& Assign(const XactionIDC& o);
    // Records are never equal: each stands for one step.
    virtual bool Equals(const XactionIDC&) const { return false; }
    virtual bool NotEquals(const XactionIDC&) const { return true; }

    int Reset();
    bool IsEmpty() const;
    // Share a context list value (tag PVctxListE).
    void SetUndoContexts(const PVvalT& contexts) { undoContexts_ = contexts; }
    void SetRedoContexts(const PVvalT& contexts) { redoContexts_ = contexts; }

    IterIdC& Object() { return object_; }
    const IterIdC& Object() const { return object_; }
    std::vector<XactionIDC>& Records() { return records_; }
    const std::vector<XactionIDC>& Records() const { return records_; }
    std::vector<XactionIDC>& Nested() { return nested_; }
    const std::vector<XactionIDC>& Nested() const { return nested_; }
    const PVvalT& UndoScript() const { return undoScript_; }
    void SetUndoScript(const StringC& s) { undoScript_.SetString(s); }
    const PVvalT& RedoScript() const { return redoScript_; }
    void SetRedoScript(const StringC& s) { redoScript_.SetString(s); }
    const PVvalT& UndoContexts() const { return undoContexts_; }
    const PVvalT& RedoContexts() const { return redoContexts_; }
    const StringC& Name() const { return name_; }
    void SetName(const StringC& name) { name_ = name; }
    // Every kid's add names its record: a name made for it is taken, not copied.
    void SetName(StringC&& name) { name_ = std::move(name); }
    int32_t Number() const { return number_; }
    void SetNumber(int32_t n) { number_ = n; }
    int32_t Flags() const { return flags_; }
    void SetFlags(int32_t f) { flags_ = f; }
    int32_t RedoFlags() const { return redoFlags_; }
    void SetRedoFlags(int32_t f) { redoFlags_ = f; }

private:
    IterIdC object_;
    std::vector<XactionIDC> records_;
    PVvalT undoScript_;
    PVvalT redoScript_;
    PVvalT undoContexts_;
    PVvalT redoContexts_;
    std::vector<XactionIDC> nested_;
    StringC name_;
    int32_t number_ = 0;
    int32_t flags_ = 0;
    int32_t redoFlags_ = 0;
};
