/*
 * Puts the process under a decimal-comma LC_NUMERIC for the life of an object and then undoes it.
 * The constructor saves the current locale and LOCPATH, tries installed locales through Use, and
 * only if none fits has generate build one in a per-user cache and points LOCPATH at it. On
 * failure active_ stays false and why_ holds the reason. Both settings belong to the whole
 * process, so overlapping objects must end in reverse order.
 */
#include "CommaLocaleT.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr const char* kGenerated = "de_DE.UTF-8";

// Generates de_DE.UTF-8 into dir (made by a rename, so parallel test programs never see half a locale).
bool generate(const QString& dir, std::string& why) {
    if (QFile::exists(dir + "/" + kGenerated + "/LC_NUMERIC")) return true;
    const QString localedef = QStandardPaths::findExecutable("localedef");
    if (localedef.isEmpty()) {
        why = "localedef is not installed (tools/install-deps installs the locales package)";
        return false;
    }
    QTemporaryDir work(dir + "-work-XXXXXX");
    if (!work.isValid()) {
        why = "cannot make a folder beside " + dir.toStdString();
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(localedef, {"-i", "de_DE", "-f", "UTF-8", work.path() + "/" + kGenerated});
    // Success is judged by the file, not by the exit code, since localedef can report warnings
    // through a nonzero code and still write the locale.
    if (!p.waitForFinished(120000) || !QFile::exists(work.path() + "/" + kGenerated + "/LC_NUMERIC")) {
        why = "localedef could not generate " + std::string(kGenerated) + ": " +
              p.readAll().trimmed().toStdString();
        return false;
    }
    work.setAutoRemove(false);
    if (!QDir().rename(work.path(), dir)) QDir(work.path()).removeRecursively(); // another one was first
    // Checked again whoever won the rename: a folder made by another process serves just as well.
    if (QFile::exists(dir + "/" + kGenerated + "/LC_NUMERIC")) return true;
    why = "cannot keep the generated locale in " + dir.toStdString();
    return false;
}

} // namespace

CommaLocaleT::CommaLocaleT() {
    // Copied at once, because later setlocale calls may overwrite the returned string.
    if (const char* now = std::setlocale(LC_NUMERIC, nullptr)) previous_ = now;
    if (const char* path = std::getenv("LOCPATH")) {
        hadLocPath_ = true;
        previousLocPath_ = path;
    }
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        if (Use(name)) return;
    const QString cache = QDir::tempPath() + "/pvs-test-locales-" + QString::number(getuid());
    if (!generate(cache, why_)) return;
    localePath_ = cache.toStdString();
    setenv("LOCPATH", localePath_.c_str(), 1);
    if (!Use(kGenerated)) {
        why_ = "the generated locale in " + localePath_ + " does not load";
        localePath_.clear();
    }
}

CommaLocaleT::~CommaLocaleT() {
    std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
    if (hadLocPath_)
        setenv("LOCPATH", previousLocPath_.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

bool CommaLocaleT::Use(const std::string& name) {
    if (!std::setlocale(LC_NUMERIC, name.c_str())) return false;
    // A locale can load and still use a point, so the separator itself decides; a miss restores
    // the previous locale before the next name is tried.
    if (std::localeconv()->decimal_point[0] != ',') {
        std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
        return false;
    }
    active_ = true;
    name_ = name;
    return true;
}
