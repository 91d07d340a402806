#include "command/opdefs_text_font_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_selection_support.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_object_access.h"
#include "system/ActionInC.h"
#include "system/PVctxEntryT.h"
#include "system/PVdefaultsC.h"
#include "view/PVobjC.h"
#include "view/TextC.h"

#include <cmath>
#include <string>

namespace {

constexpr int32_t kMenuTextFont = 95;
constexpr int32_t kLarger = 96, kSmaller = 97, kSizeDialog = 106;
// Any other command that reaches the size operation counts as this many points.
constexpr int32_t kFallbackPoints = 10;

struct SizeRowT {
    int32_t command;
    int32_t points;
};
constexpr SizeRowT kSizes[] = {{98, 6}, {99, 8}, {100, 10}, {101, 12}, {102, 14}, {103, 16}, {104, 20}, {105, 24}};

int32_t pointsOf(int32_t command) {
    for (const SizeRowT& r : kSizes)
        if (r.command == command) return r.points;
    return kFallbackPoints;
}

// The change one command makes to an object: the property and its value.
struct ChangeT {
    const char* property;
    PVvalT value;
};

ChangeT sizeChange(int32_t command) {
    const int32_t one = opdefs_points_to_units(1);
    if (command == kLarger) return {"FontSizeLarger", PVvalT::InitReal(one)};
    if (command == kSmaller) return {"FontSizeSmaller", PVvalT::InitReal(one)};
    return {"FontSize", PVvalT::InitInt(opdefs_points_to_units(pointsOf(command)))};
}

StringC snapshotOf(IterIdC& object) {
    CallContextT context;
    PVvalT arg = PVvalT::InitChars("goId");
    arg.SetContext(&context);
    PVvalT text;
    return pvs_get_property(text, object, "Snapshot", arg).AsString();
}

// Every selected object takes the change in one transaction; false with nothing selected.
bool changeSelected(PVobjC* document, const char* undoName, int32_t op, const ChangeT& change, bool drawFirst) {
    IterIdC handle = opdefs_document_handle(document);
    IterIdC item;
    pvs_get_first_kid(item, handle, "Selected");
    if (!item.Position()) return false;
    const PVctxEntryT* entry = opdefs_current_entry();
    TransactionC* history = entry ? entry->undoStack : nullptr;
    if (history) history->Begin(undoName);
    for (; item.Position(); pvs_get_next_kid(item, IterIdC(item))) {
        PVvalT contexts = opdefs_current_context_list();
        PVvalT iterator;
        pvs_get_property(iterator, item, "Iterator", PVvalT::Null());
        IterIdC object;
        if (iterator.IterPtr()) object.Assign(*iterator.IterPtr());
        pvs_set_property(item, "Unhighlite", contexts, PVvalT::Null(), nullptr);
        pvs_set_property(item, "Erase", contexts, PVvalT::Null(), nullptr);
        pvs_set_property(item, "PreOp", PVvalT::InitInt(op), PVvalT::Null(), nullptr);
        const StringC before = snapshotOf(object);
        pvs_set_property(item, change.property, change.value, PVvalT::Null(), nullptr);
        const StringC after = snapshotOf(object);
        pvs_set_property(item, "PostOp", PVvalT::InitInt(op), PVvalT::Null(), nullptr);
        if (drawFirst) {
            pvs_set_property(item, "Draw", contexts, PVvalT::Null(), nullptr);
            pvs_set_property(item, "Highlite", contexts, PVvalT::Null(), nullptr);
        }
        // An object that does not know the property is left as it was and gets no record.
        if (history && !(before == after)) {
            XactionIDC record;
            record.Object().Assign(object);
            record.SetUndoScript(before);
            record.SetRedoScript(after);
            record.SetUndoContexts(opdefs_current_context_list());
            record.SetRedoContexts(opdefs_current_context_list());
            history->AddRecord(record);
        }
        if (!drawFirst) {
            pvs_set_property(item, "Draw", contexts, PVvalT::Null(), nullptr);
            pvs_set_property(item, "Highlite", contexts, PVvalT::Null(), nullptr);
        }
    }
    if (history) history->End(undoName);
    document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    return true;
}

// The global default and the text type's own, which new texts read: the type's record took its copy
// of the global value when it was built and would not follow the change.
void setDefault(const char* name, const PVvalT& value) {
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault(name, value);
    if (PVgoDefC* text = pvsDefaultsRegistry ? pvsDefaultsRegistry->Record(TextC::kGoType) : nullptr)
        text->Set(name, value);
}

} // namespace

int32_t opdefs_points_to_units(double points) {
    return int32_t(std::floor(points * pvs_get_default(-1, "DbusPerPoint").AsReal() + 0.5));
}

PVopResultE opdefs_text_font(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action || !document) return PVopErrorE;
    const ChangeT change{"AllFonts", PVvalT::InitString(action->name)};
    // With nothing selected the chosen font becomes the one new texts take (the name, not 0: a number
    // names no font).
    if (!changeSelected(document, "Change Font", kMenuTextFont, change, true) && !action->name.IsEmpty())
        setDefault("Font", PVvalT::InitString(action->name));
    return PVopCancelE;
}

PVopResultE opdefs_text_size(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    if (!action || !document) return PVopErrorE;
    const int32_t command = action->command;
    if (command == kSizeDialog) return PVopNullE;
    if (changeSelected(document, "Change Font Size", command, sizeChange(command), false)) return PVopNullE;
    const int32_t current = pvs_get_default(-1, "FontSize").AsInt();
    const int32_t one = opdefs_points_to_units(1);
    if (command == kLarger)
        setDefault("FontSize", PVvalT::InitInt(current + one));
    else if (command == kSmaller)
        setDefault("FontSize", PVvalT::InitInt(current - one));
    else
        setDefault("FontSize", PVvalT::InitInt(opdefs_points_to_units(pointsOf(command))));
    return PVopNullE;
}
