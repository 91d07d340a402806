// A drawing area inside a dialog built by a script: it draws, pages and answers properties as a window
// does, but never scrolls at the border during a drag and finds its drawing widget by another class.
// Two forms exist. With a dialog name the creator function makes a window that owns the named dialog;
// without one the creator makes the dialog itself and the creator's name is kept.
#pragma once
#include "system/PVwinC.h"

#include "sys/StringC.h"

#include <memory>

class PVlapiDialogC : public PVwinC {
public:
    // creator: the script function making the window or dialog, called with `argument`; item: the name of
    // the drawing area; dialogName: null for the three-argument form.
    PVlapiDialogC(const StringC& creator, const PVvalT& argument, const StringC& item,
                  const StringC* dialogName);
    ~PVlapiDialogC() override;

    // Builds a dialog window from the root's "Dialog" values: (creator, argument, item[, dialog name]);
    // null when the creator made nothing to draw in.
    static std::unique_ptr<PVwinBaseC> Make(const PVvalT& creator, const PVvalT& argument, const PVvalT& item,
                                            const PVvalT* dialogName);

    // Ordinary windows carry the framework's window kind; a dialog made by its creator does not.
    bool IsFrameworkWindow() const override { return IsWinInst(); }
    int AutoScroll(const MouseInC&) override { return 0; }
    // Remembers the window the dialog belongs to; the next redraw sends the world rectangle again.
    int SetAssociatedWindow(PVwinC* window);
    PVwinC* AssociatedWindow() const { return associatedWindow_; }
    const StringC& CreatorName() const { return creatorName_; }
    const AvalT* Dialog() const { return dialog_.get(); }
    // True when the creator's window, the dialog, its drawing area and its device were all found.
    bool IsComplete() const { return complete_; }

protected:
    const char* ViewWidgetClass() const override { return "CustomQWidgetC"; }
    QWidget* FindViewWidget() const override;

private:
    StringC creatorName_;
    AvalPtrT drawingItem_;
    AvalPtrT dialog_;
    bool complete_ = false;
};
