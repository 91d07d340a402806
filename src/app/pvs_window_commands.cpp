/*
 * The handlers here share one shape: the root, the event and an unused integer come in, and an
 * owned reply goes out that is empty, carries text or reports an error. They keep no state between
 * calls and pass the real work to script functions, the modal dialog helpers, the help kit and the
 * template browser. The wait for closed dialogs and the template browser can hold back their reply
 * until the user has acted. Events are still processed during that time, so other code of the
 * program may run before the reply exists.
 */
#include "app/pvs_window_commands.h"

#include "app/pvs_gemx_words.h"
#include "app/pvs_modal_dialogs.h"
#include "app/pvs_vocabulary.h"
#include "dialogs/templates/TemplateDialog.h"
#include "gemx/gemx.h"
#include "guikit/QtHelp.h"
#include "model/pvs_zsl_calls.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "zsl/Avoc.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// How long the wait for closed dialogs sleeps between looks, in milliseconds.
constexpr unsigned long kDialogPollMs = 100;

// The argument words of HOTKEY, the statement each runs and its reply.
struct HotkeyActionT {
    // Must be in upper case, because the handler upper-cases the event's text before it compares.
    const char* word;
    const char* statement;
    const char* reply;
};
constexpr HotkeyActionT kHotkeyActions[] = {
    {"REDEFINE", "pvs_redefine_menu_accel();", "HOTKEY REDEFINE HANDLED"},
    {"RESET", "api_reset_hotkeys_to_default_by_window_type(PVS_WINDOW);", "HOTKEY RESET HANDLED"},
};

QString closeRequest(const QStringList& titles) {
    const bool one = titles.size() == 1;
    QString text = one ? "Please close the open Plotview dialog named:\n\n"
                       : "Please close the open Plotview dialogs named:\n\n";
    for (const QString& title : titles)
        text += "     \"" + title + "\"\n";
    text += "\n";
    text += one ? "The current command is unable to continue until this dialog is closed."
                : "The current command is unable to continue until these dialogs are closed.";
    return text;
}

} // namespace

void pvs_unmap_windows(PVsysC* root) {
    // Without a root nothing is hidden, and UNMAP_WIN still answers with its plain reply.
    if (!root) return;
    const AvocWordC* word = avoc_find_word(avoc_find("ZSL"), "API_WINDOW_INVISIBLE");
    // The value is read only when the word was found; otherwise each hide call below passes
    // integer 0 in its place.
    const AvalT* invisible = word ? avoc_word_value(word) : nullptr;
    for (const auto& window : root->Windows()) {
        // Only display windows carry a screen window of the framework.
        if (!dynamic_cast<PVwinC*>(window.get()) || !window->IsFrameworkWindow()) continue;
        // Both arguments are made afresh for every window, so neither the value the window keeps
        // nor the vocabulary's own value is passed to the call.
        pvs_call_script("ZSL", "api_show_window",
                        {aval_dup_value(static_cast<const AvalT*>(window->WinInst())),
                         invisible ? aval_dup_value(invisible) : aval_copy_integer(0)});
    }
}

