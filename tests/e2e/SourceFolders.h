// The source tree's folders that the end-to-end tests run from.
#pragma once
#include <QString>

inline const QString kSource = PVS_SOURCE_DIR;
inline const QString kExamples = kSource + "/examples";
