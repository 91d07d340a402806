/*
 * Writes commands and mouse events as script lines to the document's log file. The logging
 * functions test the state bits, build the line and pass it on; the write function opens the file
 * with the first line, keeps the handle in the document's "LogFilePtr" and reuses it afterwards.
 */
#include "command/pvs_command_log.h"

#include "system/MouseInC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"

namespace {

// Bits of the document's "PVOstate".
constexpr int32_t kLogOn = 0x100;
constexpr int32_t kLogOpen = 0x200;
constexpr int32_t kLogDrags = 0x400;

} // namespace

// Command 169 gives set(sysId, "Command", 169); after the tab and the blank.
std::string pvs_command_log_line(int32_t command) {
    return "\t set(sysId, \"Command\", " + std::to_string(command) + ");";
}

std::string pvs_event_log_line(const MouseInC& mouse) {
    return "\t set(sysId, \"Event\", " + std::to_string(mouse.eventType) + ", list(" +
           std::to_string(mouse.x) + ", " + std::to_string(mouse.y) + ", " + std::to_string(mouse.modifiers) +
           "));";
}

int pvs_log_command(PVobjC* document, int32_t command) {
    PVvalT on;
    if (!document || !document->Get("PVOstate", on, PVvalT::InitInt(kLogOn)) || !on.AsInt()) return 0;
    return pvs_write_command_log_line(document, pvs_command_log_line(command));
}

int pvs_log_event(PVobjC* document, const MouseInC& mouse) {
    PVvalT state;
    if (!document || !document->Get("PVOstate", state) || !(state.AsInt() & kLogOn)) return 0;
    switch (mouse.eventType) {
    case MouseInC::MoveE:
        return 0;
    case MouseInC::LeftDragE:
    case MouseInC::RightDragE:
        // Drags are written only when this bit is set besides kLogOn; other events except moves
        // need kLogOn alone.
        if (!(state.AsInt() & kLogDrags)) return 0;
        break;
    default:
        break;
    }
    return pvs_write_command_log_line(document, pvs_event_log_line(mouse));
}

// The document must not be null here; pvs_log_command and pvs_log_event check it first.
int pvs_write_command_log_line(PVobjC* document, const std::string& line) {
    PVvalT open;
    document->Get("PVOstate", open, PVvalT::InitInt(kLogOpen));
    if (open.AsInt()) {
        PVvalT handle;
        document->Get("LogFilePtr", handle);
        AvalT* value = handle.ToZsl();
        pvs_call_script("PVS_ZSL", "PVS_write_log_file",
                        {value ? value : aval_create_null(), aval_copy_string(line.c_str())});
        return 1;
    }
    PVvalT name;
    document->Get("LogFileName", name);
    document->Set("PVOstateSet", PVvalT::InitInt(kLogOpen));
    AvalPtrT handle =
        pvs_call_script("PVS_ZSL", "PVS_open_log_file", {aval_copy_string(name.AsString().c_str())});
    // The script gets a duplicate, because handle still owns its value and is stored in the
    // document below.
    pvs_call_script(
        "PVS_ZSL", "PVS_write_log_file",
        {handle ? aval_dup_value(handle.get()) : aval_create_null(), aval_copy_string(line.c_str())});
    document->Set("LogFilePtr", PVvalT::InitFromZsl(handle.get()));
    return 1;
}
