// The label a trace shows at one of its axes (GO type 26): kind 1 the dependent side of the trace's
// expression (at the y axis), kind 2 the independent side (at the x axis). The plot makes both with the
// trace and the automatic axis labels dress them with units; a user who edits a label's text edits the
// trace's expression (or, for a user label, the axis title).
#pragma once

#include "view/TextC.h"

#include <cstdint>

class PVtraceC;

class PVaxisLabelTextC : public TextC {
public:
    static constexpr int32_t kGoType = 26;
    static constexpr int32_t kDependent = 1;
    static constexpr int32_t kIndependent = 2;
    // Status bits a label of a memory trace takes: invisible, not selectable and 0x100000.
    static constexpr int32_t kHiddenLabelBits = 0x120400;

    explicit PVaxisLabelTextC(int32_t kind);
    PVaxisLabelTextC(const PVaxisLabelTextC& o);

    int Copy(PVgocC*& out, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Select(CallContextT** out, int32_t hitCode) override;
    void UpdateTextBox(PVviewC* view) override;
    // "DependentExpressions...", "IsUserLabel", "ExtraString", "Trace" and "SelfSnapshot" (the
    // "// Axis Label:" block); outside a trace the label answers as a plain text.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // "String" on a trace's label rewrites the trace's expression (undo record in aux); "DisplayString"
    // only shows a text; "ExtraString", "IsUserLabel", "Invisible", "Delete",
    // "UpdateIndependentExpression" and "RefreshLabelText"; the rest goes to the text.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // The text from the owning trace's expression; hidden while it is empty.
    virtual void RefreshLabelText();
    // The text appended to the label that is not part of the expression (units, " <invalid>").
    virtual StringC GetSuffix() const { return suffix_; }
    virtual void SetSuffix(const StringC& suffix) { suffix_ = suffix; }
    StringC GetExtraString() const { return suffix_; }
    // Sets the suffix and makes the text before it the part that is measured and edited.
    void SetExtraString(const StringC& text);

    // The owning trace's new expression text once the user typed newText into the label.
    StringC ExpressionFromLabelText(const StringC& newText);
    // Without a trailing "<invalid>", cut at the first line feed, blanks, tabs and returns trimmed.
    static StringC cleanLabelText(const StringC& text);
    // The two arguments of a vs(...) or plot_vs(...) text; false for any other text or an empty
    // argument.
    static bool splitVsExpression(const StringC& text, StringC& first, StringC& second);

    int32_t Kind() const { return kind_; }
    bool IsUserLabel() const { return userLabel_ != 0; }
    bool KeptHidden() const { return keptHidden_ != 0; }
    // The trace that owns the label, or null.
    PVtraceC* OwningTrace() const;

private:
    void ApplyLabelSettings();
    int SetLabelString(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int SetOnTraceLabel(PVtraceC& trace, const StringC& typed, const StringC& old, const PVvalT& value,
                        const PVvalT& arg, PVvalT* aux);
    int UpdateIndependentExpression(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int GetSnapshotBlock(PVvalT& out, const PVvalT& arg);
    // The text without the suffix at its end, cleaned; unchanged when it does not end with the suffix.
    StringC WithoutSuffix(const StringC& text) const;
    // The undo record of a label edit: the label's script before and after.
    void RecordEdit(const StringC& before, PVvalT* aux);

    int32_t kind_;
    StringC suffix_;
    uint8_t userLabel_ = 0;
    uint8_t keptHidden_ = 0;
};
