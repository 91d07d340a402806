// The menus and tool palettes of a window, declared by scripts: every item sends its action code to a
// script callback, and asks a sensitivity callback how to show itself.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QDockWidget;
class QMenu;
class QGridLayout;
class WinInstC;

class WinMenusC : public QObject {
    Q_OBJECT
public:
    explicit WinMenusC(WinInstC* window);
    ~WinMenusC() override;

    // A menu named `name`; on the menu bar when parent is empty, else inside that menu. False when the
    // name is taken or the parent is unknown.
    bool AddMenu(const QString& name, const QString& label, const QString& parent);
    // An item calling callback(code, window, graph [, command name]) when chosen.
    bool AddItem(const QString& menu, const QString& label, int code, const std::string& callback,
                 const QString& accel, const QString& commandName, bool checkable);
    bool AddSeparator(const QString& menu);
    // Removes the items of a menu (its sub-menus stay).
    bool ClearMenu(const QString& menu);
    // A palette button (palette made on first use) calling callback(code, window, graph) when pressed;
    // its widget is named "<palette>:<label>". The prompt, when given, shows on the status line while the
    // button is pressed.
    bool AddPaletteItem(const QString& palette, const QString& label, const QString& icon, int code,
                        const std::string& callback, const QString& toolTip, const QString& prompt = {});
    // Puts the palette on the left ("left") or the right ("right") of the drawing area; false for an
    // unknown palette or side.
    bool SetPaletteSide(const QString& palette, const QString& side);
    // Releases the pressed palette button and takes its prompt off the status line.
    void Unpush();

    // Callbacks answering (code, window, 0, item name) with state bits: 1 sensitive, 2 insensitive,
    // 4 checked, 8 unchecked; 0 or no value leaves the item as it is.
    void SetSensitivityCallbacks(const std::string& menus, const std::string& palettes);
    // Asks the callbacks for every item.
    void Refresh();
    // What the menu callback answers for an item of the code and name (0 without a callback), and why
    // items of the code cannot be used yet (empty when they can): pop-up menus shown over the window
    // follow the window's state as its own menus do.
    int MenuStateBits(int code, const QString& name) const;
    QString UnavailableReason(int code) const;

    // Items with that code stay disabled whatever the sensitivity callbacks answer; pointing at one shows
    // the reason on the window's status line and in its tool tip. False when no item has the code.
    bool SetUnavailable(int code, const QString& reason);

    bool SetAccel(int code, const QString& accel);
    void ResetAccels();

    // The first item with that code (menus first, then palettes), or null.
    QAction* FindAction(int code) const;
    QWidget* Palette(const QString& name) const;
    QMenu* Menu(const QString& name) const;

private:
    struct ItemT {
        QAction* action;
        int code;
        std::string callback;
        QString commandName;
        QKeySequence defaultAccel;
        bool palette;
        QString menu;
        QString unavailable; // why the item cannot be used yet; empty when it can
        QString prompt;      // a palette tool's request to the user
    };
    struct PaletteT {
        QDockWidget* dock;
        QWidget* body;
        QGridLayout* layout;
    };
    void Trigger(const ItemT& item);
    void RefreshItems(const QMenu* menu);
    void RefreshItem(ItemT& item);
    int64_t StateBits(const std::string& callback, int code, const QString& name) const;
    PaletteT& PaletteFor(const QString& name);
    void FitPaletteWidth(PaletteT& p);
    bool eventFilter(QObject* watched, QEvent* event) override;

    WinInstC* window_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, PaletteT> palettes_;
    std::vector<std::unique_ptr<ItemT>> items_;
    QActionGroup* paletteGroup_;
    std::string menuSens_;
    std::string paletteSens_;
};
