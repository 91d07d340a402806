/*
 * Exercises the handles by which a container names its kids: GetFirst, GetNext and GetIterOn place
 * a handle, which then keeps its own position and refers both to its issuer and to the object it
 * stands on. Live handles are kept in one registry, and objects count the handle fields that point
 * to them. When an issuer dies or a kid is removed, the handles concerned become empty and answer
 * null instead of dangling. Adapters, the registry dump and a relation unknown to the issuer are
 * covered as well.
 */
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVpropsC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A container of three plain kids.
struct ThreeKids : ::testing::Test {
    PVcontainerC box;
    // The container owns these. A kid taken out with RemoveKid belongs to the test, which must
    // delete it.
    PVbaseC* kids[3];
    void SetUp() override {
        box.SetKidMaskWord(-1);
        for (auto*& k : kids) {
            k = new PVbaseC;
            box.AddKid(k);
        }
    }
    std::vector<PVbaseC*> Walk() {
        std::vector<PVbaseC*> seen;
        IterIdC h;
        // Stepping past the last kid empties the handle, so the walk ends there and the handle
        // needs no reset afterwards.
        for (int ok = box.GetFirst("Kid", h); ok && h.IsValid(); ok = box.GetNext(h))
            seen.push_back(h.GetObject());
        EXPECT_TRUE(h.IsNull());
        return seen;
    }
};

std::string dump() {
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    IterIdC::DumpRegistry(f, "> ");
    // open_memstream settles text and size only at a flush or close, and the buffer it allocated
    // is the caller's to free.
    std::fclose(f);
    std::string s(text, size);
    std::free(text);
    return s;
}

} // namespace

TEST(IterIdC, FreshHandleIsNullAndRegistered) {
    // Only the difference counts, as other handles may be alive.
    size_t before = IterIdC::RegistrySize();
    {
        IterIdC h;
        EXPECT_TRUE(h.IsNull());
        EXPECT_FALSE(h.IsValid());
        EXPECT_EQ(h.GetObject(), nullptr);
        EXPECT_EQ(IterIdC::RegistrySize(), before + 1);
        IterIdC g;
        EXPECT_GT(g.Serial(), h.Serial());
    }
    EXPECT_EQ(IterIdC::RegistrySize(), before);
}

TEST_F(ThreeKids, WalkYieldsKidsInOrderAndEndsEmpty) {
    EXPECT_EQ(Walk(), (std::vector<PVbaseC*>{kids[0], kids[1], kids[2]}));
}

TEST_F(ThreeKids, CopyHasItsOwnPosition) {
    IterIdC h;
    ASSERT_TRUE(box.GetFirst("Kid", h));
    auto copy = std::make_unique<IterIdC>(h);
    EXPECT_TRUE(copy->Equals(h));
    ASSERT_TRUE(box.GetNext(*copy));
    EXPECT_EQ(copy->GetObject(), kids[1]);
    EXPECT_EQ(h.GetObject(), kids[0]);
    // The source walks on from where it stood, not from where the copy went.
    ASSERT_TRUE(box.GetNext(h));
    EXPECT_EQ(h.GetObject(), kids[1]);
    // Destroying the source leaves the copy's walk intact.
    auto source = std::make_unique<IterIdC>(*copy);
    source.reset();
    ASSERT_TRUE(box.GetNext(*copy));
    EXPECT_EQ(copy->GetObject(), kids[2]);
}

// Walking, placing and assigning lead to equal handles: how a handle reached its object plays no
// part.
TEST_F(ThreeKids, HandlesOnTheSameObjectAreEqual) {
    IterIdC walked, placed;
    box.GetFirst("Kid", walked);
    box.GetNext(walked);
    box.GetIterOn(placed, "Kid", kids[1]);
    EXPECT_TRUE(walked.Equals(placed));
    IterIdC assigned;
    assigned.Assign(walked);
    EXPECT_TRUE(assigned.Equals(placed));
    EXPECT_TRUE(assigned.IsValid());
}

TEST(IterIdC, HandlesClearWhenTheirIssuerDies) {
    IterIdC kept;
    {
        PVcontainerC box;
        box.SetKidMaskWord(-1);
        box.AddKid(new PVbaseC);
        ASSERT_TRUE(box.GetFirst("Kid", kept));
        // The box is now both issuer and alternative owner, so its death has to clear both.
        kept.SetAltOwner(&box);
    }
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.GetObject(), nullptr);
    EXPECT_EQ(kept.GetOwner(), nullptr);
    EXPECT_EQ(kept.Issuer(), nullptr);
}

TEST_F(ThreeKids, RemovedSlotsLeaveNoDanglingHandles) {
    IterIdC onFirst, onSecond;
    box.GetIterOn(onFirst, "Kid", kids[0]);
    box.GetIterOn(onSecond, "Kid", kids[1]);
    ASSERT_TRUE(onSecond.IsValid());
    EXPECT_TRUE(box.RemoveKidObject(kids[1]));
    EXPECT_FALSE(onSecond.IsValid());
    EXPECT_EQ(onSecond.GetObject(), nullptr);
    PVvalT out;
    EXPECT_EQ(box.GetIter("Name", out, onSecond, PVvalT::Null()), 0);
    EXPECT_TRUE(onFirst.IsValid());

    // RemoveKid keeps the object, but no handle or owner link names the freed slot.
    PVbaseC* kept = kids[0];
    EXPECT_TRUE(box.RemoveKid(kept));
    EXPECT_FALSE(onFirst.IsValid());
    EXPECT_EQ(kept->OwnerLink(), nullptr);
    delete kept;
    EXPECT_EQ(Walk(), (std::vector<PVbaseC*>{kids[2]}));
}

