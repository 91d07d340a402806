// The root system object: its relations through scripts, windows and documents with the parent notices,
// input routing to the controller, the replay of logged lines and its properties.
#include "SysTestSupport.h"

#include "data/DatasetDebugC.h"
#include "data/DatasetLinkChoice.h"
#include "data/PVdssObjC.h"
#include "model/PVeventListT.h"
#include "model/TransactionC.h"
#include "model/pvsZslIdType.h"
#include "system/pvs_paste_objects.h"
#include "view/LineC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Aval.h"

namespace {

// Reads the whole state word. With a mask as third argument the same property answers 0 or 1
// instead.
int32_t state(PVsysC& sys) {
    PVvalT out;
    sys.Get("State", out);
    return out.AsInt();
}

// Wraps an object as the iterator value that the root's properties take where a script would pass
// a handle.
PVvalT handleOn(PVsysC& sys, PVbaseC* object, const char* kind) {
    IterIdC it;
    sys.GetIterOn(it, kind, object);
    return PVvalT::InitIter(it);
}

using Relations = SysTest;

TEST_F(Relations, StartupScriptWalksTheDefaultsRecordsAndMakesADocument) {
    // The script has no direct way to hand its count to the test, so it stores it as the history
    // depth, which is read back below.
    ASSERT_TRUE(Run("d = get_first(sysId, \"Defaults\");"
                    "n = 0; g = get_first(d, \"GOdefaults\");"
                    "while (g) { n = n + 1; g = get_next(g); }"
                    "o = get_new(sysId, \"Object\");"
                    "set(sysId, \"HistoryDepth\", n);"));
    EXPECT_EQ(sys->HistoryDepth(), 41);
    ASSERT_EQ(sys->Documents().size(), 1u);
    EXPECT_EQ(sys->CurrentDocument(), sys->Documents().front().get());
    // The command object has to follow the root to the new document, or commands would go on with
    // a different one.
    EXPECT_EQ(sys->CmdVenturi()->CurrentDocument(), sys->CurrentDocument());
    ASSERT_TRUE(Run("set(get(sysId, \"CurrentObject\"), \"Name\", \"made\");"));
    PVvalT name;
    sys->Documents().front()->Get("Name", name);
    EXPECT_EQ(name.AsString(), StringC("made"));
}

TEST_F(Relations, EmptyListsAnswerNothingAndDefaultsAlwaysAnswer) {
    IterIdC it;
    EXPECT_EQ(sys->GetFirst("Window", it), 0);
    EXPECT_EQ(sys->GetFirst("Object", it), 0);
    EXPECT_EQ(sys->GetFirst("Command", it), 0);
    ASSERT_EQ(sys->GetFirst("Defaults", it), 1);
    EXPECT_EQ(it.GetObject(), registry.get());
    // This steps on from the Defaults iterator filled just above. There is a single registry, so
    // the walk ends at once.
    EXPECT_EQ(sys->GetNext(it), 0);
    EXPECT_EQ(sys->GetNew("Command", it, PVvalT::Null()), 0);
}

TEST_F(Relations, WindowsAndDocumentsAreWalkedInCreationOrder) {
    IterIdC it;
    ASSERT_TRUE(sys->GetNew("Object", it, PVvalT::Null()));
    ASSERT_TRUE(sys->GetNew("Object", it, PVvalT::Null()));
    // Asking for a "Window" adds no document, which is why the walk over "Object" still finds two.
    ASSERT_TRUE(sys->GetNew("Window", it, PVvalT::InitInt(0)));
    std::vector<PVbaseC*> seen;
    for (int ok = sys->GetFirst("Object", it); ok; ok = sys->GetNext(it))
        seen.push_back(it.GetObject());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], sys->Documents().front().get());
    EXPECT_EQ(seen[1], sys->Documents().back().get());
    // A walk that has run out must not leave the iterator on the last document, where it could be
    // taken for a valid answer.
    EXPECT_TRUE(it.IsNull() || !it.IsValid());
}

