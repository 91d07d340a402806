/*
 * Converts UI objects into script values and back. A value's type says what kind of object it
 * stands for, and its data holds a serial number, or for plot devices the pointer itself. The Make
 * functions write that data; the To functions check the type, read the serial and look it up among
 * the live objects. Counting starts at 1, so serial 0 serves for a value of the wrong kind and
 * finds nothing.
 */
#include "ui/UiHandles.h"

#include "ui/GraphC.h"
#include "ui/ScreenEditC.h"
#include "ui/WinInstC.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <map>

namespace ui {

namespace {

// Each type is created once per name and then reused, because values are recognised by comparing
// type pointers. The size counts only in the first call for a name.
const AvalTypeT* Type(const char* name, size_t size) {
    static std::map<std::string, const AvalTypeT*> types;
    auto it = types.find(name);
    if (it == types.end()) it = types.emplace(name, aval_create_typex(name, size, nullptr)).first;
    return it->second;
}

AvalT* SerialValue(const AvalTypeT* type, int64_t id) {
    return aval_allocf_value(type, &id);
}

int64_t Serial(const AvalT* value, const AvalTypeT* type) {
    if (!value || aval_type(value) != type) return 0;
    int64_t id = 0;
    std::memcpy(&id, aval_value_data(value), sizeof id);
    return id;
}

// Dialogs and their items are Qt widgets owned elsewhere; guarded pointers notice their deletion.
struct WidgetTableT {
    int64_t last = 0;
    std::map<int64_t, QPointer<QWidget>> byId;
    std::map<QWidget*, int64_t> byWidget;

    int64_t IdOf(QWidget* w) {
        auto it = byWidget.find(w);
        // A new widget may get the address of a deleted one. If the old one had serial 4, its
        // guarded pointer is null by now, so the newcomer gets a fresh serial and values holding 4
        // keep resolving to null.
        if (it != byWidget.end() && byId[it->second]) return it->second;
        const int64_t id = ++last;
        byId[id] = w;
        byWidget[w] = id;
        return id;
    }
    QWidget* Find(int64_t id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second.data();
    }
};

// Dialogs and dialog items share this table and its counter; only the value's type tells them
// apart.
WidgetTableT& Widgets() {
    static WidgetTableT table;
    return table;
}

} // namespace

RegistryT<WinInstC>& Windows() {
    static RegistryT<WinInstC> r;
    return r;
}
RegistryT<GraphC>& Graphs() {
    static RegistryT<GraphC> r;
    return r;
}
RegistryT<ScreenEditC>& Editors() {
    static RegistryT<ScreenEditC> r;
    return r;
}

const AvalTypeT* WinInstType() {
    return Type("WinInst", sizeof(int64_t));
}
const AvalTypeT* GraphType() {
    return Type("Graph", sizeof(int64_t));
}
const AvalTypeT* DeviceType() {
    return Type("GPlotDevice", sizeof(GPlot*));
}
const AvalTypeT* DialogType() {
    return Type("Dialog", sizeof(int64_t));
}
const AvalTypeT* DialogItemType() {
    return Type("DialogItem", sizeof(int64_t));
}
const AvalTypeT* EditorType() {
    return Type("SEdit", sizeof(int64_t));
}

AvalT* MakeWinInstValue(const WinInstC* window) {
    return window ? SerialValue(WinInstType(), window->Id()) : aval_create_null();
}
AvalT* MakeGraphValue(const GraphC* graph) {
    return graph ? SerialValue(GraphType(), graph->Id()) : aval_create_null();
}
AvalT* MakeDeviceValue(GPlot* device) {
    // A null device gives a device value holding a null pointer, not the null value the other Make
    // functions return. The value does not follow the device's lifetime.
    return aval_allocf_value(DeviceType(), &device);
}
AvalT* MakeDialogValue(QWidget* dialog) {
    return dialog ? SerialValue(DialogType(), Widgets().IdOf(dialog)) : aval_create_null();
}
AvalT* MakeDialogItemValue(QWidget* item) {
    return item ? SerialValue(DialogItemType(), Widgets().IdOf(item)) : aval_create_null();
}
AvalT* MakeEditorValue(const ScreenEditC* editor) {
    return editor ? SerialValue(EditorType(), editor->Id()) : aval_create_null();
}

AvalT* MakePopupMenuValue(int id) {
    return SerialValue(Type("PopupMenu", sizeof(int64_t)), id);
}

int PopupMenuNumber(const AvalT* value) {
    if (value && aval_type(value) == AvalInteger) {
        const int64_t v = aval_integer_value(value);
        // The range is checked before narrowing: 4294967297 cut to 32 bits would pass for menu 1,
        // but gives 0 here.
        return v > 0 && v <= INT32_MAX ? int(v) : 0;
    }
    const int64_t id = Serial(value, Type("PopupMenu", sizeof(int64_t)));
    return id > 0 && id <= INT32_MAX ? int(id) : 0;
}

WinInstC* ToWindow(const AvalT* value) {
    return Windows().Find(Serial(value, WinInstType()));
}
GraphC* ToGraph(const AvalT* value) {
    return Graphs().Find(Serial(value, GraphType()));
}
GPlot* ToDevice(const AvalT* value) {
    if (!value || aval_type(value) != DeviceType()) return nullptr;
    GPlot* device = nullptr;
    std::memcpy(&device, aval_value_data(value), sizeof device);
    return device;
}
QWidget* ToDialog(const AvalT* value) {
    return Widgets().Find(Serial(value, DialogType()));
}
QWidget* ToDialogItem(const AvalT* value) {
    return Widgets().Find(Serial(value, DialogItemType()));
}
ScreenEditC* ToEditor(const AvalT* value) {
    return Editors().Find(Serial(value, EditorType()));
}

// A value of another type fails the graph lookup, so both kinds can be tried in turn without
// asking for the type first.
GraphC* ToAnyGraph(const AvalT* value) {
    if (GraphC* g = ToGraph(value)) return g;
    WinInstC* w = ToWindow(value);
    return w ? w->Graph() : nullptr;
}

} // namespace ui
