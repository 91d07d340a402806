// What the root runs over every plot of every document (memory traces, the refresh after a dataset went),
// the clipboard's move and drag helpers, path splitting and lookup by file, and save-and-get-next.
#include "SysTestSupport.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GraphObjC.h"
#include "system/GemxReplyT.h"
#include "system/PVmemoryTraceI.h"
#include "system/pvs_paste_objects.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A plot of a GO type that writes what it was told into a shared log.
class FakePlotC : public GraphObjC, public PVmemoryTraceI {
public:
    // The log is borrowed, not owned, so it has to exist whenever a call reaches the plot. The
    // type set here is what Note puts in front of each entry, which lets a test tell the plots
    // apart.
    FakePlotC(int32_t type, std::vector<std::string>* log) : log_(log) { SetGoTypeId(type); }
    int AddMemoryTraces(const StringC& a, const StringC& b) override {
        return Note("add " + a.str() + " " + b.str());
    }
    int DeleteMemoryTrace(const StringC& n) override { return Note("delete " + n.str()); }
    int ShowMemoryTrace(const StringC& n) override { return Note("show " + n.str()); }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // Only this one property is intercepted. The rest goes on to GraphObjC, so that real
        // settings such as "KidMask" still take effect on a fake plot.
        if (name == StringC("DeleteAllMemoryTraces")) return Note("delete all");
        return GraphObjC::Set(name, value, arg, aux);
    }
    // Only the x part of the offset is logged: an offset of (7, 0) on a plot of type 3 gives "3
    // move 7".
    int Move(const PVpointT& offset, CallContextT*) override {
        return Note("move " + std::to_string(offset.x));
    }
    int Drag(DragC*, CallContextT*) override { return Note("drag"); }

private:
    // Entries read as type, blank, call, for example "9 add m1 x". The answer is 1 for each call,
    // so a walk that passed on or summed the plots' answers would show it in its own result.
    int Note(const std::string& what) {
        log_->push_back(std::to_string(GoTypeId()) + " " + what);
        return 1;
    }
    std::vector<std::string>* log_;
};

// A window that counts the refreshes of its default-dataset list.
class DatasetListWinC : public TestWinC {
public:
    using TestWinC::TestWinC;
    // Counts instead of calling the base, so no list is displayed.
    void DisplayDefaultDatasetList() override { ++datasetLists; }
    int datasetLists = 0;
};

class Broadcasts : public SysTest {
protected:
    void SetUp() override {
        SysTest::SetUp();
        // The factory has to be in place before NewWindow, because the dataset test casts the
        // windows to DatasetListWinC without a check.
        PVsysC::SetWindowFactory([](int32_t h, int32_t w, int32_t x, int32_t y) {
            return std::make_unique<DatasetListWinC>(h, w, x, y);
        });
        ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
        doc = sys->CurrentDocument();
        ASSERT_NE(doc, nullptr);
        page = doc->PageOwner()->Pages().front();
    }
    FakePlotC* AddPlot(PVgocC* container, int32_t type) {
        auto* plot = new FakePlotC(type, &log);
        // An empty result from AddKid is reported as a failure but does not stop the test, as
        // EXPECT does not return.
        EXPECT_FALSE(container->AddKid(plot).IsEmpty());
        return plot;
    }

    PVobjC* doc = nullptr;
    PVpageC* page = nullptr;
    std::vector<std::string> log;
};

