// A graph: the drawing area of a window or dialog, with a world rectangle (the scrollable area) and a view
// rectangle (the part shown), both in integer units with y upward, and the script handlers of its events.
#pragma once

#include "zsl/Aval.h"

#include <QPointF>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

class GPlot;
class ScreenEditC;
class ViewWidgetC;

// Graph event codes handed to api_add_graph_event_handler_raw, with what the handler receives after the
// user value and the graph value.
enum GraphEventE {
    GraphMouseE = 1,   // modifier bits (1 Shift, 2 Ctrl), x (real), y (real), raw mouse code 1-10
    GraphKeyE = 2,     // modifier bits, key code (real): 150-153 arrows, 170 Escape, 172-175, 32-127
    // TRUE, width, height in pixels: the drawing area has a new size or view; then
    // FALSE, x1, y1, x2, y2 in database units: that rectangle needs drawing.
    GraphExposeE = 12,
    GraphResizeE = 13, // width, height in pixels: the drawing area changed its size
};

// Raw mouse codes.
enum RawMouseE {
    LeftDownE = 1,
    LeftUpE,
    LeftMotionE,
    DoubleClickE,
    RightDownE,
    RightUpE,
    RightMotionE,
    MotionE,
    FocusE,
    ResetE
};

struct GraphRectT {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool IsEmpty() const { return x2 <= x1 || y2 <= y1; }
    bool operator==(const GraphRectT&) const = default;
};

class GraphC {
public:
    explicit GraphC(ViewWidgetC* widget);
    ~GraphC();
    GraphC(const GraphC&) = delete;
    GraphC& operator=(const GraphC&) = delete;

    int64_t Id() const { return id_; }
    ViewWidgetC* widget() const { return widget_; }
    GPlot* device() const;
    QSize PixelSize() const;
    // Takes the graph out of the value registry (its values then resolve to nothing).
    void Retire();

    // Rectangles in database units; corners in any order are normalised.
    void SetWorld(GraphRectT r);
    // Sets the world and grows it to hold the view, so that the view can always be scrolled to.
    void JustifyWorld(GraphRectT r);
    GraphRectT World() const { return world_; }
    // An empty rectangle is refused (false). The device's world follows the view.
    bool SetView(GraphRectT r);
    GraphRectT View() const { return view_; }
    // One step (a tenth of the view) left/right or up/down (+1 down), kept inside the world.
    bool Scroll(bool vertical, int step);
    // Moves the view so that its top-left corner is that many pixels from the world's top-left corner.
    void ScrollTo(int hPixels, int vPixels);
    void SetUu2db(double f) { uu2db_ = f > 0 ? f : 1; }
    double Uu2db() const { return uu2db_; }
    // A pixel position in user units (database units divided by the uu2db factor).
    QPointF ToUser(QPointF pixel) const;
    QPointF ToPixel(double xUser, double yUser) const;
    double UnitsPerPixel() const;

    ScreenEditC* editor() const { return editor_; }
    void SetEditor(ScreenEditC* e) { editor_ = e; }

    // Script handlers.
    void AddHandler(int code, const std::string& name, const std::string& callback, const AvalT* user);
    bool RemoveHandler(const std::string& name);
    bool HasHandler(int code) const;
    // Calls every handler of the event with (user value, graph value, args...).
    void Deliver(int code, std::initializer_list<const AvalT*> args);
    // A mouse event at a pixel position, delivered in user units (moved by the snap function when one is
    // set).
    void DeliverMouse(int modifiers, QPointF pixel, int code);
    // A script function (x, y) -> list(x, y) that moves every mouse position before it is delivered, as
    // insertions snap their points to a grid; an empty name delivers positions as they are.
    void SetSnapFunction(const std::string& name) { snapFunction_ = name; }
    const std::string& SnapFunction() const { return snapFunction_; }

    // Called by the widget.
    void Resized(QSize oldSize, QSize newSize);
    void ScheduleExpose();
    // Whether the handlers were last asked to draw the whole view at the area's present size and nothing
    // has asked for more since: what the device holds is then the picture to show.
    bool DrawnAtSize() const { return !exposePending_ && drawnSize_.isValid() && drawnSize_ == PixelSize(); }
    // Scroll bars and other watchers of the rectangles.
    std::function<void()> onRectsChanged;
    // Whether the left button is held (a drag may be under way): a scroll then restarts the drag.
    bool leftHeld = false;
    QPointF lastPixel;

private:
    struct HandlerT {
        int code;
        std::string name;
        std::string callback;
        AvalT* user;
    };
    void FlushEvents();
    QPointF Snapped(QPointF user) const;
    void DeliverDamage(GraphRectT r);
    void RectsChanged();

    int64_t id_;
    ViewWidgetC* widget_;
    GraphRectT world_;
    GraphRectT view_;
    double uu2db_ = 1;
    ScreenEditC* editor_ = nullptr;
    std::vector<HandlerT> handlers_;
    std::string snapFunction_;
    bool exposePending_ = false;
    bool resizePending_ = false;
    QSize drawnSize_;
};
