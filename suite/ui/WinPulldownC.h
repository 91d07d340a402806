// A labelled pull-down on a window's pull-down bar (a tool bar above the drawing): its entries, the one
// shown, and the script function called with (value, window, entry) when the user picks an entry.
#pragma once

#include "zsl/Aval.h"

#include <QObject>
#include <QStringList>
#include <string>

class QComboBox;
class WinInstC;

class WinPulldownC : public QObject {
    Q_OBJECT
public:
    // The window's pull-down of that name, or null.
    static WinPulldownC* Find(WinInstC* window, const QString& name);
    // The pull-down of that name, made with the label on first use.
    static WinPulldownC* Make(WinInstC* window, const QString& name, const QString& label);
    ~WinPulldownC() override;

    // Replaces the entries; the entry equal to current is shown (none when there is no such entry). An
    // empty list leaves the pull-down disabled.
    void SetEntries(const QStringList& entries, const QString& current);
    void SetCallback(const std::string& callback, const AvalT* value);
    QStringList Entries() const;
    QString Current() const;
    QComboBox* Combo() const { return combo_; }

private:
    WinPulldownC(WinInstC* window, QComboBox* combo);
    void Picked(int index);

    WinInstC* window_;
    QComboBox* combo_;
    std::string callback_;
    AvalT* value_ = nullptr;
};
