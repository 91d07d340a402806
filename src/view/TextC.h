// A piece of text on a page (GO type 4): one string in one font, size, colour and angle inside a text box
// sized to the text, optionally filled and outlined, possibly truncated with "...". It is the base of the
// equation object and of the texts other parts draw. Its String may reference expressions ("@name"),
// shown by their values in the DisplayString.
#pragma once

#include "model/GraphObjC.h"
#include "model/NumberFormatT.h"

#include <memory>
#include <vector>

class PVexpressC;

class TextC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 4;
    // Status bits of texts.
    static constexpr int32_t kEditingE = 0x1;
    static constexpr int32_t kHasReferencesE = 0x2;
    static constexpr int32_t kErrorDialogE = 0x4;
    static constexpr int32_t kSelectableExtraE = 0x100000;
    // Operations of a call context that a text treats specially.
    enum OperationE : int32_t {
        OpFilePrintE = 16,
        OpFilePrintSelectedE = 17,
        OpEditCutE = 25,
        OpEditCopyE = 26,
        OpEditPasteE = 27,
        OpEditDeleteE = 30,
        OpAutoscaleFirstE = 147,
        OpZoomRectE = 150,
        OpToggleActivationE = 168,
        OpNoSnapshotE = 181,
        OpFileCloseE = 210,
    };
    using ExpressionVectorT = std::vector<PVexpressC*>;

    TextC();
    // New texts and the texts of plots, axes and markers.
    TextC(const StringC& text, const PVrectT& rect, const StringC& font, int32_t fontSize);
    // The per-type defaults that constructor reads, read once for many texts made together.
    struct SharedDefaultsT {
        SharedDefaultsT();
        PVvalT first[7];
        PVvalT later[5];
        int32_t foreground = 0;
    };
    TextC(const StringC& text, const PVrectT& rect, const StringC& font, int32_t fontSize,
          const SharedDefaultsT& defaults);
    // Every field but Justification (0), the expressions (none) and NeedsEvaluation (1).
    TextC(const TextC& o);
    ~TextC() override;
    TextC& operator=(const TextC&) = delete;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    // The selection outline goes around everything the text draws (its outer box).
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int PreHandleEvent(CallContextT* context) override;
    int UpdateExpression(const PVvalT& arg) override;
    int LoadData(PVviewC* view, CallContextT* context) override;
    void SetBbox(const PVrectT& box) override;
    PVrectT GetOuterBbox() override;

    virtual TextC& CopyTextAttributes(TextC& o);
    virtual int TextAttributesEqual(TextC& o);
    virtual int TextAttributesDiffer(TextC& o) { return TextAttributesEqual(o) ? 0 : 1; }
    virtual int StringLess(TextC& o) { return CompareStrings(o) == -1; }
    virtual int StringGreater(TextC& o) { return CompareStrings(o) == 1; }
    virtual int StringNotGreater(TextC& o) { return CompareStrings(o) != 1; }
    virtual int StringNotLess(TextC& o) { return CompareStrings(o) != -1; }
    // Width and height of the String as horizontal text in the view's measure.
    virtual int MeasureText(PVviewC* view, int32_t& width, int32_t& height);
    virtual PVrectT& CalcTextRect(PVrectT& out, PVviewC* view);
    virtual void PlaceTextBox(PVviewC* view, int32_t width, int32_t height);
    virtual void UpdateTextBox(PVviewC* view);
    virtual int32_t GetFontSize() { return fontSize_; }
    virtual void SetFontSize(int32_t size) { fontSize_ = size; }
    virtual StringC GetString() { return string_; }
    // The String as held, without the copy GetString makes: for classes that read their own.
    const StringC& HeldString() const { return string_; }
    virtual void SetString(const StringC& s) { string_ = s; }
    // The String as Set("String") sets it from a value without a view (no box to fit): for owners that
    // fill their texts' lines, the property's name and a value made for it spared.
    void SetStringShown(StringC s) {
        string_ = std::move(s);
        needsEvaluation_ = 1;
    }
    virtual int32_t GetOutlineOnOff() { return outline_; }
    virtual void SetOutlineOnOff(int32_t on) { outline_ = on; }
    virtual int32_t GetFillColor() { return fillColor_; }
    virtual void SetFillColor(int32_t c) { fillColor_ = c; }
    virtual int32_t GetFillPattern() { return fillPattern_; }
    virtual void SetFillPattern(int32_t p) { fillPattern_ = p; }
    virtual PVrectT GetTextBox() { return textBox_; }
    virtual void SetTextBox(const PVrectT& r) { textBox_ = r; }
    virtual StringC GetEndOfEditChars() { return endOfEditChars_; }
    virtual void SetEndOfEditChars(const StringC& s) { endOfEditChars_ = s; }
    virtual int32_t GetTextColor() { return textColor_; }
    virtual void SetTextColor(int32_t c) { textColor_ = c; }

    // The union of the text box with the String and with the DisplayString (on-screen editing).
    PVrectT GetEditRedrawRect(PVviewC* view);

    // Embedded expressions.
    void BuildDisplayString();
    PVexpressC* FindOrAddEmbeddedExpression(const StringC& text);
    StringC FormatEmbeddedValue(PVexpressC* expression);
    void ReleaseEmbeddedExpressions();
    const ExpressionVectorT* EmbeddedExpressions() const { return embedded_.get(); }

    double Angle() const { return angle_; }
    void SetAngle(double a) { angle_ = a; }
    int32_t Justification() const { return justification_; }
    void SetJustification(int32_t j) { justification_ = j; }
    int32_t TruncationMode() const { return truncationMode_; }
    void SetTruncationMode(int32_t m) { truncationMode_ = m; }
    const StringC& FontName() const { return fontName_; }
    const StringC& DisplayString() const { return displayString_; }
    const NumberFormatT& NumberFormat() const { return numberFormat_; }
    int32_t TextMargin() const { return textMargin_; }
    bool NeedsEvaluation() const { return needsEvaluation_ != 0; }
    void SetSubRange(int64_t length, int32_t fromEnd) {
        subRangeLength_ = length, subRangeFromEnd_ = fromEnd;
    }