// The value 0 places the window at -1000, -1000, while 1 takes the position from the defaults,
// here 30, 40. Four numbers give position and size, as a list or as separate arguments. A list
// that is too short or holds a text does not refuse the window: it is placed as for 0.
TEST_F(Relations, WindowPositionFromTheValue) {
    registry->SetGlobalDefault("WinXLoc", PVvalT::InitInt(30));
    registry->SetGlobalDefault("WinYLoc", PVvalT::InitInt(40));
    struct {
        const char* script;
        int32_t x, y, w, h;
    } const cases[] = {
        {"w = get_new(sysId, \"Window\", 0);", -1000, -1000, -1, -1},
        {"w = get_new(sysId, \"Window\", 1);", 30, 40, -1, -1},
        {"w = get_new(sysId, \"Window\", list(5, 6, 70, 80));", 5, 6, 70, 80},
        {"w = get_new(sysId, \"Window\", 5, 6, 70, 80);", 5, 6, 70, 80},
        {"w = get_new(sysId, \"Window\", list(5, 6, 70));", -1000, -1000, -1, -1},
        {"w = get_new(sysId, \"Window\", list(5, 6, \"x\", 80));", -1000, -1000, -1, -1},
    };
    // In the table -1 stands for the default size, which is read from the registry here so that
    // the test does not depend on its numbers.
    PVvalT width, height;
    registry->Get("WinWidth", width);
    registry->Get("WinHeight", height);
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.script)) << c.script;
        // The windows of earlier cases stay open, so the newest is the last in the list.
        TestWinC* win = Window(sys->Windows().size() - 1);
        EXPECT_EQ(win->x, c.x) << c.script;
        EXPECT_EQ(win->y, c.y) << c.script;
        EXPECT_EQ(win->width, c.w < 0 ? width.AsInt() : c.w) << c.script;
        EXPECT_EQ(win->height, c.h < 0 ? height.AsInt() : c.h) << c.script;
        EXPECT_EQ(sys->CurrentWindow(), win);
    }
}

TEST_F(Relations, HandlesComeOnlyForOwnWindowsAndFreedIteratorsOnce) {
    // Made by the test and not through the root, so it is in no list of the root and gets no
    // handle.
    TestWinC stranger(1, 1, 0, 0);
    EXPECT_EQ(sys->MakeHandle(&stranger, "Window"), nullptr);
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    AvalT* handle = sys->MakeHandle(Window(0), "Window");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(pvsZslHandleIter(handle)->GetObject(), Window(0));
    // The handle is given back before the iterators are counted, so that the count below concerns
    // the pooled iterator alone.
    aval_free_value(handle);
    const size_t before = sys->IteratorCount();
    IterIdC* pooled = sys->AllocIterator();
    IterIdC stray;
    // An iterator that did not come from the pool is refused and leaves the count as it was.
    EXPECT_EQ(sys->FreeIterator(&stray), 0);
    EXPECT_EQ(sys->IteratorCount(), before + 1);
    EXPECT_EQ(sys->FreeIterator(pooled), 1);
    EXPECT_EQ(sys->IteratorCount(), before);
}

