// Icons by name: those registered by the program, then the application's Qt resources, then the icon
// theme's (freedesktop names such as "zoom-in").
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Fills pixmap with the icon of that name (scaled to size x size when size > 0) and answers true; a name
// without an icon leaves a null pixmap and answers false.
bool api_get_icon(QPixmap& pixmap, const QString& name, int size = -1);
// The icon of that name as the toolkit draws it, rendered when it is first shown and at the size shown
// (a null icon for a name without one): a palette of tools need not render every picture at start-up.
QIcon api_icon(const QString& name);
void api_register_icon(const QString& name, const QPixmap& pixmap);
