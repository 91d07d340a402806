// A short hint in a small frameless window at the top of the main window's working area, which hides
// itself after a few seconds and hands the keyboard back to the main window at once.
#pragma once

#include <QObject>
#include <QString>

class QDialog;
class QLabel;
class QTimer;

class PVfadingMessageBoxC : public QObject {
    Q_OBJECT
public:
    explicit PVfadingMessageBoxC(QObject* parent = nullptr);
    ~PVfadingMessageBoxC() override;

    void SetTitle(const QString& title);
    void SetText(const QString& text);
    // Used by the next start of the timer.
    void SetDisplaySeconds(int seconds);
    bool IsVisible() const;
    // (Re)starts the single-shot timer that hides the box.
    void StartTimer();
    // Shows the box, starts its timer and, over a main window, puts it at the top of the central widget.
    void Show();
    // Hides a visible box and stops its timer; a hidden box is left alone.
    void Hide();

    // The window itself, for tests and screenshots.
    QDialog* Window() const { return box; }
    QTimer* Timer() const { return timer; }

private:
    QDialog* box;
    QLabel* label;
    QTimer* timer;
    int displaySeconds = 5;
};

// The program-wide hint, created on first use and kept for the whole run. A request while it is visible
// only restarts its time (title and text stay); otherwise it shows title and text for 5 seconds.
void pvs_show_fading_message(const QString& title, const QString& text);
// Hides the hint; before the first show nothing is created.
void pvs_hide_fading_message();
// The program-wide hint, or null before the first show.
PVfadingMessageBoxC* pvs_fading_message_box();