TEST_F(Relations, DialogsNeedTheirNamedElements) {
    int made = 0;
    // The factory is static and refers to the local counter, so it has to be taken out again
    // before the test ends.
    PVsysC::SetDialogFactory([&made](const PVvalT&, const PVvalT&, const PVvalT&, const PVvalT*) {
        ++made;
        return std::make_unique<TestWinC>(1, 1, 0, 0);
    });
    const char* refused[] = {
        "w = get_new(sysId, \"Dialog\", \"d\");",
        "w = get_new(sysId, \"Dialog\", \"d\", 1);",
        "w = get_new(sysId, \"Dialog\", \"\", 1, \"area\");",
        "w = get_new(sysId, \"Dialog\", \"d\", 1, \"\");",
        "w = get_new(sysId, \"Dialog\", \"d\", 1, \"area\", \"\");",
    };
    for (const char* script : refused) {
        ASSERT_TRUE(Run(script));
        // Two signs are checked for each refusal: the factory was not called, and the script got
        // nothing. Had any script received a window, the history depth would be 1 instead of 0.
        ASSERT_TRUE(Run("if (w) { set(sysId, \"HistoryDepth\", 1); }"));
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(sys->HistoryDepth(), 0);
    ASSERT_TRUE(Run("w = get_new(sysId, \"Dialog\", \"d\", 1, \"area\", \"Title\");"));
    EXPECT_EQ(made, 1);
    // None of the refused scripts left a window behind, so the one just made is the first in the
    // list.
    EXPECT_EQ(sys->Windows().size(), 1u);
    EXPECT_EQ(sys->CurrentWindow(), Window(0));
    PVsysC::SetDialogFactory(nullptr);
}

TEST_F(Relations, PageOwnersShareTheDatasetObjectOfTheNamedLink) {
    // Every new dataset object gets a link of the synthetic datasets, which has a name to share by.
    SetServerLinkMaker([](const StringC& d, const StringC& n) -> std::unique_ptr<DSScommC> {
        return std::make_unique<DatasetDebugC>(d, n);
    });
    IterIdC first, second, third;
    ASSERT_TRUE(sys->GetNew("PGO", first, PVvalT::InitString("")));
    auto* own = dynamic_cast<PVpageOwnerC*>(first.GetObject());
    ASSERT_NE(own, nullptr);
    const StringC linkName = own->GetDatasetObject()->GetLink()->Name();
    // Naming an existing link gives a new page owner that uses the same dataset object. A name
    // that fits no link is no error: that page owner gets a dataset object of its own.
    ASSERT_TRUE(sys->GetNew("PGO", second, PVvalT::InitString(linkName)));
    EXPECT_EQ(dynamic_cast<PVpageOwnerC*>(second.GetObject())->GetDatasetObject(), own->GetDatasetObject());
    ASSERT_TRUE(sys->GetNew("PGO", third, PVvalT::InitString("no such link")));
    EXPECT_NE(dynamic_cast<PVpageOwnerC*>(third.GetObject())->GetDatasetObject(), own->GetDatasetObject());
    PVbaseC plain;
    // The pointer leads to an object that is no page owner, and the request is refused. The walk
    // below confirms that it added nothing, as it still counts three.
    EXPECT_EQ(sys->GetNew("PGO", third, PVvalT::InitVoidPtr(&plain)), 0);
    IterIdC walk;
    int count = 0;
    for (int ok = sys->GetFirst("PGO", walk); ok; ok = sys->GetNext(walk))
        ++count;
    EXPECT_EQ(count, 3);
    SetServerLinkMaker(nullptr);
}

TEST_F(Relations, UnnamedPageOwnersShareTheCurrentContextsData) {
    // Without a link of its own the current document has no data to share: nothing is made.
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    IterIdC made;
    // The number of kids shows that a refused request leaves no half-made page owner in the root.
    const int32_t before = sys->CountKids();
    EXPECT_EQ(sys->GetNew("PGO", made, PVvalT::InitString("")), 0);
    EXPECT_EQ(sys->CountKids(), before);
    // The first document was made while no link maker was set. It is closed so that the next
    // window's document, made with the maker in place, is the current one.
    sys->CloseObject(sys->CurrentDocument());

    SetServerLinkMaker([](const StringC& d, const StringC& n) -> std::unique_ptr<DSScommC> {
        return std::make_unique<DatasetDebugC>(d, n);
    });
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // The page owner of the front context entry is the one whose data the new page owner is
    // expected to share.
    PVpageOwnerC* current = sys->CurrentContext()->front().pageOwner;
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(sys->GetNew("PGO", made, PVvalT::InitString("")));
    EXPECT_EQ(dynamic_cast<PVpageOwnerC*>(made.GetObject())->GetDatasetObject(), current->GetDatasetObject());
    SetServerLinkMaker(nullptr);
}

TEST_F(Relations, DebugDumpListsDocuments) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    char* text = nullptr;
    size_t size = 0;
    // The stream writes into memory it allocates itself. Pointer and size are reliable only after
    // the stream is closed, and the buffer must be released with free, which happens once its text
    // is copied.
    FILE* stream = open_memstream(&text, &size);
    sys->DebugDump(stream, "");
    std::fclose(stream);
    const std::string dump(text, size);
    std::free(text);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first characters of the dump.
    EXPECT_EQ(dump.rfind("PVsys:0x", 0), 0u);
    for (const char* heading : {"ZSL iterators:\n", "Iterators:\n", "PVsys Windows:\n", "PVsys Objects:\n"})
        EXPECT_NE(dump.find(heading), std::string::npos) << heading;
    EXPECT_NE(dump.find("  PVobj:0x"), std::string::npos);
    // The window is listed with its document below it.
    const size_t window = dump.find("  PVwin:", dump.find("PVsys Windows:\n"));
    ASSERT_NE(window, std::string::npos);
    // The end of the window's line plus one is the start of the next line. The document, indented
    // by four blanks, has to begin exactly there.
    EXPECT_EQ(dump.find("    PVobj:", window), dump.find('\n', window) + 1);
}

using Windows = SysTest;

TEST_F(Windows, ParentHearsFirstOpenedAndLastClosedOnce) {
    // Gives the root a parent with the id 77, to which the notices are addressed. Without this
    // call nothing is sent at all.
    StandAlone(77);
    ASSERT_TRUE(Run("w = get_new(sysId, \"WindowAndObject\");"));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // Two windows are open by now, but only the first one is reported.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "FIRST_WINDOW_OPENED");
    EXPECT_EQ(sent[0].gemxId, 77);
    EXPECT_EQ(sent[0].category, 11);
    // One window remains after this, so no notice follows. The script variable is cleared as well,
    // since its window is gone.
    ASSERT_TRUE(Run("set(sysId, \"Close\", w); w = NULL;"));
    EXPECT_EQ(sent.size(), 1u);
    sys->CloseWindow(Window(0), 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].text, "LAST_WINDOW_CLOSED");
    // The documents go with their last window, and no current window or document may be left
    // pointing at a closed one.
    EXPECT_TRUE(sys->Documents().empty());
    EXPECT_EQ(sys->CurrentWindow(), nullptr);
    EXPECT_EQ(sys->CurrentDocument(), nullptr);
}

