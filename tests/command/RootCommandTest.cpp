/*
 * Gives the root a script-valued window and the real controller, and sends actions, mouse events
 * and keys for that window through the root's dispatch functions, handing back their results.
 * Tests can also change a command's op list by script and look at the effects the script function
 * recorded.
 */
#include "RootCommandTest.h"

#include "zsl/Autil.h"

#include <fstream>
#include <sstream>

namespace {

// A window whose instance is a real script value, as the framework's windows are.
class ValueWinC : public PVwinBaseC {
public:
    ValueWinC() : inst_(aval_copy_string("win")) {}
    // The window owns the value, so a pointer obtained from WinInst() is good only while the
    // window lives.
    ~ValueWinC() override { aval_free_value(inst_); }
    const void* WinInst() const override { return inst_; }

private:
    AvalT* inst_;
};

} // namespace

void RootCommandTest::SetUp() {
    SysTest::SetUp();
    // Has to precede the NewWindow call below, which would otherwise not get a ValueWinC.
    PVsysC::SetWindowFactory(
        [](int32_t, int32_t, int32_t, int32_t) { return std::make_unique<ValueWinC>(); });
    CmdVenturiC::Install();
    sys->SetCmdVenturi(nullptr);
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_log.zsl"), 0);
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // An entry holds x, y, c, t and k; the first two arguments, w and d, are dropped.
    ASSERT_TRUE(
        Run("effects = list();"
            "defun recordEffect(w, d, x, y, c, t, k) { effects = append(effects, list(x, y, c, t, k)); }"));
}

void RootCommandTest::TearDown() {
    CmdVenturiI::SetFactory(nullptr);
    SysTest::TearDown();
}

int RootCommandTest::Action(int32_t command) {
    // Needs a current window, as the mouse and key helpers do.
    ActionInC action(command, pvs_win_inst(sys->CurrentWindow()->WinInst()), ZslWinInstC());
    return sys->DispatchActionEvent(action);
}

int RootCommandTest::Mouse(int32_t type, int32_t x, int32_t y, int32_t modifiers) {
    MouseInC mouse;
    mouse.winInst = pvs_win_inst(sys->CurrentWindow()->WinInst());
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.eventType = type, mouse.x = x, mouse.y = y, mouse.modifiers = modifiers;
    return sys->DispatchMouseEvent(mouse);
}

int RootCommandTest::Key(int32_t code) {
    KeyInC key;
    key.winInst = pvs_win_inst(sys->CurrentWindow()->WinInst());
    key.key = code;
    return sys->DispatchKeyEvent(key);
}

bool RootCommandTest::Redefine(const std::string& command, const std::string& slot,
                               const std::string& opList) {
    // Walks the command rows until the name matches and stores the answer of set in ok, so the
    // result is true only if the script ran and ok reads "1". The three texts are pasted into the
    // script unescaped and must not contain quotes or backslashes.
    return Run("c = get_first(sysId, \"Command\");"
               "while (c && get(c, \"Name\") != \"" +
               command +
               "\") c = get_next(c);"
               "ok = set(c, \"" +
               slot + "\", \"" + opList + "\"); c = NULL;") &&
           EvalZsl("ok") == "1";
}

std::string RootCommandTest::FileText(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
