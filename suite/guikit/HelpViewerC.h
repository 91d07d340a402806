// The help viewer: one window showing help pages, with back and forward through the pages seen.
#pragma once

#include <QWidget>

class QTextBrowser;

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

    QTextBrowser* browser_;
    QString current_;
};
