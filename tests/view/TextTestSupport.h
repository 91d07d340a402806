// Shared pieces of the text and equation tests: a defaults registry stand-in holding any value (fonts and
// separators are texts), global defaults, and a page of a page owner whose dataset object the texts use.
#pragma once

#include "ViewDataLinkC.h"
#include "ViewTestSupport.h"

#include "data/PVdssObjC.h"
#include "model/PVdefaultsI.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <map>
#include <string>
#include <utility>

namespace texttest {

class DefaultsStandIn : public PVdefaultsI {
public:
    std::map<std::pair<int32_t, std::string>, PVvalT> values;
    int32_t busy = 0;

    PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT&) override {
        auto it = values.find({goType, name.str()});
        if (it != values.end()) out = it->second;
        return out;
    }
    int SetGlobalDefault(const StringC&, const PVvalT&) override { return 0; }
    int32_t GetWinFGColor() const override { return 0; }
    const GFontTable* FindFontTable(const StringC&) const override { return nullptr; }
    int32_t DatasetBusyState() const override { return busy; }
    void SetDatasetBusyState(int32_t state) override { busy = state; }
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

// A view on the recording device, the defaults installed, and a page whose owner holds a dataset object.
class TextTest : public viewtest::ViewOnRecorder {
protected:
    viewdata::ScopeT data;
    PVpageOwnerC owner;
    PVpageC* page = nullptr;
    PVdssObjC* dss = nullptr;

    void SetUp() override {
        viewtest::ViewOnRecorder::SetUp();
        standIn().values = {
            {{-1, "DrawResolution"}, PVvalT::InitInt(1000)}, {{-1, "WinBGColor"}, PVvalT::InitInt(8)},
            {{4, "FontSize"}, PVvalT::InitInt(20)},          {{4, "Color"}, PVvalT::InitInt(3)},
            {{4, "FillPattern"}, PVvalT::InitInt(-1)},       {{4, "Format"}, PVvalT::InitInt(1)},
            {{4, "NumDigits"}, PVvalT::InitInt(2)},          {{4, "Font"}, PVvalT::InitChars("Roman")},
            {{8, "FontSize"}, PVvalT::InitInt(20)},          {{8, "FillPattern"}, PVvalT::InitInt(-1)},
            {{8, "GoodEquationColor"}, PVvalT::InitInt(2)},  {{8, "BadEquationColor"}, PVvalT::InitInt(4)},
            {{8, "NeedsUpdateColor"}, PVvalT::InitInt(5)},   {{8, "UpToDateColor"}, PVvalT::InitInt(6)},
        };
        standIn().busy = 0;
        pvs_install_defaults(&standIn());
        PVbaseC::SetGlobalDefaultReader(readGlobal);
        page = owner.Pages()[0];
        dss = owner.GetDatasetObject();
    }
    void TearDown() override {
        PVbaseC::SetGlobalDefaultReader(nullptr);
        pvs_install_defaults(nullptr);
        standIn().values.clear();
        viewtest::ViewOnRecorder::TearDown();
    }
    void SetDefault(int32_t goType, const char* name, const PVvalT& v) {
        standIn().values[{goType, name}] = v;
    }
    // A variable of the link's dataset with these real values over the sweep 0, 1, 2, ...; the unit word
    // ("voltage", "current") gives its unit.
    void SetVariable(const char* name, std::vector<double> values, const char* unitWord = "") {
        viewdata::variables()[name] = {std::move(values), unitWord};
    }
    // Puts the object on the page; the page owns it from then on.
    template <class T> T* OnPage(T* object) {
        page->AddKid(object);
        return object;
    }
    int32_t TextWidth(const char* text, int32_t size) {
        view->SetFont("Roman");
        view->SetFontSize(size);
        view->SetTextAngle(0);
        int32_t w = 0, h = 0;
        view->GetTextSize(text, w, h);
        return w;
    }
};

} // namespace texttest