// Counts the events it is told of.
class EventCounterC : public PVbaseC {
public:
    int count = 0;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // Events arrive as the property "EventIn". Other names are handled by the base class and
        // not counted.
        if (name != StringC("EventIn")) return PVbaseC::Set(name, value, arg, aux);
        ++count;
        return 0;
    }
};

TEST_F(Windows, ClosingFiresWindowCloseForThatWindow) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // The ids are set by hand so that the counter can register for window 12 alone.
    Window(0)->SetUidValue(11);
    Window(1)->SetUidValue(12);
    EventCounterC counter;
    ASSERT_TRUE(registerObjectEvent(sys->EventList(), &counter, PVeventWindowCloseE, "WindowClose", 12));
    // This closes window 11, for which nobody is registered. Window 12 then moves up to index 0,
    // so the same line below closes the other window.
    sys->CloseWindow(Window(0), 0);
    EXPECT_EQ(counter.count, 0);
    sys->CloseWindow(Window(0), 0);
    EXPECT_EQ(counter.count, 1);
    // The counter is a local object whose address is in the event list, so it has to be taken out
    // before it goes.
    unregisterObjectEvent(sys->EventList(), &counter, PVeventWindowCloseE, "WindowClose", 12);
}

TEST_F(Windows, WithoutAParentNothingIsSent) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    sys->CloseWindow(Window(0), 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Windows, ClosingOneOfTwoWindowsKeepsTheDocument) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVobjC* document = sys->Documents().front().get();
    IterIdC it;
    ASSERT_TRUE(sys->GetNew("Window", it, PVvalT::InitInt(0)));
    // Both windows now show the same document, which is why closing the first must not take the
    // document along.
    Window(1)->SetDocument(document);
    // The pointer to the counter is copied first, because the window itself is gone by the time
    // the count is read.
    auto destroyed = Window(0)->destroyed;
    sys->CloseWindow(Window(0), 0);
    EXPECT_EQ(*destroyed, 1);
    ASSERT_EQ(sys->Documents().size(), 1u);
    EXPECT_TRUE(sys->ObjectHasWindow(document, it));
    // Works the other way round from closing a window: closing the document takes its remaining
    // window with it.
    sys->CloseObject(document);
    EXPECT_TRUE(sys->Windows().empty());
    EXPECT_TRUE(sys->Documents().empty());
}

TEST_F(Windows, NewWindowLeavesTheBuildingBitAsItWas) {
    ASSERT_TRUE(sys->Set("StateSet", PVvalT::InitInt(0x40)));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // The bit belongs to the outer caller, who set it before; the window clears only what it set.
    EXPECT_EQ(state(*sys) & 0x40, 0);
    // The new window is made current together with its document, so that the two agree.
    EXPECT_EQ(sys->CurrentWindow(), Window(0));
    EXPECT_EQ(Window(0)->Document(), sys->CurrentDocument());
}

using Routing = SysTest;

TEST_F(Routing, ReplayedCommandAndEventLinesReachTheController) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // A logged line names no window, so the root supplies the current one for both. The event's
    // list holds x, y and modifiers, and its first value is the event type: 3 with list(10, 20, 1)
    // arrives as type 3 at 10, 20 with modifiers 1.
    ASSERT_TRUE(Run("set(sysId, \"Command\", 42);"
                    "set(sysId, \"Event\", 3, list(10, 20, 1));"));
    ASSERT_EQ(log->actions.size(), 1u);
    EXPECT_EQ(log->actions[0].command, 42);
    EXPECT_EQ(log->actionOwners[0], Window(0));
    ASSERT_EQ(log->mice.size(), 1u);
    const MouseInC& m = log->mice[0];
    EXPECT_EQ(m.eventType, 3);
    EXPECT_EQ(m.x, 10);
    EXPECT_EQ(m.y, 20);
    EXPECT_EQ(m.modifiers, 1);
    // The flag marks the replayed coordinates as final, so they are delivered with the values that
    // stand in the line.
    EXPECT_EQ(m.flags, FromUIC::kCoordinatesFinal);
    EXPECT_EQ(m.winInst.handle(), Window(0)->WinInst());
}

