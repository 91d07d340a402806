// A root with display windows whose instances are framework-like values, a controller that records the
// input reaching it, operations that record their calls, and a context whose select owner the test
// shapes: the world the input functions of scripts work in.
#pragma once

#include "app/pvs_gestures.h"
#include "app/pvs_vocabulary.h"
#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "model/PVgocC.h"
#include "system/CmdVenturiI.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "zsl/Autil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inputworld {

// A window value of the kind with its own payload; copies share it, as the framework's values do.
inline AvalT* MakeWindowValue(int64_t serial, const char* typeName) {
    const AvalTypeT* type = aval_find_type(typeName);
    if (!type) type = aval_create_typex(typeName, sizeof(int64_t), nullptr);
    return aval_allocf_value(type, &serial);
}
inline AvalT* MakeWinInstValue(int64_t serial) {
    return MakeWindowValue(serial, "WinInst");
}

// A display window without user interface that records the properties set on it.
class InputWinC : public PVwinBaseC {
public:
    InputWinC(int64_t serial, const char* typeName) : handle_(MakeWindowValue(serial, typeName)) {}
    ~InputWinC() override { aval_free_value(handle_); }
    const void* WinInst() const override { return handle_; }
    AvalT* Handle() const { return handle_; }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& = PVvalT::Null(),
            PVvalT* = nullptr) override {
        sets.emplace_back(name.c_str(), value);
        if (name == StringC("RedrawBox") && onRedrawBox) onRedrawBox();
        return 1;
    }
    void MarkDrawn() override { drawn = true; }
    std::vector<std::pair<std::string, PVvalT>> sets;
    std::function<void()> onRedrawBox;
    bool drawn = false;

private:
    AvalT* handle_;
};

struct InputLogT {
    std::vector<MouseInC> mice;
    // The context-stack flags while each mouse event was delivered.
    std::vector<int32_t> mouseContextFlags;
    std::vector<KeyInC> keys;
    std::vector<ActionInC> actions;
    // Command ids the controller reports as started.
    std::vector<int32_t> running;
};

class RecordingControllerC : public CmdVenturiI {
public:
    explicit RecordingControllerC(std::shared_ptr<InputLogT> log) : log_(std::move(log)) {}
    void SetCurrentWindow(PVobjC* document) override { document_ = document; }
    PVobjC* CurrentDocument() const override { return document_; }
    int LogAndDispatchCommand(ActionInC& e) override {
        log_->actions.push_back(e);
        return 1;
    }
    int LogAndDispatchEvent(MouseInC& e) override {
        log_->mice.push_back(e);
        log_->mouseContextFlags.push_back(PVsysC::Root()->Contexts().Flags());
        return 1;
    }
    int DispatchKey(KeyInC& e) override {
        log_->keys.push_back(e);
        return 1;
    }
    bool IsDragging() override { return false; }
    ContextT GetContext() override {
        ContextT c;
        c.commandIds = log_->running;
        return c;
    }
    PVbaseC* CommandDictionary() override { return nullptr; }

private:
    std::shared_ptr<InputLogT> log_;
    PVobjC* document_ = nullptr;
};

// One call of a recorded operation.
struct OpCallT {
    std::string name;
    PVobjC* document;
    bool mouse;
    PVwinBaseC* mouseOwner;
    int32_t mouseType;
    bool key;
    int32_t keyCode;
    int32_t contextFlags;
};

inline std::vector<OpCallT>& OpCalls() {
    static std::vector<OpCallT> calls;
    return calls;
}

template <const char* Name>
PVopResultE RecordOp(PVobjC* document, MouseInC* mouse, ActionInC*, KeyInC* key, OpContextT** context) {
    OpCalls().push_back({Name, document, mouse != nullptr, mouse ? mouse->owner : nullptr,
                         mouse ? mouse->eventType : -1, key != nullptr, key ? key->key : 0,
                         context && *context ? (*context)->flags : -1});
    return PVopNullE;
}

inline constexpr char kHighlightOp[] = "HIGHLITESELECTED";
inline constexpr char kZoomAllOp[] = "ZOOMALL";

