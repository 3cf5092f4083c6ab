/*
 * Reports the pane's closing to its owner before the window hides.
 */
#include "console/windows/panes/mytabwidget.h"

#include <QCloseEvent>

void MyTabWidget::closeEvent(QCloseEvent *event) {
    if (paneClosed)
        paneClosed(this);
    QTabWidget::closeEvent(event);
}
