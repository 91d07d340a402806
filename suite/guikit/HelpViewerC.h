// The help viewer: one window showing help pages, with back and forward through the pages seen.
#pragma once

#include <QHash>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

class HelpViewerC : public QWidget {
    Q_OBJECT
public:
    // The process's viewer, made on first use.
    static HelpViewerC* Instance();

    // Shows a page (a file path, with "#part" when given); a missing file shows a page saying so.
    void ShowPage(const QString& path, const QString& title);
    QString CurrentPage() const { return current_; }
    QTextBrowser* browser() const { return browser_; }

private:
    HelpViewerC();
    // The title of the page the browser shows, after a page change or a step back or forward.
    void ShowTitle(const QUrl& source);

    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QString current_;
    // The topic each page was opened for, so that a step back shows its topic again.
    QHash<QUrl, QString> titles_;
};
