// The on-screen text editor: a text box over a graph where a text object is edited in place. The editor
// reports the end of an edit to its script callback, which ends it.
#pragma once

#include "zsl/Aval.h"

#include <QObject>
#include <QPointer>
#include <string>

class GraphC;
class QPlainTextEdit;

class ScreenEditC : public QObject {
    Q_OBJECT
public:
    struct SetupT {
        QString text;
        int selectFrom = 0;
        int selectLength = -1; // to the end
        double originX = 0;    // user units: the top-left corner of the text's first line
        double originY = 0;
        double fontSize = 0;  // user units; 0 keeps the widget's font
        std::string callback; // called with (editor, window value, key): the end character, or 27
        const AvalT* window = nullptr;
        std::string endChars;
        // The caller's new-style flag (the last install argument): 0 asks for the old style, in which the
        // caller keeps the typed text when a double click ends the edit.
        bool newStyle = true;
    };

    ScreenEditC(GraphC* graph, const SetupT& setup);
    ~ScreenEditC() override;

    int64_t Id() const { return id_; }
    void Display();
    void SetEnabled(bool on);
    QString Text() const;
    bool NewStyle() const { return newStyle_; }
    // Ends the editor: its value resolves to nothing at once, Qt deletes it later (it may be running).
    void Retire();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Detach();
    static void FitToText(QPlainTextEdit* edit);
    void Finish(int key);

    int64_t id_;
    int64_t graphId_; // the graph may go first: its widget owns the editor
    // A plain widget pointer: the guard is read while the box is being destroyed as a child widget.
    QPointer<QWidget> edit_;
    std::string callback_;
    AvalT* window_;
    std::string endChars_;
    bool newStyle_;
};