TEST_F(Routing, ReplayRefusesWrongShapesAndDispatchesNothing) {
    // A window is open here, so the refusals come from the shape of the values and not from a
    // missing target.
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    struct {
        PVvalT value, arg;
    } const cases[] = {
        {PVvalT::InitInt(3), PVvalT::InitInt(5)},
        {PVvalT::InitString("3"), PVvalT::InitList({})},
        {PVvalT::InitInt(3), PVvalT::InitList({})},
    };
    // An event needs an integer type and a filled list. An integer in place of the list, a type
    // given as text and an empty list are each refused before the controller hears of them.
    for (const auto& c : cases)
        EXPECT_EQ(sys->Set("Event", c.value, c.arg), 0);
    EXPECT_EQ(sys->Set("Command", PVvalT::InitString("42")), 0);
    EXPECT_TRUE(log->mice.empty());
    EXPECT_TRUE(log->actions.empty());
}

TEST_F(Routing, PerformActionWithoutAWindowKeepsSysOperation) {
    // The value is set first to show that an action with nowhere to go leaves the operation in
    // progress at 9.
    registry->SetGlobalDefault("SysOperation", PVvalT::InitInt(9));
    EXPECT_EQ(sys->PerformAction(42, PVvalT::Null()), 0);
    PVvalT op;
    registry->Get("SysOperation", op);
    EXPECT_TRUE(op.IsInt(9));
    EXPECT_TRUE(log->actions.empty());
}

TEST_F(Routing, LockedContextPinsTheCurrentWindow) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    TestWinC* first = Window(0);
    TestWinC* second = Window(1);
    ASSERT_EQ(sys->CurrentWindow(), second);
    // The second window is current when the lock is set, so it is the one that stays pinned.
    ASSERT_TRUE(sys->Set("LockCurrentContext", PVvalT::Null()));

    MouseInC mouse;
    mouse.winInst = pvs_win_inst(first->WinInst());
    // A mouse event for another window is dropped while the lock holds, not handed to the pinned
    // window.
    EXPECT_EQ(sys->DispatchMouseEvent(mouse), 0);
    EXPECT_TRUE(log->mice.empty());

    KeyInC key;
    key.winInst = pvs_win_inst(first->WinInst());
    key.key = 'a';
    // A key differs from the mouse: it is addressed to the first window but delivered to the
    // pinned second one.
    EXPECT_EQ(sys->DispatchKeyEvent(key), 1);
    ASSERT_EQ(log->keys.size(), 1u);
    EXPECT_EQ(log->keyOwners[0], second);

    // An action switches windows, after the locked window got the palette arrow.
    ActionInC action(5, pvs_win_inst(first->WinInst()), ZslWinInstC());
    EXPECT_EQ(sys->DispatchActionEvent(action), 1);
    // One action sent, two delivered: the palette arrow goes to the second window before the
    // switch, then command 5 goes to the first. Their order matters, as the window being left has
    // to finish before the other takes over.
    ASSERT_EQ(log->actions.size(), 2u);
    EXPECT_EQ(log->actions[0].command, PVsysC::ActionPaletteArrowE);
    EXPECT_EQ(log->actionOwners[0], second);
    EXPECT_EQ(log->actionOwners[1], first);
    EXPECT_EQ(sys->CurrentWindow(), first);

    // The abort of on-screen editing switches without the arrow.
    ActionInC abort(PVsysC::ActionAbortOnscreenEditE, pvs_win_inst(second->WinInst()), ZslWinInstC());
    EXPECT_EQ(sys->DispatchActionEvent(abort), 1);
    // The total rises from two to three, so the abort arrived alone. Sent with an arrow before it,
    // the total would be four.
    ASSERT_EQ(log->actions.size(), 3u);
    EXPECT_EQ(log->actions[2].command, PVsysC::ActionAbortOnscreenEditE);
}

TEST_F(Routing, UnknownWindowsAndScrollingWindowsTakeNothing) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    MouseInC mouse;
    // The address of a local object serves as a window handle that no open window can have.
    mouse.winInst = pvs_win_inst(&mouse);
    EXPECT_EQ(sys->DispatchMouseEvent(mouse), 0);
    // While a window reports that it scrolls, a mouse event addressed to it is not passed to the
    // controller, though the window is known.
    Window(0)->scrolls = 1;
    mouse.winInst = pvs_win_inst(Window(0)->WinInst());
    EXPECT_EQ(sys->DispatchMouseEvent(mouse), 0);
    EXPECT_TRUE(log->mice.empty());
}

using Properties = SysTest;

