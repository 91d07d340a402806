// A one-shot timer that calls a plain function on the UI thread after a delay.
#pragma once

#include <QObject>

class QTimer;

class PVtimerC : public QObject {
    Q_OBJECT
public:
    using CallbackT = void (*)(PVtimerC*);

    PVtimerC(CallbackT callback, int delayMs);
    ~PVtimerC() override;

public slots:
    void TimerTimeOutSlot();

private:
    QTimer* timer_;
    CallbackT callback_;
};
