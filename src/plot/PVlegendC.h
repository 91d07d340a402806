// A plot's legend (GO type 30): a table of the plot's traces (names, style icons, sweep values, tune
// names and comments) laid out in a region of its own far from every page, and shown beside its plot
// by a view box that the plot holds. The legend keeps its place as an offset from the plot's top-left
// corner; its columns and cells are rebuilt from the plot whenever the plot loads or the legend's
// settings change, and are never written to a script.
#pragma once

#include "model/GraphObjC.h"
#include "model/IterIdC.h"

#include <cstdint>
#include <vector>

class PVlegendColumnC;

class PVlegendC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 30;
    static constexpr int32_t kGoTypeViewBox = 23;

    // The settings from the legend defaults; no view box yet.
    PVlegendC();
    ~PVlegendC() override;
    PVlegendC(const PVlegendC&) = delete;
    PVlegendC& operator=(const PVlegendC&) = delete;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    // The legend sits where its view box shows it: moving the region moves nothing.
    int Move(const PVpointT&, CallContextT*) override { return 1; }
    // Rebuilds first when the settings changed; draws only in its view box's layer.
    int Draw(PVviewC* view, CallContextT* context) override;
    // The settings and the offset; no view box and no columns, rebuilt when first drawn.
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Copy takes the current offset along; paste gives the pasted legend a view box of its own; delete
    // redraws the view box's place.
    int PreHandleEvent(CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    int LoadData(PVviewC*, CallContextT*) override { return 1; }

    // A new view box at the page point, showing the legend; 0 when the legend is on no page. The undo
    // value, when given, receives the record of the box's insertion into the plot.
    int AttachViewBox(const PVpointT& at, PVvalT* undo);
    // The offset from the plot's top-left corner: where the view box is, or right of the plot when
    // there is none. Stored and answered.
    PVpointT ComputeOffset();
    // The page point an offset from the plot's top-left corner names, kept within the page units.
    static PVpointT PlaceAt(const PVrectT& plotBox, const PVpointT& offset);
    void SetOffset(const PVpointT& offset) { offset_ = offset; }
    const PVpointT& Offset() const { return offset_; }
    void SetFont(const StringC& name) { font_ = name; }

    // The whole rebuild: columns from the plot's legend texts, cells, order and layout.
    void BuildColumns(PVviewC* view, CallContextT* context, PVbaseC* plot);

    // The plot the legend belongs to (its application owner), or null.
    GraphObjC* Plot() const;
    GraphObjC* ViewBox() const { return viewBox_; }
    std::vector<PVlegendColumnC*> Columns() const;
    const StringC& FontName() const { return font_; }
    int32_t FontSize() const { return fontSize_; }
    int32_t CellMargin() const { return cellMargin_; }
    int32_t InterCellMargin() const { return interMargin_; }
    bool Indentable() const { return indentable_; }
    bool Indented() const { return indented_; }
    bool Border() const { return border_; }
    int32_t RowHeight() const { return rowHeight_; }
    bool NeedsRebuild() const { return rebuild_; }
    // The cells' border and justification, from the defaults until set.
    bool CellBorder() const { return cellBorder_; }
    int32_t CellVerticalJustify() const { return verticalJustify_; }
    int32_t CellHorizontalJustify() const { return horizontalJustify_; }

private:
    // Rebuild steps (PVlegendCLayout.cpp).
    void BuildAllCells(PVviewC* view, CallContextT* context, PVbaseC* plot);
    void SortColumns();
    void LayoutColumns();
    void LayoutIndentedRows(const PVpointT& origin, const std::vector<PVlegendColumnC*>& shown);
    void FinishLayout(const std::vector<PVlegendColumnC*>& shown);
    std::vector<PVlegendColumnC*> ShownColumnsInDrawOrder() const;

    // Properties (PVlegendCProps.cpp).
    int SetFontName(const PVvalT& value);
    int SetFontSize(int64_t size);
    int SetMargin(int32_t& field, const char* name, const PVvalT& value);
    int SetBorder(const PVvalT& value);
    int SetViewBoxOffset(const PVvalT& value);
    int AskOwnerToDelete(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int FindMyObject(IterIdC& it);
    int SelfSnapshot(PVvalT& out, const PVvalT& arg);
    void PassToColumns(const StringC& name, const PVvalT& value, const PVvalT& arg);
    // The legend's box and its view box's place redrawn; rebuilt first when asked.
    void Refresh(bool rebuild);

    // Held by the plot; the legend only shows through it.
    GraphObjC* viewBox_ = nullptr;
    bool deleting_ = false;
    PVpointT offset_;
    bool border_ = true;
    int32_t rowHeight_ = 0;
    int32_t cellMargin_ = 0;
    int32_t interMargin_ = 0;
    bool indented_ = true;
    bool indentable_ = true;
    StringC font_;
    int32_t fontSize_ = 0;
    bool rebuild_ = true;
    bool cellBorder_ = false;
    int32_t verticalJustify_ = 1;
    int32_t horizontalJustify_ = 1;
};