TEST_F(ThreeKids, DeleteAllKidsClearsHandlesOnThem) {
    IterIdC h;
    box.GetIterOn(h, "Kid", kids[2]);
    EXPECT_TRUE(box.DeleteAllKids());
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(box.CountKids(), 0);
}

TEST(IterIdC, RegistryDumpNamesHandles) {
    PVbaseC o;
    IterIdC plain;
    plain.SetRelationName("Kid");
    IterIdC prop;
    o.GetNew("Property", prop, PVvalT::InitString("A"));
    std::string text = dump();
    EXPECT_NE(text.find(", Id:" + std::to_string(plain.Serial()) + ", Name:Kid\n"), std::string::npos);
    EXPECT_NE(text.find(", Id:" + std::to_string(prop.Serial()) + ", Name:JUNK Iter\n"), std::string::npos);
    EXPECT_NE(text.find("> Done: List Size = " + std::to_string(IterIdC::RegistrySize())), std::string::npos);
}

TEST(IterIdC, AttachAdapterNeedsAnAdaptableIssuer) {
    struct Adaptable : PVcontainerC {
        int Get(const StringC& name, PVvalT& out, const PVvalT& arg) override {
            if (name == StringC("IsAdaptable")) return 1;
            return PVcontainerC::Get(name, out, arg);
        }
    };
    Adaptable box;
    box.SetKidMaskWord(-1);
    auto* kid = new PVbaseC;
    kid->SetGoTypeId(3);
    box.AddKid(kid);
    IterIdC h;
    box.GetIterOn(h, "Kid", kid);
    auto* first = new PVbaseC;
    auto* second = new PVbaseC;
    EXPECT_TRUE(h.AttachAdapter(first));
    // The second adapter goes in front of the first: ThirdObject leads from second to first to
    // kid. The outermost one stands for the kid and carries its type id 3.
    EXPECT_TRUE(h.AttachAdapter(second));
    EXPECT_EQ(h.GetObject(), second);
    EXPECT_EQ(second->ThirdObject(), first);
    EXPECT_EQ(first->ThirdObject(), kid);
    EXPECT_EQ(second->GoTypeId(), 3);

    PVcontainerC plain;
    plain.SetKidMaskWord(-1);
    plain.AddKid(new PVbaseC);
    IterIdC p;
    plain.GetFirst("Kid", p);
    // Held by the test, since a container that is not adaptable answers 0 and does not take the
    // adapter.
    auto adapter = std::make_unique<PVbaseC>();
    EXPECT_EQ(p.AttachAdapter(adapter.get()), 0);
}

TEST_F(ThreeKids, EveryHandleFieldIsCountedOnItsObject) {
    PVbaseC* slot;
    {
        IterIdC h;
        ASSERT_TRUE(box.GetFirst("Kid", h));
        slot = h.Designated();
        EXPECT_EQ(slot->HandleRefs(), 1);
        EXPECT_EQ(box.HandleRefs(), 1);
        IterIdC copy(h), assigned;
        assigned.Assign(h);
        assigned.SetAltOwner(slot);
        // The slot is named by h, copy and assigned, and once more as alternative owner: 4. The
        // box is the issuer of three handles: 3.
        EXPECT_EQ(slot->HandleRefs(), 4);
        EXPECT_EQ(box.HandleRefs(), 3);
        box.GetNext(h);
        EXPECT_EQ(slot->HandleRefs(), 3);
        assigned.Reset();
        // Reset drops one of the two counts that assigned held; the other goes when the block
        // ends.
        EXPECT_EQ(slot->HandleRefs(), 2);
    }
    EXPECT_EQ(slot->HandleRefs(), 0);
    EXPECT_EQ(box.HandleRefs(), 0);
    Walk();
    EXPECT_EQ(box.HandleRefs(), 0);
}

TEST_F(ThreeKids, ForgetIssuerClearsTheDesignatedObjectOnly) {
    IterIdC h;
    box.GetIterOn(h, "Kid", kids[0]);
    PVbaseC* slot = h.Designated();
    // Only the designated object is forgotten. The issuer stays, but with nothing to stand on the
    // handle is no longer valid.
    IterIdC::ForgetIssuer(slot);
    EXPECT_EQ(h.Designated(), nullptr);
    EXPECT_EQ(h.Issuer(), &box);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(slot->HandleRefs(), 0);
}

TEST(IterIdC, PositionOfAnUnknownRelationIsReportedNotFreed) {
    PVbaseC o;
    IterIdC h;
    h.SetRelationName("Window");
    testing::internal::CaptureStderr();
    // A position under an unknown relation name cannot be freed by type, so the call only reports
    // it; NewIteratorPtr answers null for the same name.
    o.DeleteIteratorPtr(h);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: PVbaseC::DeleteIteratorPtr didn't delete pointer for \"Window\"\n");
    EXPECT_EQ(o.NewIteratorPtr(h), nullptr);
}
