#include "guikit/HelpViewerC.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewerC* HelpViewerC::Instance() {
    static QPointer<HelpViewerC> viewer;
    if (!viewer) viewer = new HelpViewerC;
    return viewer;
}

HelpViewerC::HelpViewerC() : browser_(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(true);
    resize(640, 520);
}

void HelpViewerC::ShowPage(const QString& path, const QString& title) {
    current_ = path;
    const QString file = path.section('#', 0, 0);
    if (QFileInfo::exists(file)) {
        QUrl url = QUrl::fromLocalFile(file);
        url.setFragment(path.section('#', 1));
        browser_->setSource(url);
    } else {
        browser_->setHtml(tr("<h2>%1</h2><p>The help page %2 is not installed.</p>")
                              .arg(title.toHtmlEscaped(), file.toHtmlEscaped()));
    }
    setWindowTitle(tr("Help - %1").arg(title));
    show();
    raise();
    activateWindow();
}