protected:
    // Reads the per-type defaults named, in order, from the registry of GO type `goType`.
    void ReadDefaults(int32_t goType, std::initializer_list<const char*> names);
    // The same with the values given (in the order of the names) rather than read.
    void ApplyDefaults(const char* const* names, size_t count, const PVvalT* given, int32_t goType);
    // Measures in the context's view and stretches the text box to the text (property writes).
    void FitTextBoxInView(const PVvalT& value);
    // Operations whose drawing must leave the box as it was.
    static bool RestoresBox(const CallContextT* context);
    // The text block "SelfSnapshot" writes before the base block.
    StringC TextBlock(const StringC& var) const;

private:
    int SetEdge(char edge, const PVvalT& value);
    int SetFontSizeChecked(int64_t size, const PVvalT& value);
    int SetSelectable(const PVvalT& value);
    int GetSelfSnapshot(PVvalT& out, const PVvalT& arg);
    // The box fitted to the shown text as measured on the page itself (one device unit per page unit),
    // which no view's zoom rounds.
    void FitBoxOnPage();
    int GetErrorMessage(PVvalT& out);
    int CompareStrings(TextC& o);

    double angle_ = 0;
    StringC endOfEditChars_;
    StringC fontName_;
    int32_t justification_ = 0;
    int32_t truncationMode_ = 0;
    std::unique_ptr<ExpressionVectorT> embedded_;
    int32_t complexFormat_ = 0;
    NumberFormatT numberFormat_;
    int32_t fontSize_ = 0;
    StringC string_;
    int32_t outline_ = 0;
    int32_t fillColor_ = 0;
    int32_t fillPattern_ = 0;
    PVrectT textBox_;
    int32_t textColor_ = 0;
    int32_t subRangeFromEnd_ = 0;
    int64_t subRangeLength_ = 0;
    StringC displayString_;
    int32_t numDataPoints_ = 3;
    uint8_t needsEvaluation_ = 1;
    StringC textDataSeparator_ = ", ";
    int32_t textMargin_ = 0;
    // The box was last fitted to the text as some view measures it: a document keeps the box fitted on
    // the page instead, so that what it saves does not depend on the zoom the text was last drawn at.
    uint8_t viewFitted_ = 0;
};
