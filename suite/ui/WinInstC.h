// A window instance: a top-level window with a menu bar, tool palettes, a page tab bar, the drawing widget
// with its scroll bars, and a status line.
#pragma once

#include "ui/WinTemplateC.h"

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class GraphC;
class QLabel;
class QScrollBar;
class QTabBar;
class ViewWidgetC;
class WinMenusC;

class WinInstC : public QMainWindow {
    Q_OBJECT
public:
    // type: the window type hot keys are kept by (1000 for the program's windows).
    // The geometry is saturated (see SaneGeometry); a width or height of 0 leaves the window's own size.
    WinInstC(int type, const QString& title, int64_t x, int64_t y, int64_t width, int64_t height);
    ~WinInstC() override;

    // Largest window side and farthest position in pixels: geometry beyond them is saturated, so that a
    // parent's number near the 32-bit limits neither wraps around nor asks for a giant drawing buffer.
    static constexpr int kMaxWindowSide = 32767;
    static QRect SaneGeometry(int64_t x, int64_t y, int64_t width, int64_t height);

    int64_t Id() const { return id_; }
    int type() const { return template_.type(); }
    WinTemplateC& windowTemplate() { return template_; }
    ViewWidgetC* view() const { return view_; }
    GraphC* Graph() const;
    WinMenusC* menus() const { return menus_.get(); }
    QTabBar* tabBar() const { return tabs_; }
    bool WasOpened() const { return opened_; }

    // Hides the window and takes it out of the value registry at once; Qt deletes it later.
    void Destroy();

    QStringList Tabs() const;
    void SetTabs(const QStringList& names);
    bool SetCurrentTab(const QString& name);
    // The function called with (code, window, graph, tab name) when the user picks a tab.
    void SetTabCallback(const std::string& callback, int code);
    void SetStatusText(const QString& text);
    // What the pointer is over, kept at the right end of the status line beside the messages.
    void SetPointerText(const QString& text);
    QString PointerText() const;

    // Close callbacks (event code 50012): called with (value, window, code) instead of closing.
    void AddCloseCallback(const std::string& callback, int code, const AvalT* value);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct CloseCallbackT {
        std::string callback;
        int code;
        AvalT* value;
    };
    void UpdateScrollBars();
    void TabClicked(int index);

    int64_t id_;
    WinTemplateC template_;
    ViewWidgetC* view_;
    QScrollBar* hbar_;
    QScrollBar* vbar_;
    QTabBar* tabs_;
    QLabel* pointerLabel_ = nullptr;
    std::unique_ptr<WinMenusC> menus_;
    std::string tabCallback_;
    int tabCode_ = 0;
    std::vector<CloseCallbackT> closeCallbacks_;
    bool opened_ = false;
    bool updatingBars_ = false;
};
