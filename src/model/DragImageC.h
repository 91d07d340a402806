// The images of a drag: outlines between two points (lines, boxes, circles), boxes that keep a
// width-to-height ratio, and groups moved together. The drag controller owns them; they move with the
// pointer and draw themselves through a painter the caller gives.
#pragma once

#include "model/PVrectT.h"
#include "model/PVvalT.h"

#include <cstdint>
#include <memory>
#include <vector>

class DragC;
class PVgocC;
class PVviewC;

// What images draw with; the command layer paints on a view.
class DragPainterI {
public:
    virtual ~DragPainterI() = default;
    virtual void Line(const PVpointT& p0, const PVpointT& p1) = 0;
    virtual void Rect(const PVpointT& p0, const PVpointT& p1) = 0;
    // A full circle: the centre, a point on it and the sweep.
    virtual void Arc(const PVpointT& centre, const PVpointT& start, double angle) = 0;
    virtual void HighliteArc(const PVpointT& centre, const PVpointT& start, double angle) = 0;
};

class DragImageC {
public:
    // Image flags.
    enum FlagE : int32_t {
        LineE = 0x1,
        RectE = 0x2,
        CircleE = 0x4,
        FixFirstXE = 0x8,
        FixFirstYE = 0x10,
        FixSecondXE = 0x20,
        FixSecondYE = 0x40,
        AddFirstXE = 0x200,
        AddFirstYE = 0x400,
        AddSecondXE = 0x800,
        AddSecondYE = 0x1000,
        StartFirstE = 0x8000,
        StartSecondE = 0x10000,
        NewGroupE = 0x40000,
        ObjectMoveE = 0x80000,
        KeepRatioE = 0x400000,
        FreezeContextE = 0x800000,
    };
    static constexpr int32_t kFixMask = FixFirstXE | FixFirstYE | FixSecondXE | FixSecondYE;

    explicit DragImageC(int32_t flags) : flags(flags) {}
    virtual ~DragImageC() = default;
    DragImageC(const DragImageC&) = delete;
    DragImageC& operator=(const DragImageC&) = delete;

    virtual void Move(int32_t dx, int32_t dy) {
        (void)dx;
        (void)dy;
    }
    virtual void Draw(DragPainterI& painter) const { (void)painter; }
    virtual void SetStart(const PVpointT& point) { (void)point; }
    // Adds the bits; a non-null object and view are kept.
    virtual void Attach(int32_t bits, PVgocC* object, const PVviewC* view);
    virtual void ToggleFlags(int32_t bits) { flags ^= bits; }
    // The all-zero box when the image has none to offer.
    virtual PVrectT GetBox() const { return PVrectT(); }
    // Stores "LineType", "LineWidth" or "LineColor"; 0 for other names and kinds without such values.
    virtual int Set(const char* name, const PVvalT& value);
    // The point the images' jump to a pointer position is measured from.
    virtual PVpointT Reference() const { return PVpointT(); }

    PVgocC* object = nullptr;
    PVvalT view;
    int32_t id = 0;
    int32_t flags = 0;
};

// A line, box or inscribed circle between two points.
class DragImage2ptC : public DragImageC {
public:
    DragImage2ptC(int32_t flags, const PVpointT& p0, const PVpointT& p1)
        : DragImageC(flags), base0(p0), base1(p1), cur0(p0), cur1(p1) {}

    void Move(int32_t dx, int32_t dy) override;
    void Draw(DragPainterI& painter) const override;
    void SetStart(const PVpointT& point) override;
    PVrectT GetBox() const override;
    int Set(const char* name, const PVvalT& value) override;
    PVpointT Reference() const override { return cur0; }
    int32_t LineType() const { return lineType_; }
    int32_t LineWidth() const { return lineWidth_; }
    int32_t LineColor() const { return lineColor_; }

    PVpointT base0, base1, cur0, cur1;

private:
    // -1: not set.
    int32_t lineType_ = -1, lineWidth_ = -1, lineColor_ = -1;
};

// A circle around the first point through the second.
class DragImageCircC : public DragImage2ptC {
public:
    using DragImage2ptC::DragImage2ptC;
    void Draw(DragPainterI& painter) const override;
    PVrectT GetBox() const override { return PVrectT(); }
    int Set(const char*, const PVvalT&) override { return 0; }
};

// A box that keeps the width-to-height ratio of its creation points; Move takes the pointer's position.
class DragImageCarC : public DragImage2ptC {
public:
    DragImageCarC(int32_t flags, const PVpointT& p0, const PVpointT& p1);
    void Move(int32_t x, int32_t y) override;
    PVrectT GetBox() const override { return PVrectT(); }
    int Set(const char*, const PVvalT&) override { return 0; }
    // Moves the free corner by the offset under the ratio and answers it.
    PVpointT ConstrainCorner(const PVpointT& offset);

    int32_t ratioWidth = 0, ratioHeight = 0, deltaX = 0, deltaY = 0;
};

// Images moved, drawn and updated together.
class DragImageGroupC : public DragImageC {
public:
    using DragImageC::DragImageC;
    void Move(int32_t dx, int32_t dy) override;
    void Draw(DragPainterI& painter) const override;
    void SetStart(const PVpointT& point) override;
    void Attach(int32_t bits, PVgocC* object, const PVviewC* view) override;
    void ToggleFlags(int32_t bits) override;
    PVrectT GetBox() const override;
    int Set(const char* name, const PVvalT& value) override;
    PVpointT Reference() const override {
        return members.empty() ? PVpointT() : members.front()->Reference();
    }

    std::vector<std::unique_ptr<DragImageC>> members;
};

// The union of two boxes, where the all-zero box counts as none.
PVrectT pvs_drag_box_union(const PVrectT& a, const PVrectT& b);
