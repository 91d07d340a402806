/*
 * Emits itemDropped after the base class has handled the drop.
 */
#include "dialogs/plot/TraceListWidget.h"

void TraceListWidget::dropEvent(QDropEvent* event) {
    QListWidget::dropEvent(event);
    emit itemDropped();
}
