// A display window over the framework showing a new document (graphic-object kinds registered), with the real
// controller, the page operations' questions answered by the test (through the script library's question
// functions) and recorded messages: the world of the page, zoom and named-view operation tests.
#pragma once
#include "WinTestSupport.h"

#include "command/OpContextT.h"
#include "ui/InputWords.h"

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class PVctxEntryT;
class PVpageC;
class PVpageOwnerC;

class PageWindowTest : public WindowTest {
protected:
    struct ShownMessageT {
        std::string title;
        std::string text;
    };

    void SetUp() override;
    void TearDown() override;

    // Appends pages of these names to the document and rebuilds the window's tabs.
    void AddPages(std::initializer_list<const char*> names);
    PVpageOwnerC* Pages() const;
    std::vector<std::string> PageNames() const;
    PVpageC* PageNamed(const std::string& name) const;
    // The name of the page the window shows.
    std::string Shown() const;
    std::vector<std::string> Tabs() const;
    PVctxEntryT* Entry() const;
    bool Modified() const;
    // Runs the operation on the document with an action of the code (and name) for the window; no
    // action for code 0.
    int RunOp(const char* operation, int32_t code = 0, const char* name = "", OpContextT* context = nullptr);
    // An action of the code (and name) for the window, through the root and the controller.
    int Dispatch(int32_t code, const char* name = "");

    // Replies to the questions, first first; a question without a reply is cancelled.
    std::deque<std::optional<QString>> replies;
    std::vector<ui::InputQuestionT> asked;
    std::vector<ShownMessageT> messages;
};
