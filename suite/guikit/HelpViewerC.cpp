/*
 * Shows help pages in a text browser below a row of back and forward buttons. ShowPage records the
 * title for a page's URL and then loads it. The browser's own history drives the two buttons, and
 * its source change leads to ShowTitle, so a step through the history restores the title too.
 */
#include "guikit/HelpViewerC.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button starts disabled; the browser's signals enable it once there is a page to step to. The
// shortcut is only text for the tooltip, as QTextBrowser handles these keys itself.
QToolButton* makeStepButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon, const QString& shortcut) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(QString("%1 (%2)").arg(text, shortcut));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

} // namespace

HelpViewerC* HelpViewerC::Instance() {
    // Closing the window deletes it (WA_DeleteOnClose), which clears this pointer, so the next
    // call makes a new viewer with an empty history.
    static QPointer<HelpViewerC> viewer;
    if (!viewer) viewer = new HelpViewerC;
    return viewer;
}

HelpViewerC::HelpViewerC()
    : browser_(new QTextBrowser(this)),
      back_(makeStepButton(this, "HelpBack", tr("Back"), QStyle::SP_ArrowBack, tr("Alt+Left"))),
      forward_(makeStepButton(this, "HelpForward", tr("Forward"), QStyle::SP_ArrowForward, tr("Alt+Right"))) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* steps = new QHBoxLayout;
    steps->setContentsMargins(4, 2, 4, 2);
    steps->addWidget(back_);
    steps->addWidget(forward_);
    steps->addStretch(1);
    layout->addLayout(steps);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(true);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewerC::ShowTitle);
    resize(640, 520);
}

void HelpViewerC::ShowPage(const QString& path, const QString& title) {
    current_ = path;
    // For "plots.html#traces" the file is "plots.html" and the fragment "traces"; only the file
    // part can be looked up on disk.
    const QString file = path.section('#', 0, 0);
    if (QFileInfo::exists(file)) {
        QUrl url = QUrl::fromLocalFile(file);
        url.setFragment(path.section('#', 1));
        // Stored before setSource, whose sourceChanged signal already makes ShowTitle look it up.
        titles_[url] = title;
        browser_->setSource(url);
        ShowTitle(url);
    } else {
        browser_->setHtml(tr("<h2>%1</h2><p>The help page %2 is not installed.</p>")
                              .arg(title.toHtmlEscaped(), file.toHtmlEscaped()));
        setWindowTitle(tr("Help - %1").arg(title));
    }
    show();
    raise();
    activateWindow();
}

// A page reached through a link may have no stored title; then the document's own title serves,
// else the file name without its suffix.
void HelpViewerC::ShowTitle(const QUrl& source) {
    QString title = titles_.value(source);
    if (title.isEmpty()) title = browser_->documentTitle();
    if (title.isEmpty()) title = QFileInfo(source.path()).completeBaseName();
    setWindowTitle(tr("Help - %1").arg(title));
}
