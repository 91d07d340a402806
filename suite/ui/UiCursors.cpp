/*
 * Translates cursor codes and names into Qt shapes by searching two small tables, and switches the
 * application's override cursor on and off. The normal and the working cursor start from a
 * built-in shape that an option may replace by name. One flag records whether the override cursor
 * set here is in force.
 */
#include "ui/UiCursors.h"

#include "ui/ApplicationC.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

struct CodeShapeT {
    int code;
    Qt::CursorShape shape;
};
constexpr CodeShapeT kCodes[] = {
    {-1, Qt::ArrowCursor}, {1, Qt::CrossCursor},      {8, Qt::WaitCursor},
    {9, Qt::IBeamCursor},  {10, Qt::ForbiddenCursor}, {11, Qt::PointingHandCursor},
};

struct NameShapeT {
    const char* name;
    Qt::CursorShape shape;
};
constexpr NameShapeT kNames[] = {
    {"arrow", Qt::ArrowCursor},
    {"cross", Qt::CrossCursor},
    {"wait", Qt::WaitCursor},
    {"busy", Qt::BusyCursor},
    {"ibeam", Qt::IBeamCursor},
    {"forbidden", Qt::ForbiddenCursor},
    {"pointing", Qt::PointingHandCursor},
    {"size-all", Qt::SizeAllCursor},
};

bool gWorking = false;

} // namespace

bool ui_cursor_shape(int code, Qt::CursorShape& shape) {
    for (const CodeShapeT& c : kCodes)
        if (c.code == code) {
            shape = c.shape;
            // The arrow is already in shape at this point, and a failed name lookup leaves it
            // there, so an unknown drawCursor option still yields a usable cursor.
            if (code == -1 && ApplicationC::Instance())
                ui_cursor_by_name(ApplicationC::Instance()->OptionText("drawCursor"), shape);
            return true;
        }
    return false;
}

bool ui_cursor_by_name(const std::string& name, Qt::CursorShape& shape) {
    for (const NameShapeT& n : kNames)
        if (name == n.name) {
            shape = n.shape;
            return true;
        }
    return false;
}

void ui_set_working_cursor() {
    // Qt keeps override cursors on a stack. The flag lets only one be pushed, so two calls in a
    // row are undone by a single restore.
    if (gWorking) return;
    Qt::CursorShape shape = Qt::WaitCursor;
    if (ApplicationC::Instance())
        ui_cursor_by_name(ApplicationC::Instance()->OptionText("workCursor"), shape);
    QGuiApplication::setOverrideCursor(QCursor(shape));
    gWorking = true;
}

void ui_set_normal_cursor() {
    // Without this check a stray call would pop an override cursor that other code had pushed.
    if (!gWorking) return;
    QGuiApplication::restoreOverrideCursor();
    gWorking = false;
}
