// The about box's text viewers: the license agreement, the copyright notices and the version text, each a
// read-only text in a scroll area with a Close button. Closing one only hides it.
#pragma once

#include <QDialog>
#include <QSize>

class QAbstractButton;
class QTextEdit;

// The text of a file line by line, each line followed by a newline; a file that cannot be read gives
// "Failed to open file " and its name.
QString pvs_about_file_text(const QString& fileName);

class AboutTextViewerC : public QDialog {
    Q_OBJECT
public:
    // How one viewer's form is laid out.
    struct FormT {
        const char* objectName;
        QSize size;
        int frameLineWidth;
        QSize contentsSize;
        const char* editName;
        bool wrapLines;
    };
    AboutTextViewerC(const FormT& form, const QString& title, const QString& text, QWidget* parent,
                     Qt::WindowFlags flags);
    QTextEdit* textEdit() const { return edit_; }

public slots:
    void button_cb(QAbstractButton*);

private:
    QTextEdit* edit_;
};

class EulaAboutDialog : public AboutTextViewerC {
    Q_OBJECT
public:
    EulaAboutDialog(const QString& title, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
};

class CopyrightAboutDialog : public AboutTextViewerC {
    Q_OBJECT
public:
    CopyrightAboutDialog(const QString& title, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
};

class VersionDialog : public AboutTextViewerC {
    Q_OBJECT
public:
    explicit VersionDialog(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
};