// The steps build on each other, as the state is not reset between them. Clearing removes only the
// bits named and ignores those not set: with 0x41 in place, clearing 0x401 takes away bit 0 and
// leaves 0x40.
TEST_F(Properties, StateSetAndClear) {
    struct {
        const char* name;
        int32_t value;
        int32_t expected;
    } const steps[] = {
        {"StateSet", 0x40, 0x40},     {"StateClear", 0x4, 0x40},   {"StateClear", 0x40, 0},
        {"StateSet", 0x41, 0x41},     {"StateClear", 0x401, 0x40}, {"StateClear", 0x41, 0},
        {"StateSet", 0x1000, 0x1000}, {"StateClear", 0x1000, 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(sys->Set(s.name, PVvalT::InitInt(s.value)), 1);
        EXPECT_EQ(state(*sys), s.expected) << s.name << " " << s.value;
    }
    sys->Set("StateSet", PVvalT::InitInt(0x10));
    PVvalT out;
    // With a mask the answer is whether the bit is set, as 0 or 1: asking for 0x10 gives 1, not
    // 16.
    sys->Get("State", out, PVvalT::InitInt(4));
    EXPECT_TRUE(out.IsInt(0));
    sys->Get("State", out, PVvalT::InitInt(0x10));
    EXPECT_TRUE(out.IsInt(1));
}

TEST_F(Properties, FlagsAndCounters) {
    EXPECT_EQ(sys->Set("HistoryModePause", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(state(*sys), PVsysC::HistoryPausedE);
    EXPECT_EQ(sys->Set("SystemDialogOpen", PVvalT::InitInt(1)), 1);
    // Ending the pause must leave the dialog's bit alone, so afterwards the state holds that bit
    // and nothing else.
    EXPECT_EQ(sys->Set("HistoryModePause", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(state(*sys), PVsysC::SystemDialogOpenE);
    EXPECT_EQ(sys->Set("HistoryDepth", PVvalT::InitInt(3)), 1);
    EXPECT_EQ(sys->HistoryDepth(), 3);
    // The value is not looked at; each call adds one to the rename count.
    EXPECT_EQ(sys->Set("DatasetRenameMessage", PVvalT::Null()), 1);
    EXPECT_EQ(sys->Set("DatasetRenameMessage", PVvalT::Null()), 1);
    EXPECT_EQ(sys->RenameCount(), 2);
    // These properties exist but refuse a plain integer, and a refusal is answered with 0.
    EXPECT_EQ(sys->Set("Key", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(sys->Set("Close", PVvalT::InitInt(1)), 0);
    EXPECT_EQ(sys->Set("ChangeDirectory", PVvalT::InitString("")), 0);
    EXPECT_EQ(sys->Set("ChangeDirectory", PVvalT::InitString("/tmp/new")), 1);
    EXPECT_EQ(sys->NewObjPath(), StringC("/tmp/new"));
}

TEST_F(Properties, SelfSnapshotWritesTheDirectory) {
    // The directory holds a backslash and quotes, both of which would break a script text if
    // written as they are.
    sys->SetNewObjPath("C:\\work \"x\"");
    PVvalT out;
    ASSERT_TRUE(sys->Get("SelfSnapshot", out));
    // The snapshot is a script line that sets the directory again, so each backslash and quote has
    // another backslash in front of it. Without an argument the line uses the variable pvsId; the
    // argument puts another name in its place.
    EXPECT_EQ(out.AsString().str(), "set(pvsId, \"NewObjPath\", \"C:\\\\work \\\"x\\\"\");");
    ASSERT_TRUE(sys->Get("SelfSnapshot", out, PVvalT::InitString("s")));
    EXPECT_EQ(out.AsString().str().rfind("set(s, ", 0), 0u);
}

TEST_F(Properties, DocumentsAndWindowsByName) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVobjC* document = sys->CurrentDocument();
    document->Set("Name", PVvalT::InitString("amp"));
    document->Set("Path", PVvalT::InitString("/tmp"));
    PVvalT out;
    EXPECT_EQ(sys->Get("ObjectName", out, PVvalT::InitString("")), 0);
    // A name that no document has is still an answered question: the call returns 1 and the value
    // is the integer 0, which a script can test as false. A return of 0 means that the question
    // itself was refused.
    ASSERT_EQ(sys->Get("ObjectName", out, PVvalT::InitString("none")), 1);
    EXPECT_TRUE(out.IsInt(0));
    ASSERT_EQ(sys->Get("ObjectName", out, PVvalT::InitString("amp")), 1);
    EXPECT_EQ(out.GetIter().GetObject(), document);
    ASSERT_EQ(sys->Get("WindowWithObjectName", out, PVvalT::InitString("amp")), 1);
    EXPECT_EQ(out.GetIter().GetObject(), Window(0));
    // The document's path was given without the final slash and is asked for with one; the two
    // have to compare as equal. The list is built from the addresses of both values, so they are
    // kept as named variables.
    PVvalT name = PVvalT::InitString("amp"), path = PVvalT::InitString("/tmp/");
    const PVvalT pair = PVvalT::InitList({&name, &path});
    ASSERT_EQ(sys->Get("WindowWithObjectNameAndPath", out, pair), 1);
    EXPECT_EQ(out.GetIter().GetObject(), Window(0));
    // This property needs name and path together, so a single text is refused.
    EXPECT_EQ(sys->Get("ObjectNameAndPath", out, PVvalT::InitString("amp")), 0);
}

TEST_F(Properties, CurrentWindowMakesItsDocumentCurrent) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // The second window was current. Switching by handle has to move the window, its document and
    // the base of the context stack together, or commands would act on one document while another
    // is shown.
    ASSERT_EQ(sys->Set("CurrentWindow", handleOn(*sys, Window(0), "Window")), 1);
    EXPECT_EQ(sys->CurrentWindow(), Window(0));
    EXPECT_EQ(sys->CurrentDocument(), Window(0)->Document());
    EXPECT_EQ(sys->Contexts().BaseWindow(), Window(0));
    // An integer is no handle, and 0 does not serve to clear the current window either.
    EXPECT_EQ(sys->Set("CurrentWindow", PVvalT::InitInt(0)), 0);
}

TEST_F(Properties, OpenFilesGoToTheParentCommands) {
    struct {
        const char* property;
        const char* file;
        const char* command;
        const char* args;
    } const cases[] = {
        {"OpenPVSfile", "a b.pvs", "OPEN_FILE", "\"a b.pvs\""},
        {"OpenRecentFile", "t.pvt", "INSERT_TEMPLATE", "t.pvt"},
        {"OpenRecentFile", ".pvt", "OPEN_RECENT_FILE", ".pvt"},
        {"OpenPVSfile", "x \"y\".pvs", "OPEN_FILE", "x \"y\".pvs"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the entry checked below can only come from this property.
        parentCommands.clear();
        EXPECT_EQ(sys->Set(c.property, PVvalT::InitString(c.file)), 1);
        // A file name with a blank is put in quotes, but one that already contains quotes is
        // passed on unchanged. A recent file ending in ".pvt" is inserted as a template if it has
        // a name before the ending; ".pvt" alone is opened like other recent files.
        ASSERT_EQ(parentCommands.size(), 1u) << c.file;
        EXPECT_EQ(parentCommands[0].first, c.command) << c.file;
        EXPECT_EQ(parentCommands[0].second, c.args) << c.file;
    }
    // Set to 0 first, so the 6 read below must come from the call. The operation is recorded even
    // though the integer is then refused as a file name.
    registry->SetGlobalDefault("SysOperation", PVvalT::InitInt(0));
    EXPECT_EQ(sys->Set("OpenPVSfile", PVvalT::InitInt(4)), 0);
    PVvalT op;
    registry->Get("SysOperation", op);
    EXPECT_TRUE(op.IsInt(6));
}

TEST_F(Properties, FindObjectByPathNeedsARealName) {
    IterIdC it;
    EXPECT_FALSE(sys->FindObjectByPath("a", "/tmp/p", it));
    ASSERT_TRUE(sys->GetNew("Object", it, PVvalT::Null()));
    PVobjC* document = sys->CurrentDocument();
    document->Set("Path", PVvalT::InitString("/tmp/p"));
    // The document has its path but no name of its own yet. The placeholder name must not find it,
    // as it would fit any unnamed document in that directory.
    EXPECT_FALSE(sys->FindObjectByPath("Plotview/Untitled", "/tmp/p", it));
    document->Set("Name", PVvalT::InitString("a"));
    // The name is found with or without the ".pvs" ending, although the document was named without
    // it.
    for (const char* name : {"a", "a.pvs"}) {
        IterIdC found;
        ASSERT_TRUE(sys->FindObjectByPath(name, "/tmp/p", found)) << name;
        EXPECT_EQ(found.GetObject(), document);
    }
    EXPECT_FALSE(sys->FindObjectByPath("b", "/tmp/p", it));
}

using Clipboard = SysTest;

TEST_F(Clipboard, ClearingEmptiesAndDropsTheStateBit) {
    // Clearing an empty clipboard is allowed and leaves the state at 0.
    sys->ClearClipboard();
    EXPECT_EQ(state(*sys), 0);
    // The clipboard holds its objects through owning pointers, so the new object is not deleted
    // here. The state bit has to follow the content: set by the first object and dropped by
    // clearing.
    EXPECT_EQ(sys->AddToClipboard(new PVbaseC()), 1);
    EXPECT_EQ(state(*sys), PVsysC::ClipboardNotEmptyE);
    sys->ClearClipboard();
    EXPECT_TRUE(sys->Clipboard().empty());
    EXPECT_EQ(state(*sys), 0);
}

TEST_F(Clipboard, PastingTwicePastesTheSameObjectsTwice) {
    std::vector<PVbaseC*> none;
    // With no window open there is no place to paste, which is answered with 5. Once there is a
    // page, the same empty list gives 1 and adds nothing.
    EXPECT_EQ(pvs_paste_objects(none), 5);
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVcontextT* context = sys->CurrentContext();
    ASSERT_NE(context, nullptr);
    auto* page = dynamic_cast<PVcontainerC*>(context->front().contextObject);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pvs_paste_objects(none), 1);
    EXPECT_EQ(page->CountKids(), 0);

    ASSERT_EQ(sys->AddToClipboard(new LineC()), 1);
    // The pointers are only borrowed from the clipboard, which must not be cleared while they are
    // in use.
    std::vector<PVbaseC*> clip;
    for (const auto& o : sys->Clipboard())
        clip.push_back(o.get());
    EXPECT_EQ(pvs_paste_objects(clip), 1);
    EXPECT_EQ(pvs_paste_objects(clip), 1);
    // Two kids on the page and still one object on the clipboard: pasting adds copies and does not
    // move the original, so it can be repeated.
    EXPECT_EQ(page->CountKids(), 2);
    EXPECT_EQ(sys->Clipboard().size(), 1u);
    EXPECT_EQ(state(*sys) & PVsysC::ClipboardNotEmptyE, PVsysC::ClipboardNotEmptyE);
}

TEST_F(Clipboard, PastesAreUndoneWithTheTransactionTheyJoined) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    const PVctxEntryT& main = sys->CurrentContext()->front();
    auto* page = dynamic_cast<PVcontainerC*>(main.contextObject);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(main.undoStack, nullptr);
    ASSERT_EQ(sys->AddToClipboard(new LineC()), 1);
    const std::vector<PVbaseC*> clip = {sys->Clipboard().front().get()};
    // The paste opens no transaction that the caller has to know of; it joins the one open here.
    // One Undo therefore takes the object off the page, and Redo brings it back.
    main.undoStack->Begin("Paste");
    EXPECT_EQ(pvs_paste_objects(clip), 1);
    main.undoStack->End("Paste");
    EXPECT_EQ(page->CountKids(), 1);
    main.undoStack->Undo();
    EXPECT_EQ(page->CountKids(), 0);
    main.undoStack->Redo();
    EXPECT_EQ(page->CountKids(), 1);
}

TEST_F(Properties, WindowWideActionsReachEveryWindowOfTheDocument) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    // Each of the two windows has its own document, so a handle to the first document should reach
    // the first window only.
    const PVvalT first = handleOn(*sys, Window(0)->Document(), "Object");
    EXPECT_EQ(sys->Set("EndCommand", first), 1);
    EXPECT_EQ(Window(0)->ended, 1);
    EXPECT_EQ(Window(1)->ended, 0);
    // Here the document is the second argument, while "EndCommand" takes it as the value. Left
    // out, the update goes to all windows, which is why the second window's count rises to 1 only
    // after the next call.
    EXPECT_EQ(sys->Set("UpdateWindowPageSizes", PVvalT::Null(), first), 1);
    EXPECT_EQ(Window(0)->pageSizes, 1);
    EXPECT_EQ(Window(1)->pageSizes, 0);
    EXPECT_EQ(sys->Set("UpdateWindowPageSizes", PVvalT::Null()), 1);
    EXPECT_EQ(Window(1)->pageSizes, 1);
    EXPECT_EQ(sys->Set("HideAllWindows", PVvalT::Null()), 1);
    EXPECT_EQ(Window(0)->hidden + Window(1)->hidden, 2);
    // No modal dialog is open: an on-screen edit ends and the document may go.
    Window(0)->editing = true;
    // The document is handed in through the output value itself, as no third argument is given.
    PVvalT out = first;
    EXPECT_EQ(sys->Get("OkToDestroySessionWindow", out), 1);
    ASSERT_FALSE(log->actions.empty());
    // The edit is ended by sending the palette arrow as an action, so the controller's log shows
    // that it took place before the answer was given.
    EXPECT_EQ(log->actions.back().command, PVsysC::ActionPaletteArrowE);
}

} // namespace