// The expected logs fix both the choice of plots and their order. Type 4 is told nothing. Type 12
// hears of deleting and showing but not of adding. For the first three walks the plots inside the
// stacked one are told after those directly on the page; "delete all" tells the stacked plot
// itself and not its kids.
TEST_F(Broadcasts, MemoryTraceWalksTellThePlotsOfTheirKinds) {
    for (int32_t type : {9, 10, 11, 12, 35, 4})
        AddPlot(page, type);
    FakePlotC* stacked = AddPlot(page, 13);
    // The mask is passed as a pointer to two 32-bit words, here with all 64 bits set, before the
    // kids of types 9 and 12 go in.
    uint32_t plots[2] = {0xffffffffu, 0xffffffffu};
    ASSERT_EQ(stacked->Set("KidMask", PVvalT::InitVoidPtr(plots)), 1);
    AddPlot(stacked, 9);
    AddPlot(stacked, 12);

    const struct {
        const char* name;
        std::function<int()> run;
        std::vector<std::string> told;
    } cases[] = {
        {"add",
         [&] { return sys->AddMemoryTraces("m1", "x"); },
         {"9 add m1 x", "10 add m1 x", "11 add m1 x", "35 add m1 x", "9 add m1 x"}},
        {"delete",
         [&] { return sys->DeleteMemoryTrace("m1"); },
         {"9 delete m1", "10 delete m1", "11 delete m1", "12 delete m1", "35 delete m1", "9 delete m1",
          "12 delete m1"}},
        {"show",
         [&] { return sys->ShowMemoryTrace("m2"); },
         {"9 show m2", "10 show m2", "11 show m2", "12 show m2", "35 show m2", "9 show m2", "12 show m2"}},
        {"delete all",
         [&] { return sys->DeleteAllMemoryTraces(); },
         {"9 delete all", "10 delete all", "11 delete all", "12 delete all", "35 delete all",
          "13 delete all"}},
    };
    for (const auto& c : cases) {
        // The cases share one log, so it is emptied before each walk. The walks answer 0 although
        // each plot answers 1, so the result is no count of the plots told.
        log.clear();
        EXPECT_EQ(c.run(), 0) << c.name;
        EXPECT_EQ(log, c.told) << c.name;
    }
}

// The first document gets a second page by script and a plot of type 9 on it; the second document
// gets a plot of type 10. A walk that stopped at the first page or at the first document would
// lose an entry.
TEST_F(Broadcasts, EveryDocumentsPagesAreWalked) {
    ASSERT_TRUE(Run("p = get_new(get(sysId, \"CurrentObject\"), \"Page\");"));
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    AddPlot(doc->PageOwner()->Pages().back(), 9);
    AddPlot(sys->CurrentDocument()->PageOwner()->Pages().front(), 10);
    sys->ShowMemoryTrace("m");
    EXPECT_EQ(log, (std::vector<std::string>{"9 show m", "10 show m"}));
    // Lets go of the page handle that the script variable holds.
    Run("p = NULL;");
}

TEST_F(Broadcasts, DatasetDeletionRefreshesUnlessTheDatasetsAreBusy) {
    // With the window from SetUp this makes two, hence the total of 2 further down.
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    auto lists = [&] {
        int n = 0;
        for (const auto& w : sys->Windows())
            n += static_cast<DatasetListWinC*>(w.get())->datasetLists;
        return n;
    };
    registry->SetDatasetBusyState(1);
    sys->DeleteDatasetEverywhere();
    EXPECT_EQ(lists(), 0);
    registry->SetDatasetBusyState(0);
    sys->DeleteDatasetEverywhere();
    // One refresh for each of the two windows. The call made while the datasets were busy is not
    // made up for later, or the total would be 4.
    EXPECT_EQ(lists(), 2);
}

TEST_F(Broadcasts, MoveAndDragEveryObjectInOrder) {
    // The first vector owns the plots and the second lends them to the helpers as plain pointers,
    // so the owners must last until both helpers have run.
    std::vector<std::unique_ptr<FakePlotC>> owned;
    std::vector<PVbaseC*> objects;
    for (int32_t type : {3, 9, 40}) {
        owned.push_back(std::make_unique<FakePlotC>(type, &log));
        objects.push_back(owned.back().get());
    }
    CallContextT context;
    EXPECT_EQ(pvs_move_each(objects, PVpointT::Init(7, 0), &context), 1);
    DragC drag;
    // Bit 1 is set beforehand to show that the drag adds a bit for each type and keeps those
    // already there. The 64-bit type is needed, since type 40 would not fit a 32-bit shift.
    uint64_t kinds = uint64_t(1) << 1;
    EXPECT_EQ(pvs_drag_each(objects, &drag, &context, kinds), 1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"3 move 7", "9 move 7", "40 move 7", "3 drag", "9 drag", "40 drag"}));
    EXPECT_EQ(kinds, (uint64_t(1) << 1) | (uint64_t(1) << 3) | (uint64_t(1) << 9) | (uint64_t(1) << 40));
}

