// Shared pieces of the shape tests: a defaults registry stand-in (per-type and global integer defaults),
// a grid that snaps by a fixed offset, a bare view of a chosen pixel size, and helpers for hit codes.
#pragma once

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVdefaultsI.h"
#include "model/PVrootLinkT.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace shapetest {

// Integer defaults keyed by (GO type, name); type -1 holds the global ones.
class DefaultsStandIn : public PVdefaultsI {
public:
    std::map<std::pair<int32_t, std::string>, int32_t> values;

    PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT&) override {
        auto it = values.find({goType, name.str()});
        if (it != values.end()) out.SetInt(it->second);
        return out;
    }
    int SetGlobalDefault(const StringC&, const PVvalT&) override { return 0; }
    int32_t GetWinFGColor() const override { return 0; }
    const GFontTable* FindFontTable(const StringC&) const override { return nullptr; }
    int32_t DatasetBusyState() const override { return 0; }
    void SetDatasetBusyState(int32_t) override {}
    PVbaseC* AsObject() override { return nullptr; }
};

inline DefaultsStandIn& standIn() {
    static DefaultsStandIn d;
    return d;
}

inline bool readGlobal(const char* name, PVvalT& out) {
    standIn().GetDefault(out, -1, StringC(name), PVvalT::Null());
    return !out.IsNull();
}

// The offset every snap adds, while a test sets it.
inline PVpointT& snapOffset() {
    static PVpointT s;
    return s;
}

// Installs the defaults (HighliteLineWidth 1, so a view of pixel size 1 has tolerance 4) and the grid.
class ShapeTest : public ::testing::Test {
protected:
    PVviewC view;

    void SetUp() override {
        standIn().values = {{{-1, "HighliteLineWidth"}, 1}, {{-1, "HighliteLineColor"}, 5}};
        pvs_install_defaults(&standIn());
        PVbaseC::SetGlobalDefaultReader(readGlobal);
        snapOffset() = PVpointT();
        PVrootLinkT link;
        link.snapToGrid = [](PVviewC*, const PVpointT& p, PVpointT& s) {
            s = PVpointT::Init(p.x + snapOffset().x, p.y + snapOffset().y);
            return true;
        };
        PVrootLinkT::Install(link);
        SetPixelSize(1);
    }
    void TearDown() override {
        PVrootLinkT::Install({});
        PVbaseC::SetGlobalDefaultReader(nullptr);
        pvs_install_defaults(nullptr);
        standIn().values.clear();
    }
    void SetPixelSize(int32_t p) { view.Set("PixelSize", PVvalT::InitInt(p)); }
    void SetDefault(int32_t goType, const char* name, int32_t v) { standIn().values[{goType, name}] = v; }
    // A call context on the view with the hit code.
    CallContextT Context(int32_t hitCode) {
        CallContextT c;
        c.SetView(&view);
        c.hitCode = hitCode;
        return c;
    }
};

// One two-point image of a drag as (flags, first, second, group) text.
inline std::string imageText(int32_t flags, const DragImageC& image, int32_t group) {
    const auto& i = dynamic_cast<const DragImage2ptC&>(image);
    return std::to_string(flags) + " (" + std::to_string(i.cur0.x) + "," + std::to_string(i.cur0.y) + ") (" +
           std::to_string(i.cur1.x) + "," + std::to_string(i.cur1.y) + ") g" + std::to_string(group);
}

// The images in order, a group's members with its id; the first member shows the group's flags.
inline std::vector<std::string> imagesText(const DragC& drag) {
    std::vector<std::string> out;
    for (const auto& image : drag.Images()) {
        const auto* group = dynamic_cast<const DragImageGroupC*>(image.get());
        if (!group) {
            out.push_back(imageText(image->flags, *image, 0));
            continue;
        }
        for (size_t m = 0; m < group->members.size(); ++m)
            out.push_back(
                imageText(m == 0 ? group->flags : group->members[m]->flags, *group->members[m], group->id));
    }
    return out;
}

// A snapshot argument: the variable name with a call context carrying the mode.
struct SnapshotArgT {
    CallContextT context;
    PVvalT value;
    SnapshotArgT(const char* var, int32_t mode) : value(PVvalT::InitChars(var)) {
        context.operation = mode;
        value.SetContext(&context);
    }
};

} // namespace shapetest
