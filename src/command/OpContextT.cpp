/*
 * Turns a graphic-object type code into a mask, such as 5 into 0x20.
 */
#include "command/OpContextT.h"

uint64_t pvs_kind_mask_of_code(int32_t code) {
    if (code == -1) return ~uint64_t(0);
    // Code 63 is the highest that fits; a shift by 64 would be undefined.
    if (code <= 0 || code > 63) return 0;
    return uint64_t(1) << code;
}