using Files = SysTest;

TEST_F(Files, PathsSplitIntoNameAndDirectory) {
    // The base for relative paths: "sub/plot.pvs" gives the directory "/work/docs/sub/".
    sys->SetNewObjPath("/work/docs");
    const struct {
        const char* path;
        const char* name;
        const char* directory;
    } cases[] = {
        {"/tmp/a/plot.pvs", "plot.pvs", "/tmp/a/"},
        {"sub/plot.pvs", "plot.pvs", "/work/docs/sub/"},
        {"/tmp/a/../b/plot", "plot", "/tmp/b/"},
    };
    for (const auto& c : cases) {
        StringC name, directory;
        EXPECT_EQ(sys->SplitPathAndName(c.path, name, directory), 1);
        EXPECT_EQ(name.str(), c.name) << c.path;
        EXPECT_EQ(directory.str(), c.directory) << c.path;
        // The directory ends in a slash, so that joining it to the name gives a full path with
        // nothing put between them.
        EXPECT_EQ((directory + name).str(), std::string(c.directory) + c.name) << c.path;
    }
}

TEST_F(Files, DocumentsAreFoundThroughTheCanonicalDirectory) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directories.
    const fs::path top = fs::temp_directory_path() / ("pvs_find_" + std::to_string(::getpid()));
    fs::create_directories(top / "real");
    fs::create_directory_symlink(top / "real", top / "link");
    IterIdC it;
    ASSERT_TRUE(sys->GetNew("Object", it, PVvalT::Null()));
    PVobjC* document = sys->CurrentDocument();
    // The document knows only the real directory. The lookups come through a symbolic link and
    // through a detour with "..", so comparing the path texts would not find it.
    document->Set("Path", PVvalT::InitString((top / "real").string().c_str()));
    document->Set("Name", PVvalT::InitString("a"));

    IterIdC found;
    EXPECT_TRUE(sys->FindObjectByFile("a.pvs", (top / "link").string().c_str(), found));
    EXPECT_EQ(found.GetObject(), document);
    EXPECT_TRUE(sys->FindObjectByFile("a", (top / "real" / ".." / "real").string().c_str(), found));
    EXPECT_FALSE(sys->FindObjectByFile("a", (top / "missing").string().c_str(), found));
    // The iterator still held the document from the lookup before; a miss has to clear it rather
    // than leave the old answer.
    EXPECT_FALSE(found.IsValid());
    fs::remove_all(top);
}

TEST_F(Files, SaveAndGetNextRunsAsAFileSaveAndRepliesWithTheAnswer) {
    // A value other than the 8 that the script reads, so that both the change during the script
    // and the return to 3 can be seen.
    registry->SetGlobalDefault("SysOperation", PVvalT::InitInt(3));
    const struct {
        const char* script;
        const char* reply;
    } cases[] = {
        // The script sees the file-save operation while it runs.
        {"defun pvs_save_and_get_next(a) {"
         "  return strcat(a, \".\", str(get(get_first(get_pvs(), \"Defaults\"), \"SysOperation\"))); }",
         "next.8"},
        {"defun pvs_save_and_get_next(a) { return 42; }", "42"},
        {"defun pvs_save_and_get_next(a) { return NULL; }", nullptr},
    };
    for (const auto& c : cases) {
        // Each case defines the same function anew, so the call that follows runs the latest body.
        ASSERT_TRUE(Run(c.script));
        std::unique_ptr<GemxReplyT> reply = sys->SaveAndGetNext(PVvalT::InitChars("next"));
        ASSERT_NE(reply, nullptr);
        // A NULL from the script still gives a reply object; only its text is null. The integer 42
        // comes back as the text "42".
        if (c.reply)
            EXPECT_STREQ(reply->Text(), c.reply);
        else
            EXPECT_EQ(reply->Text(), nullptr);
        PVvalT op;
        registry->Get("SysOperation", op);
        EXPECT_TRUE(op.IsInt(3));
    }
}

} // namespace
