// Saved documents as text, for the tests that save, reopen and save again: read whole, the save's time
// stamps left out, and the first line where two texts differ.
#pragma once
#include <QFile>
#include <QString>

#include <sstream>
#include <string>

namespace e2e {

// The file's text, or "<none>" when it cannot be read.
inline std::string SavedText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    return file.readAll().toStdString();
}

// The text without the lines holding `stamp` (by default the line that stamps the time of the save).
inline std::string WithoutSaveTime(const std::string& text, const char* stamp = "\"FileModifiedDateAndTime\"") {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find(stamp) == std::string::npos) out += line + "\n";
    return out;
}

// The first line where the texts differ, with its number; empty when they are the same.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string x, y;
    for (int n = 1;; ++n) {
        const bool more = bool(std::getline(left, x)), other = bool(std::getline(right, y));
        if (!more && !other) return std::string();
        if (more != other || x != y)
            return "line " + std::to_string(n) + ":\n  " + (more ? x : "<end>") + "\n  " + (other ? y : "<end>");
    }
}

} // namespace e2e
