// What the system object needs of a display window: its window instance (the key by which input finds
// it), its document and view owner, its page menu, drawing of its active page, auto-scrolling, the
// on-screen edit test and the destruction of its user-interface window. The window object itself
// derives from this; properties ("Frame", "BringToFront", "Name", "Object") go through the property
// protocol.
#pragma once
#include "model/PVcontainerC.h"
#include "model/PVrectT.h"

#include <cstdint>
#include <cstdio>

class MouseInC;
class PVobjC;
class PVvoC;

class PVwinBaseC : public PVcontainerC {
public:
    PVwinBaseC() { SetTypeName("PVwindow"); }
    // The window instance: ordinary windows carry the framework's "WinInst" kind, drawing areas inside
    // script dialogs another one; input finds a window only among windows of the same kind.
    virtual const void* WinInst() const = 0;
    virtual bool IsFrameworkWindow() const { return true; }
    PVobjC* Document() const { return document_; }
    // Gives the window its document and attaches it to the document's page owner (null: detach).
    virtual void SetDocument(PVobjC* document) { document_ = document; }
    virtual PVvoC* ViewOwner() const { return nullptr; }
    virtual void BuildPageMenu() {}
    virtual void RebuildTabBar() {}
    virtual int EraseActivePage() { return 0; }
    virtual int DrawActivePage() { return 0; }
    // Non-zero when the window scrolled for the event instead of taking it.
    virtual int AutoScroll(const MouseInC&) { return 0; }
    virtual bool InOnscreenEdit() const { return false; }
    // Resets the view owner when the window stops showing its document.
    virtual void ResetViewOwner() {}
    // Makes the user-interface window visible, or hides it.
    virtual void Show() {}
    virtual void Hide() {}
    // True when a program dialog of this window is open.
    virtual bool HasOpenDialogs() const { return false; }
    // Ends the running command of the window's script layer.
    virtual void EndCommand() {}
    // Recomputes the page size of the window's view (an empty rectangle: from the page itself).
    virtual void UpdatePageSize(const PVrectT&) {}
    // Destroys the user-interface window.
    virtual void DestroyUiWindow() {}
    // The window's address, then its document's dump indented two blanks further.
    void DebugDump(FILE* stream, const char* indent) const;
    // Shows the datasets the window's document may use by default again.
    virtual void DisplayDefaultDatasetList() {}
    // The framework redrew the window: it has been drawn since its last attach.
    virtual void MarkDrawn() {}

private:
    PVobjC* document_ = nullptr;
};
