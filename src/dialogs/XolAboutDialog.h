// The program's about box: suite and program names, the version details, the copyright notices and the
// license agreement, each of the last three in a viewer that exists at most once at a time.
#pragma once

#include "guikit/VaximAboutDialog.h"

#include <functional>

class XolAboutDialog : public VaximAboutDialog {
    Q_OBJECT
public:
    XolAboutDialog(const QString& suiteName, const QString& programName, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    // Shows the notices viewer over the active window, made first when there is none.
    static void showCopyrightNotices();

protected:
    QString get_application_name() const override;
    QString get_icon_path() const override;
    QString get_product_title() const override;
    QString get_product_description() const override;
    void get_details_button(QString& text, bool& offered) const override;
    void show_details() override;
    void show_agreement_text() override;

private:
    QString suiteName_;
    QString programName_;
};

// Where "Technical Support" leads: the support page of the program's help.
QString pvs_support_address();

// Runs the about box modally; without a screen nobody could close it, so it is not shown. Tests install a
// runner in place of the modal loop (an empty one restores it) and get the previous one back.
using AboutRunnerT = std::function<void(XolAboutDialog&)>;
void pvs_run_about_dialog(XolAboutDialog& about);
AboutRunnerT pvs_set_about_runner(AboutRunnerT runner);
