// Benchmarks draw into images and measure text with a GUI application's fonts but need no screen: they
// run on the offscreen platform unless QT_QPA_PLATFORM names another, so that bench/check-aims runs them
// all from a terminal or a machine without a display.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace bench {

inline void HeadlessUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

} // namespace bench
