// The base of every object shown on a page: a GO type, a bounding box in page units, a layer, line
// attributes, rotations, the tables of method and property triggers, and the interactive operations
// (drawing, highliting, hit tests, selection, moving and dragging) that derived classes refine.
#pragma once

#include "model/GoTables.h"
#include "model/PVgocC.h"

#include <array>
#include <cstdint>
#include <memory>

class GraphObjC : public PVgocC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<GraphObjC>() ? this : PVgocC::AsKind(key);
    }
    // Object flags of this class.
    static constexpr int32_t kFlagNoSnapE = 0x1000000;
    static constexpr int32_t kFlagAutoPlotE = 0x4000000;
    // Iterator items of the method and property rows.
    static constexpr int32_t kMethodItemKind = 4;
    static constexpr int32_t kPropertyItemKind = 2;

    struct MethodTriggersT {
        int32_t pre = 0;
        int32_t post = 0;
        int32_t spare[2] = {0, 0};
    };
    struct PropertyTriggersT {
        int32_t getPre = 0;
        int32_t getPost = 0;
        int32_t setPre = 0;
        int32_t setPost = 0;
    };

    GraphObjC();
    // With the program's foreground colour already read (see GlobalDefault "WinFGColor"): objects made
    // by the batch read it once for all of them.
    explicit GraphObjC(int32_t foreground);
    // Copies the kids and every field; the trigger ids are copied but the copy's trigger list is empty.
    GraphObjC(const GraphObjC& o);
    ~GraphObjC() override;
    // Takes over the box, colour, item values, rotations and layer of another object, nothing else.
    GraphObjC& operator=(const GraphObjC& o);

    // Property protocol.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;
    virtual int GetGoProp(int32_t row, PVvalT& out);
    virtual int SetGoProp(int32_t row, const PVvalT& value);

    // Graphic operations (each runs its method row's triggers).
    int Draw(PVviewC* view, CallContextT* context) override;
    int LoadData(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Select(CallContextT** out, int32_t hitCode) override;
    int Unselect(HitRecordT* record) override;
    int Init() override;
    bool IsInside(const PVpointT& point, IterIdC& out, int32_t tolerance) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) override;
    double GetHitArea(int32_t sequenceNumber) override;
    int32_t LayerId() const override { return layerId_; }
    // A new marker for the point the value holds, not yet a kid of anything; null for objects that carry
    // no markers.
    virtual PVgocC* EditMarker(const PVvalT& value) {
        (void)value;
        return nullptr;
    }
    bool IsDeactivatedGo() const override { return deactivated_ != 0; }
    bool HasDataChanged() const override { return dataChanged_ != 0; }

    // In every view of a context list whose layer is the object's.
    int DrawInAllViews(const PVvalT& contexts, CallContextT* context);
    int EraseInAllViews(const PVvalT& contexts, CallContextT* context);
    int HighliteInAllViews(const PVvalT& contexts, CallContextT* context);
    int UnhighliteInAllViews(const PVvalT& contexts, CallContextT* context);
    int HighliteInView(PVviewC* view, CallContextT* context);

    // The box, normalised (top <= bottom, left <= right).
    virtual void SetBbox(const PVrectT& box);
    PVrectT GetBbox() override { return bbox_; }
    PVrectT GetOuterBbox() override { return bbox_; }
    PVrectT GetExtendedBbox() override { return GetBbox(); }
    void NormalizeBbox();
    // The offset to the grid from a point in the view; (0, 0) for objects that never snap.
    void ComputeSnapOffset(PVviewC* view, const PVpointT& point);
    const PVpointT& SnapOffset() const { return snapOffset_; }

    // Runs a trigger of this object's list; 3 when none ran.
    int32_t RunTrigger(int32_t id);
    // The trigger ids of a row, made for the object at the first one asked for to be changed.
    MethodTriggersT& MethodTriggers(int32_t row) { return OwnTriggerIds().methods[size_t(row)]; }
    PropertyTriggersT& PropertyTriggers(int32_t row) { return OwnTriggerIds().properties[size_t(row)]; }

    int32_t Color() const { return color_; }
    void SetColor(int32_t c) { color_ = c; }
    int32_t LineWidth() const { return lineWidth_; }
    void SetLineWidth(int32_t w) { lineWidth_ = w; }
    int32_t LineType() const { return lineType_; }
    void SetLineType(int32_t t) { lineType_ = t; }
    void SetLayerId(int32_t id) { layerId_ = id; }
    void SetDeactivated(int32_t on) { deactivated_ = on; }
    void SetDataChanged(int32_t on) { dataChanged_ = on; }
    const PVvalT& ItemValue(int n) const { return items_[size_t(n - 1)]; }
    void SetItemValue(int n, const PVvalT& v) { items_[size_t(n - 1)] = v; }

protected:
    // The pre trigger of a method row: 1 or 2 end the operation (true or false); 0 lets it run.
    int32_t PreTrigger(int32_t row);
    void PostTrigger(int32_t row);
    // The block "SelfSnapshot" appends after the container's text.
    void WriteGraphicBlock(PVvalT& out, const PVvalT& arg);

private:
    int SetCommand(int code, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int FindMe(const PVvalT& value, IterIdC& it);
    int GetItem(const StringC& name, PVvalT& out, IterIdC& it);
    int SetItem(const StringC& name, const PVvalT& value, IterIdC& it);
    void Register(int32_t& place, const PVvalT& callback);
    struct TriggerIdsT {
        std::array<MethodTriggersT, GoMethodRowsE> methods{};
        std::array<PropertyTriggersT, GoPropertyRowsE> properties{};
    };
    TriggerIdsT& OwnTriggerIds();
    // The ids of a row as they are: all 0 for an object without triggers.
    const MethodTriggersT& MethodRow(int32_t row) const;
    const PropertyTriggersT& PropertyRow(int32_t row) const;
    int InAllViews(const PVvalT& contexts, CallContextT* context, int op);

    PVrectT bbox_;
    int32_t layerId_ = 0;
    int32_t color_ = 0;
    int32_t lineWidth_ = 0;
    int32_t lineType_ = 0;
    float zrot_ = 0;
    float yrot_ = 0;
    float xrot_ = 0;
    int32_t deactivated_ = 0;
    // Apart and made on demand: few objects have triggers, and the rows of ids would be most of every
    // object's size, zeroed at each one's making.
    std::unique_ptr<TriggerIdsT> triggerIds_;
    std::array<PVvalT, 4> items_;
    int32_t dataChanged_ = 0;
    PVpointT snapOffset_;
};
