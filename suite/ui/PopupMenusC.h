// Pop-up menus declared by scripts and shown at the pointer over a window: each has a number scripts
// hold, items that call a script callback with their action code, the window and its graph, and
// sub-menus. Items follow the window's menu state (sensitivity callback, unavailable commands) when shown.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class WinInstC;

class PopupMenusC : public QObject {
    Q_OBJECT
public:
    static PopupMenusC& Instance();
    ~PopupMenusC() override;

    // A new empty menu; its number (never 0).
    int Create(const QString& title);
    // A sub-menu inside a menu; its own number, 0 when the menu is unknown.
    int AddSubMenu(int menu, const QString& label);
    bool AddItem(int menu, const QString& label, int code, const std::string& callback,
                 const QString& commandName);
    bool AddSeparator(int menu);
    // Removes the items and sub-menus of a menu.
    bool Clear(int menu);
    bool SetEnabled(int menu, bool enabled);
    // Shows the menu at the pointer over the window, without waiting for the choice. False when the menu
    // or the window is unknown.
    bool Show(int menu, WinInstC* window);

    QMenu* Menu(int menu) const;
    // Drops every menu (the application is going).
    void Reset();

private:
    struct ItemT {
        QAction* action;
        int code;
        std::string callback;
        QString commandName;
        int menu;
    };
    PopupMenusC();
    void Trigger(const ItemT& item);
    void Prepare(int menu);

    std::map<int, std::unique_ptr<QMenu>> menus_;
    std::map<int, int> parentOf_;
    std::vector<std::unique_ptr<ItemT>> items_;
    QPointer<WinInstC> window_;
    int next_ = 1;
};
