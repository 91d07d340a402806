// One cell of a legend column (GO type 32): a box holding a text or another graphic object (a trace
// icon) as its content, sized from the content and its margins, and placing the content inside itself by
// its justification. Cells are rebuilt with their legend and never written to a script.
#pragma once

#include "view/BoxC.h"

#include <cstdint>

class PVlegendCellC : public BoxC {
public:
    static constexpr int32_t kGoType = 32;
    static constexpr int32_t kGoTypeText = 4;
    static constexpr int32_t kGoTypeTraceIcon = 33;

    // An empty cell with the justification and border of the legend defaults.
    PVlegendCellC();
    // A text or character value makes a text (blank when empty); a graphic-object value becomes the
    // content as it is; any other value leaves the cell empty.
    explicit PVlegendCellC(const PVvalT& value);
    ~PVlegendCellC() override;
    PVlegendCellC(const PVlegendCellC&) = delete;
    PVlegendCellC& operator=(const PVlegendCellC&) = delete;

    // Only the names beginning with "L" are the cell's own; others are the box's.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    // The cell takes the box; its content is placed inside it by the justification.
    void SetBbox(const PVrectT& box) override;

    // Equal contents: two texts both empty or both the same text, or two trace icons of the same style.
    bool IsSameAs(const PVlegendCellC& other) const;
    // Sizes the content in the view for the legend's font and margins, and makes it a kid.
    void Size(PVviewC* view, const StringC& font, int32_t fontSize, int32_t cellMargin, int32_t interMargin);

    GraphObjC* Content() const { return content_; }
    bool IsBlank() const { return blank_ != 0; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t VerticalJustify() const { return verticalJustify_; }
    int32_t HorizontalJustify() const { return horizontalJustify_; }
    bool Border() const { return border_ != 0; }
    bool FullWidth() const { return fullWidth_ != 0; }
    void SetFullWidth(bool on) { fullWidth_ = on ? 1 : 0; }

private:
    void DeleteContents();
    void LetGoOfContent();

    GraphObjC* content_ = nullptr;
    // The cell's own reference on the content, until the content is a kid.
    bool holdsReference_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint8_t blank_ = 1;
    int32_t verticalJustify_ = 1;
    int32_t horizontalJustify_ = 1;
    int32_t cellMargin_ = 10;
    int32_t interMargin_ = 0;
    uint8_t border_ = 0;
    uint8_t fullWidth_ = 0;
};
