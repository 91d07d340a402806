// A key: a printable character or one of the named keys.
#pragma once
#include "system/FromUIC.h"

// Holds one key as a single integer. The named keys all have negative codes, which keeps them
// apart from character codes, and a new object holds NoKeyE, so IsPresent() is false until a key
// is set. Copies take the base fields through AssignBase.
class KeyInC : public FromUIC {
public:
    enum CodeE : int32_t {
        NoKeyE = -999,
        EscapeE = -1000,
        UpArrowE = -1001,
        DownArrowE = -1002,
        LeftArrowE = -1003,
        RightArrowE = -1004,
        PageUpE = -1005,
        PageDownE = -1006,
        HomeKeyE = -1007,
        EndKeyE = -1008,
        CtrlUpArrowE = -1009,
        CtrlDownArrowE = -1010,
        CtrlLeftArrowE = -1011,
        CtrlRightArrowE = -1012,
        ShiftUpArrowE = -1013,
        ShiftDownArrowE = -1014,
    };

    KeyInC() = default;
    KeyInC(const KeyInC& o) : FromUIC() {
        AssignBase(o);
        key = o.key;
    }
    KeyInC& operator=(const KeyInC& o) {
        AssignBase(o);
        key = o.key;
        return *this;
    }
    bool IsPresent() const { return key != NoKeyE; }

    int32_t key = NoKeyE;
};
