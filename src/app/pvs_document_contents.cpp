/*
 * Answers which pages or named views a stored document has. Both commands run contentQuery, each
 * with its own ContentQueryT row holding all that differs between them. contentQuery normalises
 * the path, then tries the open documents by name, then by file, and only then lets scanFile read
 * the saved script line by line. Failures pass through failure, so each message starts with the
 * command's name.
 */
#include "app/pvs_document_contents.h"

#include "model/IterIdC.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <initializer_list>
#include <string>

namespace {

// One row per command, so a new kind of list needs a new row and not another scanner. The markers
// must equal a whole line, while namePrefix only has to start one, because the name itself follows
// it. Both are compared with lines whose white space has been collapsed, so they must be written
// with single spaces and no indentation.
struct ContentQueryT {
    const char* command;
    // The open document's property that lists the names.
    const char* property;
    // Lines that start a named object in the saved text; the next line with the prefix names it.
    std::initializer_list<const char*> markers;
    const char* namePrefix;
    // A saved page without a name line is the single page "page 1".
    bool unnamedPageDefault;
};

const ContentQueryT kPages = {"GET_PAGES",
                              "PageNames",
                              {"pageId = get(pvoId, \"CurrentPage\");", "pageId = get_new(pvoId, \"Page\");",
                               "pageId = get_first(pvoId, \"Page\");"},
                              "set(pageId, \"Name\"",
                              true};
const ContentQueryT kNamedViews = {"GET_NAMED_VIEWS",
                                   "NamedViewNames",
                                   {"goId0 = get_new(pageId, \"NamedView\");"},
                                   "set(goId0, \"Name\",",
                                   false};

std::unique_ptr<GemxReplyT> failure(const ContentQueryT& query, const std::string& why) {
    return GemxReplyT::Error(("The " + std::string(query.command) + " command failed. " + why).c_str());
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool isMarker(const ContentQueryT& query, const QString& line) {
    for (const char* marker : query.markers)
        if (line == marker) return true;
    return false;
}

// The names of the saved file, or a failure when it cannot be read.
std::unique_ptr<GemxReplyT> scanFile(const ContentQueryT& query, const QString& path,
                                     const std::string& baseName, const QString& directory) {
    const std::string fileText = quoted(baseName + ".pvs");
    // The directory is tested again here only to choose the message once the file turns out to be
    // missing.
    if (!QFileInfo::exists(path)) {
        if (!QFileInfo(directory).isDir())
            return failure(query, "The directory " + quoted(directory.toStdString()) + " doesn't exist.");
        return failure(query, "The PVS file " + fileText + " doesn't exist.");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return failure(query, "The PVS file " + fileText + " failed to open.");
    QTextStream in(&file);
    QStringList names;
    // Set by a marker line and cleared by the first name line after it. Later lines with the same
    // prefix are ignored until the next marker, so an object yields at most one name. Two markers
    // in a row still leave one pending name, so the first object adds no entry.
    bool armed = false;
    bool empty = true;
    while (!in.atEnd()) {
        // Strips indentation and collapses runs of blanks, which the exact comparison in isMarker
        // depends on.
        const QString line = in.readLine().simplified();
        empty = false;
        if (isMarker(query, line)) {
            armed = true;
        } else if (armed && line.startsWith(query.namePrefix)) {
            const QString name = QString::fromStdString(pvs_quoted_tail(line.toStdString()));
            // Escaping keeps the joined reply separable: a page named "a;b" goes out as "a\;b", so
            // its semicolon is not taken for the one between two names.
            names.append(pvs_double_char(name, ";\\", '\\'));
            armed = false;
        }
    }
    // Still armed at the end means that the last marker had no name line after it. Text without
    // any marker is not armed and gives an empty list.
    if (query.unnamedPageDefault && !empty && armed) return GemxReplyT::WithText("page 1");
    return GemxReplyT::WithText(names.join(';').toUtf8().constData());
}

// The match is case-sensitive: "plot.pvs" gives "plot", but "plot.PVS" comes back unchanged. The
// length test comes first because the unsigned subtraction would wrap for names shorter than the
// extension.
std::string withoutExtension(const std::string& fileName) {
    const std::string extension = ".pvs";
    if (fileName.size() >= extension.size() &&
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0)
        return fileName.substr(0, fileName.size() - extension.size());
    return fileName;
}

// The open document of that name when exactly one has it.
const PVobjC* onlyOpenDocument(PVsysC* root, const std::string& name) {
    const PVobjC* found = nullptr;
    if (!root) return nullptr;
    for (const auto& document : root->Documents()) {
        if (document->Name().str() != name) continue;
        // A second match makes the name ambiguous, so the caller goes on to the working folder and
        // does not pick one of them.
        if (found) return nullptr;
        found = document.get();
    }
    return found;
}

std::unique_ptr<GemxReplyT> contentQuery(PVsysC* root, const GemxInC& event, const ContentQueryT& query) {
    if (!event.text)
        return failure(query, "The command requires the PVS file path and file name to execute.");
    // Unescaping has to come before the change to forward slashes, since afterwards no backslash
    // would be left to mark an escape. The slash test below also relies on this, because it looks
    // only for "/".
    StringC path = pvs_replace_char(pvs_unescape_char(pvs_trim_blanks(event.text), '\\'), '\\', '/');
    const bool bare = path.str().find('/') == std::string::npos;
    // A bare name is the one open document of that name, or else a file in the working folder.
    if (bare)
        if (const PVobjC* document = onlyOpenDocument(root, withoutExtension(path.str()))) {
            PVvalT names;
            const_cast<PVobjC*>(document)->Get(query.property, names);
            return GemxReplyT::WithText(names.AsString().c_str());
        }
    std::string directory = bare ? "./" : pvs_dir_name(path).str();
    std::string fileName = pvs_base_name(path).str();
    // Directory and file name are simply concatenated further down, so the separator must be
    // there.
    if (directory.empty() || directory.back() != '/') directory += "/";
    const QString qDirectory = QString::fromStdString(directory);
    // This comes before the lookup by file, so a path whose directory is gone fails here even if
    // its document is still open.
    if (!QFileInfo(qDirectory).isDir())
        return failure(query, "The directory " + quoted(directory) + " doesn't exist.");
    const std::string baseName = withoutExtension(fileName);
    // Equal strings mean no extension was removed: "plot" becomes "plot.pvs", while "plot.pvs"
    // stays as it is.
    if (baseName == fileName) fileName += ".pvs";
    IterIdC it;
    // Once an object is found the reply is made here and the disk is not read, even when the
    // object is not a PVobjC and names stays unset.
    if (root && root->FindObjectByFile(StringC(baseName), StringC(directory), it)) {
        PVvalT names;
        if (auto* document = dynamic_cast<PVobjC*>(it.GetObject())) document->Get(query.property, names);
        return GemxReplyT::WithText(names.AsString().c_str());
    }
    return scanFile(query, QString::fromStdString(directory + fileName), baseName, qDirectory);
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_get_pages(PVsysC* root, const GemxInC& event, int) {
    return contentQuery(root, event, kPages);
}

std::unique_ptr<GemxReplyT> pvs_gemx_get_named_views(PVsysC* root, const GemxInC& event, int) {
    return contentQuery(root, event, kNamedViews);
}
