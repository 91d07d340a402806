// The controller of one drag: the rubber-band images that follow the pointer, how the drag starts and
// ends, where it started and was dropped and in which contexts. Graphic objects add their images; the
// command layer arms it, feeds it the mouse events of the drag and draws the images.
#pragma once

#include "model/DragImageC.h"
#include "model/PVrectT.h"
#include "model/PVvalT.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVgocC;
class PVviewC;

class DragC {
public:
    // Image flags, as objects name them when they add images.
    enum ImageFlagE : int32_t {
        LineE = DragImageC::LineE,
        RectE = DragImageC::RectE,
        CircleE = DragImageC::CircleE,
        NewGroupE = DragImageC::NewGroupE,
        KeepRatioE = DragImageC::KeepRatioE,
    };
    // Drag flags.
    enum FlagE : int32_t {
        StartOnClickE = 0x1,
        StartOnDragE = 0x2,
        StartOnMoveE = 0x8,
        EndOnMoveE = 0x10,
        EndOnDragStopE = 0x40,
        EndOnDragStartE = 0x80,
        EndOnDoubleClickE = 0x100,
        AnchorBoxE = 0x200,
        ContextFrozenE = 0x400,
        RestoreSnapE = 0x800,
        FreezeOnDragStartE = 0x1000,
    };
    // Mouse event types the drag tells apart (the input events' numbers).
    enum EventE : int32_t {
        MoveEv = 0,
        ClickEv = 1,
        DoubleClickEv = 2,
        DragStartEv = 3,
        DragEv = 4,
        DragStopEv = 5
    };
    // Answers of HandOff.
    enum StepE : int32_t { NoEventE = 0, HandledE = 1, IgnoredE = 2, EndedE = 4 };

    DragC() = default;
    // Copies the state but no images, view, pending redraw or kind mask.
    DragC(const DragC& o);
    // Copies only the flags, the started mark, the contexts and the saved highlight values.
    DragC& operator=(const DragC& o);
    // Puts the highlight attributes back.
    ~DragC();

    // Makes an image (see DragImageC); answers its id, the group's id, or imageCount when nothing was
    // made or a member went into a group.
    int32_t AddImage(int32_t flags, const PVpointT& p0, const PVpointT& p1, int32_t groupId = 0);
    // Attaches the object and view to the top-level image with the id; 0 when there is none.
    int UpdateImage(int32_t id, int32_t flags, PVgocC* object, const PVviewC* view);
    // Readies the drag for the pointer; 0 (nothing changed) without images. Flags accumulate.
    int Arm(int32_t dragFlags, const PVviewC& view);
    // Steps of the drag for an event of that type at the page point. context is the current context as
    // a context-list value; drawNow is set when the images moved and should be drawn.
    int32_t HandOff(int32_t type, const PVpointT& p, const PVvalT& context, bool& drawNow);
    // Event type 17: the images jump to the pointer without a step.
    void MoveImagesTo(const PVpointT& p);
    void ComputeImagesBox();
    void DrawImages(DragPainterI& painter) const;
    // The drop offset of an image for the move and copy: a point value, or null.
    PVvalT GetImageDeltas(int32_t id, const char* name) const;
    // "RestoreSnapGrid": 1 and its state; "Image" with a call context of code 1: 1; else 0.
    int Get(const char* name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) const;
    // "LineType", "LineWidth", "LineColor" override the highlight default for the drag's lifetime;
    // "ResetHighlite" puts the saved values back. Other names: 0.
    int Set(const char* name, const PVvalT& value);

    const std::vector<std::unique_ptr<DragImageC>>& Images() const { return images_; }
    // Deletes every image (ids go on counting); for a drag whose images are hidden.
    void ClearImages() { images_.clear(); }
    // The image's view, the one the drag runs in; null before Arm.
    PVviewC* View() const { return view_.GetView(); }
    void SetView(const PVviewC& view) { view_ = PVvalT::InitView(view); }

    PVvalT originContext, dropContext, previousContext;
    bool imagesShown = false;
    int32_t flags = 0;
    PVpointT lastPoint, startPoint, dropPoint;
    int32_t endEvent = 0;
    int32_t started = 0;
    int32_t mode = 0;
    int32_t imageCount = 0;
    PVrectT imagesBox;
    int32_t redrawPending = 0;
    uint64_t kindMask = 0;

private:
    struct SavedT {
        const char* name;
        const char* global;
        bool saved = false;
        PVvalT value;
    };
    int32_t Start(int32_t type, const PVpointT& p);
    void End(int32_t type, const PVpointT& p, const PVvalT& context);
    void Step(const PVpointT& p);
    DragImageGroupC* FindGroup(int32_t id) const;

    std::vector<std::unique_ptr<DragImageC>> images_;
    PVvalT view_;
    std::vector<SavedT> saved_{{"LineType", "HighliteLineType", false, PVvalT()},
                               {"LineWidth", "HighliteLineWidth", false, PVvalT()},
                               {"LineColor", "HighliteLineColor", false, PVvalT()}};
};
