/*
 * Handles an arrow key on an auto-exclusive button by building the list of buttons it can reach
 * and focusing a neighbour. That list holds the button's parent's direct children that are
 * auto-exclusive, enabled, visible within the parent and focusable, plus the button itself, all
 * ordered by position on screen. Left and Up step back one place in this order; Right and Down
 * step forward.
 */
#include "console/windows/common/buttonfocus.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>

bool moveFocusWithoutClick(QAbstractButton &button, QKeyEvent &event) {
    const int key = event.key();
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    QWidget *row = button.parentWidget();
    if ((!back && !forward) || !button.autoExclusive() || !row)
        return false;

    // The unchecked buttons of an exclusive row take no Tab focus (Tab goes to the checked
    // one), but they take the focus.
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b :
         row->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The button itself is always kept, so indexOf below finds it even if it fails a test.
        if (b == &button || (b->autoExclusive() && b->isEnabled() && b->isVisibleTo(row) &&
                             b->focusPolicy() != Qt::NoFocus))
            buttons.append(b);
    }
    // The sort goes by x, then by y, so (0,0), (80,0) and (0,30) order as (0,0), (0,30), (80,0).
    // Being stable, it keeps child order for buttons at the same spot.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const QAbstractButton *a, const QAbstractButton *b) {
                         const QPoint pa = a->pos();
                         const QPoint pb = b->pos();
                         return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
                     });
    const qsizetype at = buttons.indexOf(&button) + (back ? -1 : 1);
    if (at < 0 || at >= buttons.size()) {
        // At either end of the row, the event is ignored so it goes on to the parent widgets. The
        // function still returns true, so the caller does not hand the key to Qt's clicking
        // navigation.
        event.ignore();
        return true;
    }
    buttons[at]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    event.accept();
    return true;
}
