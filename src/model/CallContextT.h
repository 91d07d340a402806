// The context of one graphic-object call: the view it is for (an owned copy), the operation that caused
// it, the hit code of the handle being dragged, and values particular object kinds leave for the next
// step of the same gesture. Copies are deep.
#pragma once

#include "model/PVrectT.h"
#include "model/PVvalT.h"

#include <array>
#include <cstdint>
#include <memory>

class PVviewC;

class CallContextT {
public:
    enum FlagsE : int32_t {
        WindowIdSetE = 1,
        NotifyGecDirtyE = 2,
        DrawMarksOnlyE = 4,
    };
    // The optional values: value 1 (pop-up menu handle), values 2 to 5, value 6.
    static constexpr int kValues = 6;

    CallContextT();
    CallContextT(const CallContextT& o);
    CallContextT& operator=(const CallContextT& o);
    ~CallContextT();

    // Stores a copy of the view (none for null) and deletes the old one. The copy is made by the view
    // layer's registered view-value operations, so the object model needs no view code.
    void SetView(const PVviewC* view);
    PVviewC* View() const { return view_.GetView(); }

    // Value n (1 to 6): the old one is freed; a copy of the new one is kept unless it is null or of
    // the null type. Numbers outside 1..6 are ignored.
    void SetValue(int n, const PVvalT* value);
    const PVvalT* Value(int n) const;

    int32_t hitCode = 0;
    int32_t flags = 0;
    int32_t windowId = 0;
    int32_t objectType = 0;
    int32_t operation = 0;
    int32_t dragImage = 0;
    PVpointT point;
    int32_t extra = 0;
    // A record of the selected object's own kind; neither owned nor copied.
    void* link = nullptr;
    PVrectT rect;

private:
    PVvalT view_;
    std::array<std::unique_ptr<PVvalT>, kValues> values_;
};
