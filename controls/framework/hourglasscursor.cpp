/*
 * Shows the wait cursor for the object's lifetime; each object pushes one override and pops it.
 */
#include "controls/framework/hourglasscursor.h"

#include <QCursor>
#include <QGuiApplication>

HourglassCursor::HourglassCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor() {
    QGuiApplication::restoreOverrideCursor();
}
