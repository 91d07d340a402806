/*
 * Builds a root system object whose outside contacts are replaced by recorders: windows, GEMX
 * messages, parent commands and the controller. The replacements are static on their classes, so
 * SetUp installs them before the root is made and TearDown takes them out again after it is gone.
 */
#include "SysTestSupport.h"

#include "model/pvs_object_access.h"
#include "zsl/Autil.h"

void SysTest::SetUp() {
    DefaultsTest::SetUp();
    static const int registered = pvs_register_object_access_words();
    ASSERT_TRUE(registered);
    registry = Build();
    PVsysC::SetWindowFactory(
        [](int32_t h, int32_t w, int32_t x, int32_t y) { return std::make_unique<TestWinC>(h, w, x, y); });
    // The lambda captures the fixture, so it must be removed before the fixture dies.
    PVsysC::SetGemxSender([this](int32_t id, int32_t category, const std::string& text) {
        sent.push_back({id, category, text});
        return 1;
    });
    PVsysC::SetParentCommandHandler([this](const std::string& command, const std::string& args) {
        parentCommands.emplace_back(command, args);
        return 1;
    });
    // Controllers share ownership of the log, so it can be read whichever goes first.
    auto shared = log;
    CmdVenturiI::SetFactory([shared] { return std::make_unique<RecordingVenturiC>(shared); });
    sys = std::make_unique<PVsysC>();
    PVsysC::InstallRoot(sys.get());
    ASSERT_TRUE(Run("sysId = get_pvs();"));
}

void SysTest::TearDown() {
    // Handles left in script globals are emptied before the root goes.
    autil_perform("PVS_ZSL", "sysId = NULL; d = NULL; g = NULL; o = NULL; w = NULL;");
    sys.reset();
    registry.reset();
    PVsysC::SetWindowFactory(nullptr);
    PVsysC::SetGemxSender(nullptr);
    PVsysC::SetParentCommandHandler(nullptr);
    CmdVenturiI::SetFactory(nullptr);
    DefaultsTest::TearDown();
}

bool SysTest::Run(const std::string& statements) {
    return autil_perform("PVS_ZSL", statements.c_str()) != 0;
}

void SysTest::StandAlone(int32_t gemxId) {
    registry->SetGlobalDefault("IsStandAlone", PVvalT::InitInt(1));
    registry->SetGlobalDefault("StandAloneGemxId", PVvalT::InitInt(gemxId));
}

// index must be below the number of windows, and the cast holds only while SetUp's own window
// factory is in force.
TestWinC* SysTest::Window(size_t index) const {
    auto it = sys->Windows().begin();
    std::advance(it, index);
    return static_cast<TestWinC*>(it->get());
}
