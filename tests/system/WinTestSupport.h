// Display windows over the framework for the window tests: the script library and the window factory are
// loaded once, and every test starts with one window showing a new document.
#pragma once
#include "SysTestSupport.h"

#include "model/PVvalT.h"
#include "system/PVwinC.h"

#include <string>

class WinInstC;

class WindowTest : public SysTest {
protected:
    void SetUp() override;
    // Empties the script globals the window tests use for handles.
    void TearDown() override;
    WinInstC* Ui() const;
    std::string Title() const;
    PVvalT Get(const char* name, const PVvalT& arg = PVvalT::Null());
    PVrectT View() const { return win->PageViewRect(); }

    PVwinC* win = nullptr;
    PVobjC* doc = nullptr;
};
