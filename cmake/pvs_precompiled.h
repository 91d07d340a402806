// The headers nearly every library file parses: precompiled once per library, they cost a unit a load
// instead of about three quarters of its compile time. Of Qt, only what the library links is included,
// and only where its files use Qt.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef PVS_PRECOMPILED_QT
#ifdef QT_CORE_LIB
#include <QObject>
#include <QString>
#include <QStringList>
#endif
#ifdef QT_GUI_LIB
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#endif
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QWidget>
#endif
#endif
