// A one-shot timer; deleting it before it fires cancels the call.
#include "model/PVtimerC.h"

#include <QTimer>

PVtimerC::PVtimerC(CallbackT callback, int delayMs) : timer_(new QTimer(this)), callback_(callback) {
    connect(timer_, &QTimer::timeout, this, &PVtimerC::TimerTimeOutSlot);
    timer_->setSingleShot(true);
    timer_->setInterval(delayMs);
    timer_->start();
}

PVtimerC::~PVtimerC() {
    disconnect(timer_, &QTimer::timeout, this, &PVtimerC::TimerTimeOutSlot);
    timer_->stop();
    delete timer_;
}

void PVtimerC::TimerTimeOutSlot() {
    if (callback_) callback_(this);
}
