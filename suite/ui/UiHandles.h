// Script values of the UI framework: window instances ("WinInst"), graphs ("Graph"), plot devices
// ("GPlotDevice"), dialogs and dialog items ("Dialog", "DialogItem") and on-screen editors ("SEdit").
// Window, graph, dialog and editor values carry a serial number, not a pointer: a value that outlives its
// object resolves to nothing instead of to freed memory.
#pragma once

#include "zsl/Aval.h"

#include <cstdint>
#include <unordered_map>

class GPlot;
class GraphC;
class QWidget;
class ScreenEditC;
class WinInstC;

namespace ui {

// Serial numbers to live objects; an object removes itself when it goes.
template <class T> class RegistryT {
public:
    int64_t Add(T* object) {
        const int64_t id = ++last_;
        map_[id] = object;
        return id;
    }
    void Remove(int64_t id) { map_.erase(id); }
    T* Find(int64_t id) const {
        auto it = map_.find(id);
        return it == map_.end() ? nullptr : it->second;
    }
    template <class F> void ForEach(F f) const {
        for (const auto& [id, object] : map_)
            f(object);
    }

private:
    int64_t last_ = 0;
    std::unordered_map<int64_t, T*> map_;
};

RegistryT<WinInstC>& Windows();
RegistryT<GraphC>& Graphs();
RegistryT<ScreenEditC>& Editors();

const AvalTypeT* WinInstType();
const AvalTypeT* GraphType();
const AvalTypeT* DeviceType();
const AvalTypeT* DialogType();
const AvalTypeT* DialogItemType();
const AvalTypeT* EditorType();

// New values (the caller releases them).
AvalT* MakeWinInstValue(const WinInstC* window);
AvalT* MakeGraphValue(const GraphC* graph);
AvalT* MakeDeviceValue(GPlot* device);
AvalT* MakeDialogValue(QWidget* dialog);
AvalT* MakeDialogItemValue(QWidget* item);
AvalT* MakeEditorValue(const ScreenEditC* editor);

// The object a value stands for, or null when the value is of another kind or its object is gone.
WinInstC* ToWindow(const AvalT* value);
// Pop-up menus are held by scripts as values of their own kind, so the program keeps them as handles it
// passes back untouched; the number of such a value (or of a plain integer), 0 for anything else.
AvalT* MakePopupMenuValue(int id);
int PopupMenuNumber(const AvalT* value);
GraphC* ToGraph(const AvalT* value);
GPlot* ToDevice(const AvalT* value);
QWidget* ToDialog(const AvalT* value);
QWidget* ToDialogItem(const AvalT* value);
ScreenEditC* ToEditor(const AvalT* value);
// A graph from a graph value, or the graph of a window-instance value.
GraphC* ToAnyGraph(const AvalT* value);

} // namespace ui
