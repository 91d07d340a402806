/*
 * Supplies the texts, icon and buttons that VaximAboutDialog asks for through virtual methods, and
 * opens the notices, version and license viewers. Each viewer sits in a static QPointer of the
 * function that opens it, and showViewer shows it again or makes a new one. pvs_run_about_dialog
 * hands the box to an installed runner if there is one and otherwise runs it modally.
 */
#include "dialogs/XolAboutDialog.h"

#include "dialogs/AboutTextViewers.h"
#include "guikit/QtHelp.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <utility>

// The icon lives in this library's resources, which a static link only keeps when they are asked for.
static void initDialogResources() {
    // The static initializer registers the resources once, however many boxes are made.
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stays outside the
    // anonymous one below.
    static const bool done = [] {
        Q_INIT_RESOURCE(dialogs);
        return true;
    }();
    (void)done;
}

namespace {

// Shows the viewer kept in slot, making it first when it is gone.
template <class ViewerT>
void showViewer(QPointer<ViewerT>& slot, const std::function<ViewerT*()>& make) {
    // QPointer turns null when its viewer is destroyed; a viewer that is only hidden is shown
    // again, and make is not called.
    if (!slot) slot = make();
    slot->show();
}

AboutRunnerT& aboutRunner() {
    static AboutRunnerT runner;
    return runner;
}

} // namespace

QString pvs_support_address() {
    return QUrl::fromLocalFile(QDir(qt_help_get_help_file()).absoluteFilePath("support.html")).toString();
}

XolAboutDialog::XolAboutDialog(const QString& suiteName, const QString& programName, QWidget* parent,
                               Qt::WindowFlags flags)
    : VaximAboutDialog(parent, flags), suiteName_(suiteName), programName_(programName) {
    initDialogResources();
    add_cmd(tr("Copyright Notices"), [] { showCopyrightNotices(); });
    add_url(tr("Technical Support"), pvs_support_address());
}

void XolAboutDialog::showCopyrightNotices() {
    static QPointer<CopyrightAboutDialog> viewer;
    showViewer<CopyrightAboutDialog>(viewer, [] {
        return new CopyrightAboutDialog(tr("Copyright Information"), QApplication::activeWindow());
    });
}

QString XolAboutDialog::get_application_name() const {
    return programName_;
}

QString XolAboutDialog::get_icon_path() const {
    return ":/icons/main.ico";
}

QString XolAboutDialog::get_product_title() const {
    // Both places are filled in one pass, so a "%2" inside the suite name stays as typed. "Suite"
    // gives "Suite 2020".
    return QString("%1 %2").arg(suiteName_, "2020");
}

QString XolAboutDialog::get_product_description() const {
    return "Electronic Design Automation (EDA) Software";
}

void XolAboutDialog::get_details_button(QString& text, bool& offered) const {
    text = "Version Details";
    offered = true;
}

void XolAboutDialog::show_details() {
    static QPointer<VersionDialog> viewer;
    // The captured this is used only while showViewer runs, as the function is not stored.
    showViewer<VersionDialog>(viewer, [this] { return new VersionDialog(this); });
}

void XolAboutDialog::show_agreement_text() {
    static QPointer<EulaAboutDialog> viewer;
    showViewer<EulaAboutDialog>(viewer, [] {
        return new EulaAboutDialog(tr("License Information"), QApplication::activeWindow());
    });
}

void pvs_run_about_dialog(XolAboutDialog& about) {
    if (aboutRunner()) {
        // The runner comes before the platform check, so it gets the box without a screen too.
        aboutRunner()(about);
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") return;
    about.exec();
}

AboutRunnerT pvs_set_about_runner(AboutRunnerT runner) {
    return std::exchange(aboutRunner(), std::move(runner));
}
