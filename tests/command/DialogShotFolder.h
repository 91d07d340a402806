// The folder the dialog screen grabs of a run under Xvfb go to; empty outside that run, where the grab
// tests skip.
#pragma once

#include <QByteArray>

inline const QByteArray kShotFolder = qgetenv("PVS_DIALOG_SHOT_CHILD_DIR");
