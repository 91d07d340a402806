#include "command/pvs_command_availability.h"

#include "command/CommandTableRowT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_memory_trace_ops.h"
#include "command/opdefs_plot_insert_ops.h"
#include "command/opdefs_steering_ops.h"
#include "command/pvs_unmade_kinds_notice.h"
#include "model/GoTables.h"
#include "model/PVgocFactoryC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// What a missing operation belongs to, by the start of its name; the first match holds. A null reason
// marks the making of a new plot, which depends on the plot kind of the command.
struct SubjectT {
    const char* prefix;
    const char* reason;
};

const SubjectT kSubjects[] = {
    {"INSPLOTDLG", nullptr},
    {"PLOT", nullptr},
    {"NEWPLOT", nullptr},
    {"SELECTPLOTANDADDTRACE", "traces are not built yet"},
    {"CREATESCROLLDATADIALOG", "data scrolling is not built yet"},
    {"SCROLL", "data scrolling is not built yet"},
};
constexpr const char* kOtherReason = "this command is not built yet";
constexpr int32_t kDssServerModeCommand = 169;

// The operation names of an op list: its words without the tree marks ("<", ">") and without the
// script function ("~") and file ("!") items.
std::vector<std::string> operationNames(const char* list) {
    std::vector<std::string> names;
    std::string word;
    auto flush = [&] {
        if (!word.empty() && word[0] != '~' && word[0] != '!') names.push_back(word);
        word.clear();
    };
    for (const char* p = list ? list : ""; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)) || *p == '<' || *p == '>')
            flush();
        else
            word += *p;
    }
    flush();
    return names;
}

// Why a kind the factory cannot make is missing; empty for a kind it makes or a type that is no kind.
std::string unmadeKindReason(int32_t goType) {
    const char* kind = goType > 0 ? GoTypeName(goType) : nullptr;
    if (kind && PVgocFactoryC::IsKind(kind) && !PVgocFactoryC::CanMake(kind))
        return pvs_kind_words(kind) + " are not built yet";
    return std::string();
}

// A new plot of a kind the factory cannot make waits for the kind; any other for the drawing of new plots.
std::string newPlotReason(int32_t goType) {
    const std::string reason = unmadeKindReason(goType);
    return reason.empty() ? "drawing new plots is not built yet" : reason;
}

std::string reasonFor(const std::string& operation, int32_t goType) {
    std::string upper = operation;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const SubjectT& s : kSubjects)
        if (upper.rfind(s.prefix, 0) == 0) return s.reason ? s.reason : newPlotReason(goType);
    return kOtherReason;
}

// Operations that only steer the controller: a start made of nothing else does no work.
bool steersOnly(const std::string& name) {
    const OpHandlerT handler = LookupOp(name.c_str(), nullptr);
    return handler == opdefs_null || handler == opdefs_cancel || handler == opdefs_cancel_push;
}

AvalT* unavailableReasonWord() {
    const AvalT* code = arun_num_parm() == 1 ? arun_peek_parm(0) : nullptr;
    if (!code || aval_type(code) != AvalInteger) return nullptr;
    return aval_copy_string(pvs_command_unavailable_reason(int32_t(aval_integer_value(code))).c_str());
}

const AutilWordRowT kWords[] = {
    {"pvs_command_unavailable_reason", AutilFunctionE, {.function = unavailableReasonWord}, {}},
};

} // namespace

int pvs_register_command_availability_words() {
    const AutilVocabularyT vocabulary = {"PVS_ZSL", 0, kWords, int32_t(std::size(kWords))};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}

std::string pvs_command_unavailable_reason(int32_t id) {
    if (id == kDssServerModeCommand && opdefs_dss_is_merged())
        return "the datasets are served inside this program: there is no separate server to link to";
    for (int32_t row = 0; row < kCmdTableRows - 1; ++row) {
        if (CmdTable[row].id != id) continue;
        bool works = false;
        for (const std::string& name : operationNames(CmdTable[row].opList[SlotInitializeE])) {
            if (LookupOp(name.c_str(), nullptr) == opdefs_not_available)
                return reasonFor(name, CmdTable[row].code);
            // Plot insertion works for the kinds the program can draw.
            if (LookupOp(name.c_str(), nullptr) == opdefs_ins_plot_dlg) {
                const std::string reason = unmadeKindReason(CmdTable[row].code);
                if (!reason.empty()) return reason;
            }
            works |= !steersOnly(name);
        }
        // Tools start with nothing and work on the clicks and drags that follow.
        for (int slot = 0; slot < SlotCountE && !works; ++slot)
            for (const std::string& name : operationNames(CmdTable[row].opList[slot]))
                works |= slot != SlotInitializeE && !steersOnly(name);
        return works ? std::string() : kOtherReason;
    }
    // Ids without a row of their own run the null command, which does nothing.
    return kOtherReason;
}
