// A root system object over a fresh defaults registry, with windows that need no user interface, a
// controller that records what reaches it and a recorder in place of the GEMX channel.
#pragma once
#include "DefaultsTestSupport.h"

#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"

#include <memory>
#include <string>
#include <vector>

// A window whose instance key is its own address.
class TestWinC : public PVwinBaseC {
public:
    TestWinC(int32_t h, int32_t w, int32_t x, int32_t y) : height(h), width(w), x(x), y(y) {}
    const void* WinInst() const override { return this; }
    void BuildPageMenu() override { ++pageMenus; }
    int AutoScroll(const MouseInC&) override { return scrolls; }
    void DestroyUiWindow() override { ++*destroyed; }
    void Hide() override { ++hidden; }
    void EndCommand() override { ++ended; }
    void UpdatePageSize(const PVrectT&) override { ++pageSizes; }
    bool InOnscreenEdit() const override { return editing; }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == StringC("Frame") || name == StringC("BringToFront")) return 1;
        return PVwinBaseC::Set(name, value, arg, aux);
    }
    int32_t height, width, x, y;
    int pageMenus = 0;
    int scrolls = 0;
    int hidden = 0;
    int ended = 0;
    int pageSizes = 0;
    bool editing = false;
    std::shared_ptr<int> destroyed = std::make_shared<int>(0);
};

// Records every event the root hands over, with the window object the root gave it (copies of events
// never carry it).
class RecordingVenturiC : public CmdVenturiI {
public:
    struct LogT {
        std::vector<ActionInC> actions;
        std::vector<MouseInC> mice;
        std::vector<KeyInC> keys;
        std::vector<PVwinBaseC*> actionOwners;
        std::vector<PVwinBaseC*> keyOwners;
    };
    explicit RecordingVenturiC(std::shared_ptr<LogT> log) : log_(std::move(log)) {}
    void SetCurrentWindow(PVobjC* document) override { document_ = document; }
    PVobjC* CurrentDocument() const override { return document_; }
    int LogAndDispatchCommand(ActionInC& e) override {
        log_->actions.push_back(e);
        log_->actionOwners.push_back(e.owner);
        return 1;
    }
    int LogAndDispatchEvent(MouseInC& e) override {
        log_->mice.push_back(e);
        return 1;
    }
    int DispatchKey(KeyInC& e) override {
        log_->keys.push_back(e);
        log_->keyOwners.push_back(e.owner);
        return 1;
    }
    bool IsDragging() override { return false; }
    ContextT GetContext() override { return {}; }
    PVbaseC* CommandDictionary() override { return nullptr; }

private:
    std::shared_ptr<LogT> log_;
    PVobjC* document_ = nullptr;
};

struct SentT {
    int32_t gemxId;
    int32_t category;
    std::string text;
};

class SysTest : public DefaultsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs statements in "PVS_ZSL"; false when they fail. `sysId` holds the root's handle.
    static bool Run(const std::string& statements);
    // Makes the registry answer as a stand-alone child of the parent with that GEMX id.
    void StandAlone(int32_t gemxId);
    TestWinC* Window(size_t index) const;

    std::unique_ptr<PVdefaultsC> registry;
    std::unique_ptr<PVsysC> sys;
    std::shared_ptr<RecordingVenturiC::LogT> log = std::make_shared<RecordingVenturiC::LogT>();
    std::vector<SentT> sent;
    std::vector<std::pair<std::string, std::string>> parentCommands;
};