std::unique_ptr<GemxReplyT> pvs_gemx_unmap_win(PVsysC* root, const GemxInC&, int) {
    pvs_unmap_windows(root);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_ask_to_close_modal_dialog(PVsysC* root, const GemxInC&, int) {
    QStringList titles;
    QWidget* last = nullptr;
    bool fileDialog = false;
    if (pvs_find_open_modal_dialog(&titles, &last, &fileDialog) == 0)
        return GemxReplyT::WithText("0;Plotview has no open modal dialogs");
    // Has to be settled before the message and the loop below, since the end of a native dialog
    // cannot be observed and the wait could not be relied on to finish properly.
    if ((root && (root->State() & PVsysC::SystemDialogOpenE)) || fileDialog)
        return GemxReplyT::WithText("-1;Plotview has a native modal dialog open but is unable to identify "
                                    "when the dialog has closed");
    last->show();
    last->activateWindow();
    last->raise();
    // This box blocks until the user answers it, so it is already gone when the counting starts
    // and does not count as an open dialog itself.
    QMessageBox::warning(last, titles.size() == 1 ? "Close open dialog" : "Close open dialogs",
                         closeRequest(titles), QMessageBox::Ok);
    // There is no time limit: the loop ends only when the count reaches zero, and a modal dialog
    // opened meanwhile prolongs it. Processing events is what lets the user's clicks close the
    // dialogs; without it the count could not fall. The sleep keeps the loop from using a whole
    // processor.
    while (pvs_count_open_modal_dialogs() > 0) {
        QThread::msleep(kDialogPollMs);
        QApplication::processEvents();
    }
    return GemxReplyT::WithText("1;The user has closed all open modal dialogs in Plotview");
}

std::unique_ptr<GemxReplyT> pvs_gemx_hotkey(PVsysC*, const GemxInC& event, int) {
    // A null text becomes an empty word, which matches no action and leads to the error reply. The
    // whole text is compared, so "reset" matches but "reset now" does not.
    const QString word = QString::fromUtf8(event.text ? event.text : "").toUpper();
    for (const HotkeyActionT& action : kHotkeyActions) {
        if (word != action.word) continue;
        pvs_run_zsl_statement(action.statement);
        return GemxReplyT::WithText(action.reply);
    }
    return GemxReplyT::Error(
        "The HOTKEY GEMX command failed. Required either \"REDEFINE\" or \"RESET\" argument.");
}

std::unique_ptr<GemxReplyT> pvs_gemx_open_book(PVsysC*, const GemxInC& event, int) {
    if (!event.text)
        return GemxReplyT::Error("The OPEN_BOOK command requires a book and help topic to execute.");
    const std::vector<std::string> fields = pvs_split_semicolons(event.text);
    // Fields after the second are ignored: "a;b;c" is read as book "a" and topic "b".
    if (fields.size() < 2)
        return GemxReplyT::Error("The OPEN_BOOK command requires two arguments a book and help topic.");
    const QString topic = QString::fromStdString(fields[1]);
    // The built-in help is looked up by topic alone; the book matters only to the help server
    // asked further down.
    if (qt_help_is_helpid_valid(topic)) {
        topic == "Manuals" ? qt_help_show_home() : qt_help_show_topic(topic);
        return GemxReplyT::Init();
    }
    // The help kit tells the user the topic is unknown, then the parent's help server is asked.
    qt_help_show_topic(topic);
    int status = 0;
    std::string message;
    gemx_help_open(fields[0].c_str(), fields[1].c_str(), &status, &message);
    // Only status 1 counts as a failure, so a status left at its initial 0 gives the plain reply.
    if (status != 1) return GemxReplyT::Init();
    std::fprintf(stderr, "%s\n", message.c_str());
    // This function owns the text value and frees it once the script dialog call has returned.
    AvalT* text = aval_copy_string(message.c_str());
    pvs_call_zsl_function(kPvsVocabularyName, "pvHelpFailsDialog", 0, 1, &text);
    aval_free_value(text);
    return GemxReplyT::Error(
        ("The OPEN_BOOK command failed to open the help server.\n\tError Message = " + message).c_str());
}

std::unique_ptr<GemxReplyT> pvs_gemx_open_template_browser(PVsysC*, const GemxInC&, int) {
    auto dialog = std::make_unique<pvsTemplateBrowser::TemplateDialog>(nullptr);
    // Modal before it shows: a dialog shown first would run exec without blocking the other windows.
    dialog->setModal(true);
    dialog->show();
    dialog->activateWindow();
    dialog->raise();
    dialog->exec();
    // The selection must be read before the dialog is destroyed below. With no name chosen the
    // folder stays empty too, without the added slash.
    const QString name = dialog->selectedTemplateName();
    const QString folder = name.isEmpty() ? QString() : dialog->selectedTemplateFolder() + "/";
    dialog.reset();
    // The separators stay even when nothing was chosen: name "bar" in folder "/t" gives the
    // command word, "bar" and "/t/", each followed by a tab, while no choice gives the command
    // word and three tabs.
    const QByteArray reply = QString("OPEN_TEMPLATE_BROWSER\t" + name + "\t" + folder + "\t").toLocal8Bit();
    return GemxReplyT::WithText(reply.constData());
}
