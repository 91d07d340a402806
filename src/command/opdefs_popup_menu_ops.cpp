#include "command/opdefs_popup_menu_ops.h"

#include "command/opdefs_selection_support.h"
#include "data/pvs_expression_ids.h"
#include "model/PVgocC.h"
#include "model/CallContextT.h"
#include "model/pvs_object_access.h"
#include "system/pvs_script_call.h"

#include <string>

namespace {

constexpr const char* kPageMenuName = "PagePopupMenu";
constexpr int kOwnMenuValue = 1;

// The menus of the generic defaults record: the page menu and the last other one, the fall-back.
struct GenericMenusT {
    PVvalT page;
    PVvalT fallback;
};

PVvalT property(IterIdC& it, const char* name) {
    PVvalT out;
    return pvs_get_property(out, it, name, PVvalT::Null());
}

void firstTypeRecord(IterIdC& record) {
    IterIdC root, registry;
    pvs_get_root_iter(root);
    pvs_get_first_kid(registry, root, "Defaults");
    if (registry.Position())
        pvs_get_first_kid(record, registry, "GOdefaults");
    else
        record.Reset();
}

GenericMenusT genericMenus(IterIdC& first) {
    GenericMenusT menus;
    if (!first.Position()) return menus;
    IterIdC menu;
    pvs_get_first_kid(menu, first, "PUM");
    for (; menu.Position(); pvs_get_next_kid(menu, IterIdC(menu))) {
        if (property(menu, "Name").AsString() == kPageMenuName)
            menus.page = property(menu, "PopupMenuHandle");
        else
            menus.fallback = property(menu, "PopupMenuHandle");
    }
    return menus;
}

// The menu at the index among the "PUM" kids of the type's record; null when there is none.
PVvalT typeMenu(IterIdC record, int32_t type, int32_t index) {
    for (; record.Position(); pvs_get_next_kid(record, IterIdC(record))) {
        if (property(record, "ID").AsInt() != type) continue;
        IterIdC menu;
        pvs_get_first_kid(menu, record, "PUM");
        for (int32_t i = 0; i < index && menu.Position(); ++i)
            pvs_get_next_kid(menu, IterIdC(menu));
        return menu.Position() ? property(menu, "PopupMenuHandle") : PVvalT::Null();
    }
    return PVvalT::Null();
}

bool isDeactivated(const IterIdC& it) {
    const auto* go = dynamic_cast<const PVgocC*>(it.GetObject());
    return go && go->IsDeactivatedGo();
}

// Whether the object a label's id names exists and is switched on.
bool namedObjectActive(const StringC& id) {
    PVvalT page;
    IterIdC found;
    return pvs_find_object_by_id_string(id, page, found) && !isDeactivated(found);
}

// A dependent expression generated for a sweep stands in for others: its text begins with "%1%".
bool hasPlaceholder(IterIdC& object, const std::string& listName) {
    const PVvalT list = property(object, (listName + "HierarchyList").c_str());
    const PVvalT::ListT* items = list.GetList();
    if (!items) return false;
    for (const PVvalT* element : *items)
        if (element && element->AsString().str().rfind("%1%", 0) == 0) return true;
    return false;
}

// An equation gets a find entry for the equations that use it; a trace or an axis label, whose expression
// has a name no equation reads, for the equations its expression uses. (The selection record stands for
// the object: its properties are read from the object itself.)
void addFindEntry(IterIdC& item, const PVvalT& menu) {
    PVvalT objectValue;
    pvs_get_property(objectValue, item, "Iterator", PVvalT::Null());
    IterIdC object = objectValue.IterPtr() ? IterIdC(*objectValue.IterPtr()) : IterIdC(item);
    const int32_t type = property(object, "TypeID").AsInt();
    if (type != kPvsEquationType && type != kPvsTraceType && type != kPvsAxisLabelType) return;
    const StringC id = pvs_get_object_id_string(object, false);
    if (id.IsEmpty()) return;
    bool active = true;
    if (type == kPvsEquationType) active = !isDeactivated(object);
    if (type == kPvsAxisLabelType) active = namedObjectActive(id);
    const std::string listName = type == kPvsEquationType ? "DependentExpressions" : "UsedExpressions";
    const bool placeholder = active && hasPlaceholder(object, listName);
    const PVvalT handle = menu.IsNull() ? PVvalT::InitInt(0) : menu;
    pvs_call_script("PVS_ZSL", "add_dynamic_find_menu",
                    {handle.ToZsl(), aval_copy_string(property(object, listName.c_str()).AsString().c_str()),
                     aval_copy_string(id.c_str()), aval_copy_boolean(placeholder), aval_copy_boolean(active)});
}

} // namespace

PVopResultE opdefs_hit_default_menu(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    if (!opdefs_current_entry()) return PVopErrorE;
    IterIdC item = opdefs_first_selected();
    PVvalT menu;
    int32_t type = 0;
    int32_t index = 0;
    if (item.Position()) {
        PVvalT info;
        pvs_get_property(info, item, "Info", PVvalT::Null());
        if (const auto* context = static_cast<const CallContextT*>(info.GetInfo())) {
            if (const PVvalT* own = context->Value(kOwnMenuValue)) menu = *own;
            type = context->objectType;
            index = context->extra;
        }
    }
    IterIdC first;
    firstTypeRecord(first);
    const GenericMenusT generic = genericMenus(first);
    if (menu.IsNull()) menu = item.Position() ? typeMenu(first, type, index) : generic.page;
    const PVvalT& shown = menu.IsNull() ? generic.fallback : menu;
    if (item.Position()) addFindEntry(item, menu);
    pvs_call_script("PVS_ZSL", "install_popup", {shown.ToZsl()});
    return PVopNullE;
}
