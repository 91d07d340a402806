/*
 * Runs the system fixture with real display windows instead of the recording ones. The application
 * and the script library are set up once per process, then each test gets a new window and
 * document made through ZSL.
 */
#include "WinTestSupport.h"

#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

void WindowTest::SetUp() {
    static ApplicationC app("wintest", "WT", nullptr, nullptr, nullptr, ApplicationC::StayWithoutWindowsF,
                            nullptr, 0, "PVS_ZSL", "");
    static const bool loaded = [] {
        // The search path is changed only while the library loads and is put back whether or not
        // that worked.
        const std::string saved = AutilPath;
        AutilPath = PVS_ZSL_LIBRARY;
        const bool ok = ui_register_words() &&
                        autil_read_file("PVS_ZSL", PVS_FIXTURES "/windows/pvs_program_words.zsl") &&
                        autil_load_file("PVS_ZSL", "pvswin");
        AutilPath = saved;
        return ok;
    }();
    ASSERT_TRUE(loaded);
    SysTest::SetUp();
    // Replaces the factory SysTest::SetUp has just installed, so it must come after that call and
    // before the first window is made.
    PVsysC::SetWindowFactory(
        [](int32_t h, int32_t w, int32_t x, int32_t y) { return std::make_unique<PVwinC>(h, w, x, y); });
    ASSERT_TRUE(Run("o = get_new(sysId, \"Object\"); w = get_new(sysId, \"Window\", 1);"
                    "set(w, \"Object\", o);"));
    win = dynamic_cast<PVwinC*>(sys->CurrentWindow());
    ASSERT_NE(win, nullptr);
    doc = win->Document();
    ASSERT_NE(doc, nullptr);
}

void WindowTest::TearDown() {
    // Handles go first, while the root they lead to still exists.
    Run("p = NULL; q = NULL; t = NULL; v = NULL; dlg = NULL;");
    SysTest::TearDown();
}

WinInstC* WindowTest::Ui() const {
    return ui::ToWindow(static_cast<const AvalT*>(win->WinInst()));
}

std::string WindowTest::Title() const {
    return Ui() ? Ui()->windowTitle().toStdString() : "<none>";
}

PVvalT WindowTest::Get(const char* name, const PVvalT& arg) {
    PVvalT out;
    win->Get(name, out, arg);
    return out;
}
