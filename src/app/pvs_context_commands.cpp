// A group is written only while its flag is not yet 1, so a second sender of the same context does not
// take over the first one's handle.
#include "app/pvs_context_commands.h"

#include "app/pvs_startup.h"
#include "model/PVvalT.h"
#include "system/PVdefaultsC.h"

#include <initializer_list>

namespace {

// A flag default set to 1, with up to two handle defaults and one more flag with its handle default.
struct ContextGroup {
    const char* flag;
    const char* handleDefault; // null: the group records no handle
    const char* secondFlag;    // null: the group has one flag
    const char* secondHandleDefault;
};

const ContextGroup kJorix = {"IsJORIX", "JORIXgemxId", nullptr, nullptr};
const ContextGroup kNolt = {"IsNOLT", "NOLTgemxId", nullptr, nullptr};
const ContextGroup kQwd = {"IsQWD", "QWDgemxId", nullptr, nullptr};
const ContextGroup kZq = {"IsZQ", "ZQgemxId", "IsNOLT", "NOLTgemxId"};
const ContextGroup kStandalone = {"IsStandAlone", "StandAloneGemxId", nullptr, nullptr};
const ContextGroup kTest = {"IsTEST", nullptr, nullptr, nullptr};

struct ContextCommand {
    int index;
    const ContextGroup* first;
    const ContextGroup* second; // null: one group
};

// Index 76 repeats 17's word and is never selected; it would apply 17's group and then 21's.
const ContextCommand kContextCommands[] = {
    {17, &kJorix, nullptr},      {18, &kNolt, nullptr},       {19, &kQwd, nullptr},
    {20, &kZq, nullptr},         {21, &kStandalone, nullptr}, {22, &kTest, nullptr},
    {75, &kStandalone, nullptr}, {76, &kJorix, &kStandalone}, {77, &kZq, &kStandalone},
    {78, &kTest, &kStandalone},
};

void applyGroup(PVdefaultsC& defaults, const ContextGroup& group, int handle) {
    PVvalT current;
    defaults.Get(group.flag, current);
    if (!current.IsNull() && current.AsInt() == 1) return;
    defaults.Set(group.flag, PVvalT::InitInt(1));
    if (group.handleDefault) defaults.Set(group.handleDefault, PVvalT::InitInt(handle));
    if (group.secondFlag) defaults.Set(group.secondFlag, PVvalT::InitInt(1));
    if (group.secondHandleDefault) defaults.Set(group.secondHandleDefault, PVvalT::InitInt(handle));
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_set_context(PVsysC*, const GemxInC& event, int handle) {
    PVdefaultsC* defaults = pvs_defaults_registry();
    if (!defaults) return GemxReplyT::Init();
    for (const ContextCommand& command : kContextCommands) {
        if (command.index != event.index) continue;
        for (const ContextGroup* group : {command.first, command.second})
            if (group) applyGroup(*defaults, *group, handle);
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_exit_immediately(PVsysC*, const GemxInC&, int) {
    return GemxReplyT::Init();
}
