/*
 * Emits clicked when a left-button release lands inside the label, then passes the event on to
 * QLabel.
 */
#include "ui/ClickableLabel.h"

#include <QMouseEvent>

namespace tev {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace tev
