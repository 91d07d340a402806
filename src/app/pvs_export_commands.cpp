/*
 * Exports a batch of pages or named views as pictures, with both commands sharing exportPictures
 * and differing only in the mode. Arguments and both directories are checked first, and a failure
 * there ends the command before anything is exported. After that each record stands alone: a bad
 * one adds a message and the loop goes on. The collected messages decide the reply.
 */
#include "app/pvs_export_commands.h"

#include "app/PVexportRecordC.h"
#include "app/pvs_modal_dialogs.h"
#include "model/pvs_text_utils.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"

#include <QDir>
#include <QStringList>

#include <string>
#include <vector>

namespace {

constexpr int kRecordFields = 4;
// Every skipped record's message but the first is indented by this.
const QString kIndent = "      ";

QString unescaped(const std::string& text) {
    return pvs_unescape_qstring(QString::fromStdString(text), '\\');
}

// The text cut at every separator, empty pieces kept, and joined again where the separator was escaped.
std::vector<std::string> splitEscaped(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    // For "a\;b;c" the plain split gives "a\", "b" and "c"; the join then puts the first two back
    // together, leaving two pieces.
    for (const QString& piece : QString::fromStdString(text).split(separator))
        pieces.push_back(piece.toStdString());
    return pvs_join_escaped_splits(pieces, std::string(1, separator));
}

std::unique_ptr<GemxReplyT> failure(const QString& text) {
    return GemxReplyT::Error(text.toUtf8().constData());
}

std::unique_ptr<GemxReplyT> exportPictures(const GemxInC& event, PVexportRecordC::ModeE mode) {
    std::unique_ptr<GemxReplyT> refusal;
    // When this returns false, refusal holds the reply and the arguments have not been looked at.
    if (!pvs_report_open_dialog(&refusal)) return refusal;
    const QString kind = mode == PVexportRecordC::EmfE ? "EMF" : "SVG";
    const QString failed = QString("The EXPORT_%1 command failed. ").arg(kind);
    if (!event.text) return failure(failed + "No arguments passed.");
    const QStringList parts = QString::fromUtf8(event.text).split(';');
    // Two directories and at least one record make three parts.
    if (parts.size() <= 2) return failure(failed + "The command requires more than two arguments.");
    const QString documents = unescaped(parts[0].toStdString());
    const QString pictures = unescaped(parts[1].toStdString());
    if (!QDir(documents).exists())
        return failure(failed +
                       QString("The PVS directory doesn't exist. PVS Directory = \"%1\".").arg(documents));
    if (!QDir(pictures).exists())
        return failure(
            failed +
            QString("The %1 export directory doesn't exist. %1 Directory = \"%2\".").arg(kind, pictures));
    // The split above cut at every semicolon, escaped or not. Joining the remainder restores the
    // original text so that splitEscaped can cut it again with the escapes respected.
    std::string rest = parts.mid(2).join(';').toStdString();
    QString messages;
    auto append = [&messages](const QString& message) {
        if (!messages.isEmpty()) messages += kIndent;
        messages += message + "\n";
    };
    // The export shows each page in a window of its own and opens documents it needs: the user's current
    // window and document are current again once it is done.
    PVsysC* root = PVsysC::Root();
    PVwinBaseC* currentWindow = root ? root->CurrentWindow() : nullptr;
    PVobjC* currentDocument = root ? root->CurrentDocument() : nullptr;
    {
        // One object serves all records, with source and target set anew for each. The enclosing
        // braces end its life before RestoreCurrent, so its destructor runs before the user's
        // window and document are put back.
        PVexportRecordC record(mode);
        for (const std::string& text : splitEscaped(rest, ';')) {
            // Records are cut at ";" first, then fields at ":", and only the finished fields are
            // unescaped; unescaping earlier would turn escaped separators into real ones. An empty
            // field still counts: "plot:page 1::out" has four fields, while "plot:page 1:out" has
            // three and is skipped.
            const std::vector<std::string> fields = splitEscaped(text, ':');
            if (fields.size() != kRecordFields) {
                append(QString("Incorrect number of %1 data arguments in records. Record = \"%2\". Record "
                               "skipped.")
                           .arg(kind, QString::fromStdString(text)));
                continue;
            }
            record.SetSource(documents, unescaped(fields[0]), unescaped(fields[1]), unescaped(fields[2]));
            record.SetTarget(pictures, unescaped(fields[3]));
            if (!record.runExportRecord()) append(record.ErrorText());
        }
    }
    if (root) root->RestoreCurrent(currentWindow, currentDocument);
    // A single message makes the whole reply an error, even though other records may have been
    // exported.
    return messages.isEmpty() ? GemxReplyT::Init() : failure(messages);
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_export_svg(PVsysC*, const GemxInC& event, int) {
    return exportPictures(event, PVexportRecordC::SvgE);
}

std::unique_ptr<GemxReplyT> pvs_gemx_export_emf(PVsysC*, const GemxInC& event, int) {
    return exportPictures(event, PVexportRecordC::EmfE);
}
