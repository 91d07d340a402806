// An equation on a page (GO type 8): the text "name = expression" defining a named expression of the
// document's dataset object. It is drawn as a small "Eqn" label coloured by the state of the expression,
// followed by the equation text, and evaluates automatically or on request.
#pragma once

#include "view/TextC.h"

class PVdssObjC;
class PVexpressC;

class UserExpressC : public TextC {
public:
    static constexpr int32_t kGoType = 8;
    static constexpr int32_t kOpEquationCopyE = 249;
    enum EquationStateE : int32_t { StateFailedE = 0, StateUpToDateE = 1, StateNotCurrentE = 2 };
    // The equation dialogs (expression manager, equation hierarchy) refresh through this hook when set.
    using DialogRefreshT = void (*)(int flag);
    static void SetDialogRefresh(DialogRefreshT refresh);

    UserExpressC();
    // The new-equation operation: the text defines the expression when it holds an equals sign.
    UserExpressC(const StringC& text, const PVrectT& rect, const StringC& font, int32_t fontSize,
                 PVdssObjC* dss);
    // Holds neither expression nor dataset object: a pasted copy is bound again by HandleEvent.
    UserExpressC(const UserExpressC& o);
    ~UserExpressC() override;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    int UpdateExpression(const PVvalT& arg) override;
    PVrectT& CalcTextRect(PVrectT& out, PVviewC* view) override;
    void PlaceTextBox(PVviewC* view, int32_t width, int32_t height) override;

    PVexpressC* Expression() const { return expression_; }
    PVdssObjC* DatasetObject() const { return dss_; }
    int32_t AutoCalculate() const { return autoCalculate_; }
    int32_t EquationState() const { return equationState_; }

private:
    // Label size in a view: the view is set up as for drawing the label.
    struct LabelMetricsT {
        int32_t resolution = 0;
        int32_t ew = 0;
        int32_t eh = 0;
        int32_t pixel = 0;
        int32_t width = 0;
    };
    LabelMetricsT Metrics(PVviewC* view);
    int DefineEquation(const StringC& text);
    int SetAutoCalculate(int32_t v);
    int CalculateExpression();
    int SetEdge(const StringC& name, const PVvalT& value);
    void DropExpression();
    void SetActivation(bool active);
    int GetErrorMessage(PVvalT& out);
    int GetSelfSnapshot(PVvalT& out, const PVvalT& arg);
    // The box the equation takes on the page itself, independent of any view's zoom and pixel size.
    PVrectT PageBox();
    static void RefreshDialogs();
    static bool DataUpdating();

    PVexpressC* expression_ = nullptr;
    PVdssObjC* dss_ = nullptr;
    uint8_t showingValue_ = 1;
    int32_t autoCalculate_ = 1;
    int32_t equationState_ = StateNotCurrentE;
};