// A select owner and transaction owner whose state the test sets; records "Operation".
class SelectOwnerC : public PVgocC {
public:
    SelectOwnerC() {
        SetTypeName("Page");
        SetKidMaskWord(-1);
        PVgocC::Set("IsSelectOwner", PVvalT::InitInt(1));
        PVgocC::Set("IsXactionOwner", PVvalT::InitInt(1));
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == StringC("Operation")) {
            operations.push_back(value.AsInt());
            return 1;
        }
        return PVgocC::Set(name, value, arg, aux);
    }
    std::vector<int32_t> operations;
};

class InputWorld : public ::testing::Test {
protected:
    void SetUp() override {
        static const int registered = pvs_register_vocabulary();
        ASSERT_TRUE(registered);
        registry = std::make_unique<PVdefaultsC>();
        SetDefault("LeftClickSensitivity", 2);
        SetDefault("PVSpixelSize", 1);
        SetDefault("SysOperation", 0);
        SetDefault("OnscreenEditDoubleClickTimeout", 30);
        PVsysC::SetWindowFactory([this](int32_t, int32_t, int32_t, int32_t) {
            return std::make_unique<InputWinC>(++serial_, windowKind);
        });
        auto shared = log;
        CmdVenturiI::SetFactory([shared] { return std::make_unique<RecordingControllerC>(shared); });
        sys = std::make_unique<PVsysC>();
        PVsysC::InstallRoot(sys.get());
        Install(kHighlightOp, RecordOp<kHighlightOp>);
        Install(kZoomAllOp, RecordOp<kZoomAllOp>);
        OpCalls().clear();
        ResetRecogniser();
    }
    void TearDown() override {
        ResetRecogniser();
        for (auto& [row, handler] : saved_)
            OpDefTable[row].handler = handler;
        sys.reset();
        registry.reset();
        PVsysC::SetWindowFactory(nullptr);
        CmdVenturiI::SetFactory(nullptr);
    }

    static void ResetRecogniser() {
        pvs_set_hover_timer_mode(PvsEditClickArmedE);
        pvs_set_hover_timer_mode(PvsIdleE);
    }
    void SetDefault(const char* name, int32_t value) {
        registry->SetGlobalDefault(name, PVvalT::InitInt(value));
    }
    InputWinC* NewWindow() {
        EXPECT_TRUE(sys->NewWindow(100, 100, 0, 0));
        return static_cast<InputWinC*>(sys->Windows().back().get());
    }
    // Puts a context on top whose main entry names the window, its document and the select owner.
    void PushContext(InputWinC* window, PVgocC* owner) {
        PVctxEntryT entry;
        entry.window = window;
        entry.document = window->Document();
        entry.contextObject = owner;
        entry.selectOwner = owner;
        entry.undoStack = owner->Xaction();
        sys->Contexts().Push(PVcontextT{entry});
    }
    // Runs the event loop for at least ms milliseconds.
    static void Wait(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Calls a function of "PVS_ZSL"; the caller frees the answer.
    static AvalT* Call(const char* name, std::vector<AvalT*> args) {
        AvalT* result = nullptr;
        EXPECT_TRUE(autil_callv("PVS_ZSL", name, &result, int(args.size()), args.data())) << name;
        for (AvalT* a : args)
            aval_free_value(a);
        return result;
    }

    std::unique_ptr<PVdefaultsC> registry;
    std::unique_ptr<PVsysC> sys;
    std::shared_ptr<InputLogT> log = std::make_shared<InputLogT>();
    // The value kind of the next windows: "WinInst" for display windows, another for dialog areas.
    const char* windowKind = "WinInst";

private:
    void Install(const char* name, OpHandlerT handler) {
        int32_t row = 0;
        LookupOp(name, &row);
        ASSERT_NE(row, kNumPvsOpsRow) << name;
        saved_.emplace_back(row, OpDefTable[row].handler);
        OpDefTable[row].handler = handler;
    }

    int64_t serial_ = 0;
    std::vector<std::pair<int32_t, OpHandlerT>> saved_;
};

} // namespace inputworld
