// Placing a picture from an image file: the box of the image's size that follows the pointer or is
// dragged open keeping the image's shape, and the insertion of the picture as one undo step.
#pragma once
#include "command/PVopResultE.h"

#include <QSize>
#include <QString>

PVopResultE opdefs_picture_drag_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_insert_picture(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);

// The size of the image in page units for a view of that screen resolution (pixels per inch at the
// view's zoom) and internal resolution (page units per inch).
QSize opdefs_picture_page_size(const QSize& pixels, int32_t screenPixelsPerInch, int32_t unitsPerInch);
