#include "dialogs/AboutTextViewers.h"

#include "model/pvs_version.h"
#include "sys/astr.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QScrollArea>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// The only form that wraps lines at the widget's width; the other two keep long lines whole and
// scroll sideways.
constexpr AboutTextViewerC::FormT kEulaForm = {"EulaAboutDialog", {701, 359}, 50, {681, 310}, "eulaTextEdit", true};
constexpr AboutTextViewerC::FormT kCopyrightForm = {
    "CopyrightAboutDialog", {636, 341}, 80, {616, 292}, "copyrightInfoTextEdit", false};
constexpr AboutTextViewerC::FormT kVersionForm = {"VersionDialog", {636, 341}, 80, {616, 292}, "VersionTextEdit",
                                                  false};

// A file named by the suite's configuration ("" when the name is not set).
QString configuredFileText(const char* variable) {
    // fromLocal8Bit copies the bytes, so value can be freed before the name is used. A null value
    // becomes an empty name, which pvs_about_file_text answers with its failure text.
    char* value = astr_get_environment_value("qyvaxim", variable, 4);
    const QString name = value ? QString::fromLocal8Bit(value) : QString();
    astr_free_string(value);
    return pvs_about_file_text(name);
}

} // namespace

QString pvs_about_file_text(const QString& fileName) {
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return "Failed to open file " + fileName;
    QTextStream in(&file);
    QString text;
    // A last line without a line end gains one: "a\nb" becomes "a\nb\n". An empty file gives an
    // empty text.
    while (!in.atEnd())
        text += in.readLine() + '\n';
    return text;
}

AboutTextViewerC::AboutTextViewerC(const FormT& form, const QString& title, const QString& text,
                                   QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    // Clears the help button whatever flags the caller passed.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(form.objectName);
    resize(form.size);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("scrollArea");
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setFrameShadow(QFrame::Plain);
    scroll->setLineWidth(form.frameLineWidth);
    scroll->setMidLineWidth(0);
    // The contents widget follows the size of the scroll area, so contentsSize is only its
    // starting geometry.
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands its ownership to the scroll area.
    auto* contents = new QWidget;
    contents->setObjectName("scrollAreaWidgetContents");
    contents->setGeometry(0, 0, form.contentsSize.width(), form.contentsSize.height());
    auto* grid = new QGridLayout(contents);
    grid->setObjectName("gridLayout");
    grid->setContentsMargins(0, 0, 0, 0);
    edit_ = new QTextEdit(contents);
    edit_->setObjectName(form.editName);
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setFrameShadow(QFrame::Plain);
    edit_->setLineWidth(120);
    edit_->setReadOnly(true);
    edit_->setTabStopDistance(80);
    edit_->setAcceptRichText(true);
    edit_->setLineWrapMode(form.wrapLines ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    grid->addWidget(edit_, 0, 0);
    scroll->setWidget(contents);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(buttons);
    setWindowTitle(title);
    setWindowIcon(QIcon(":/icons/main.ico"));
    // setText guesses the format: text that looks like HTML is shown as rich text, anything else
    // as plain text.
    edit_->setText(text);
    edit_->setFont(QFont("Courier", 10));
    // Close carries the reject role, but handling clicked through button_cb makes the button end
    // the dialog as accepted; Escape still rejects it.
    connect(buttons, &QDialogButtonBox::clicked, this, &AboutTextViewerC::button_cb);
}

void AboutTextViewerC::button_cb(QAbstractButton*) {
    accept();
}

EulaAboutDialog::EulaAboutDialog(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : AboutTextViewerC(kEulaForm, title, configuredFileText("LICENSE_FILE"), parent, flags) {}

CopyrightAboutDialog::CopyrightAboutDialog(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : AboutTextViewerC(kCopyrightForm, title, configuredFileText("ABOUT_FILE"), parent, flags) {}

// The version string is decoded as UTF-8, whereas the configured file names use the local 8-bit
// encoding.
VersionDialog::VersionDialog(QWidget* parent, Qt::WindowFlags flags)
    : AboutTextViewerC(kVersionForm, tr("Version Information"),
                       QString::fromUtf8(pvs_get_version_string().c_str()), parent, flags) {}
