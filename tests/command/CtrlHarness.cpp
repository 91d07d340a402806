/*
 * Feeds input to a real controller whose operations are replaced by recording fakes. Fake() and
 * Define() prepare the tables, Build() makes the dictionary and the controller from them, and
 * Action(), Mouse() and Key() send input. Those three and Stack() need Build() first. The fakes
 * write to one log shared by the file, which Ran() hands out.
 */
#include "CtrlHarness.h"

#include "command/OpContextT.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"

#include <utility>

namespace {

constexpr size_t kFakes = 24;

struct FakeT {
    std::string name;
    std::vector<PVopResultE> answers;
    size_t calls = 0;
};
FakeT gFakes[kFakes];
size_t gFakeCount = 0;
std::string gRan;

// A handler is a bare function without data of its own, so each slot gets its own instance, tied
// to its entry by the index. With the name op, a mouse event of type 1 at 5, 6 is logged as
// "op:m1@5,6".
template <size_t I>
PVopResultE fake(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT** context) {
    FakeT& f = gFakes[I];
    std::string inputs;
    if (mouse)
        inputs += "m" + std::to_string(mouse->eventType) + "@" + std::to_string(mouse->x) + "," +
                  std::to_string(mouse->y);
    if (action) inputs += "a" + std::to_string(action->command);
    if (key) inputs += "k" + std::to_string(key->key);
    if (!context || !*context) inputs += "!nocontext";
    gRan += (gRan.empty() ? "" : " ") + f.name + ":" + inputs;
    // The answers are used in turn and the last one repeats: two answers A, B give A, B, B. The
    // list needs at least one entry.
    const PVopResultE answer = f.answers[std::min(f.calls, f.answers.size() - 1)];
    ++f.calls;
    return answer;
}

template <size_t... I> constexpr std::array<OpHandlerT, kFakes> makeFakes(std::index_sequence<I...>) {
    return {fake<I>...};
}
constexpr std::array<OpHandlerT, kFakes> kFakeHandlers = makeFakes(std::make_index_sequence<kFakes>());

} // namespace

void CtrlHarness::SetUp() {
    gFakeCount = 0;
    gRan.clear();
}

void CtrlHarness::TearDown() {
    // The controller was made with a reference to the dictionary, so it goes first.
    ctrl.reset();
    dict.reset();
    swaps.clear();
}

void CtrlHarness::Fake(const char* name, std::vector<PVopResultE> answers) {
    ASSERT_LT(gFakeCount, kFakes);
    gFakes[gFakeCount] = FakeT{name, std::move(answers), 0};
    swaps.push_back(std::make_unique<OpSwapT>(name, kFakeHandlers[gFakeCount]));
    ++gFakeCount;
}

void CtrlHarness::Define(const char* command, const char* slot, const char* opList) {
    // The commands that run are built later, by Build().
    for (int32_t r = 0; r < kCmdTableRows; ++r)
        if (std::string(CmdTable[r].name) == command) {
            ASSERT_EQ(scratch.SetCommandSlotProperty(r, slot, PVvalT::InitChars(opList)), 1) << command;
            return;
        }
    FAIL() << "no command " << command;
}

void CtrlHarness::Build() {
    dict = std::make_unique<CmdDictionaryC>();
    ctrl = std::make_unique<CtrlC>(*dict);
}

PVopResultE CtrlHarness::Action(int32_t command) {
    ActionInC action(command, ZslWinInstC(), ZslWinInstC());
    return ctrl->ActionIn(action, dict->CmdById(command));
}

PVopResultE CtrlHarness::Mouse(int32_t type, int32_t x, int32_t y) {
    MouseInC mouse;
    mouse.eventType = type, mouse.x = x, mouse.y = y;
    return ctrl->MouseIn(mouse);
}

PVopResultE CtrlHarness::Key(int32_t code) {
    KeyInC key;
    key.key = code;
    return ctrl->KeyIn(key);
}

std::string CtrlHarness::Ran() {
    // Empties the log as it returns it, so the next call shows only what ran since.
    return std::exchange(gRan, std::string());
}

std::string CtrlHarness::Stack() const {
    std::string out;
    for (const StringC& name : ctrl->Names())
        out += (out.empty() ? "" : " ") + std::string(name.c_str());
    return out;
}
