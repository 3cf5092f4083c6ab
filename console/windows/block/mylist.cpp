/*
 * The panel's drop-down list. A user pick paints the pending palette and sends the item index.
 * showItem applies server items, or parks one in `waiting` while the popup is open. A filter on
 * the popup window then schedules showWaiting for when it hides.
 */
#include "console/windows/block/mylist.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

MyList::MyList(QWidget *parent)
    : QComboBox(parent) {
    // Strong focus, not wheel focus: turning the wheel over an unfocused list does not focus it,
    // so wheelEvent passes the turn on to the parent.
    setFocusPolicy(Qt::StrongFocus);
    // activated fires only on user picks, not on setCurrentIndex, so server items shown through
    // showItem send nothing.
    connect(this, &QComboBox::activated, this, &MyList::slot_List);
    // However the list closes (a pick, Escape, a click elsewhere), its window hides.
    view()->window()->installEventFilter(this);
}

void MyList::restoreNormalPalette() {
    setPalette(normalPalette);
}

void MyList::showItem(int index) {
    if (isOpen()) {
        waiting = index;
        return;
    }
    waiting.reset();
    setCurrentIndex(index);
}

bool MyList::isOpen() const {
    return view()->isVisible();
}

void MyList::showWaiting() {
    if (!waiting || isOpen())
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(*waiting);
    waiting.reset();
}

bool MyList::eventFilter(QObject *watched, QEvent *event) {
    // A pick is reported right after the list hides; it comes first and drops the waiting item.
    if (event->type() == QEvent::Hide && waiting)
        QTimer::singleShot(0, this, &MyList::showWaiting);
    return QComboBox::eventFilter(watched, event);
}

void MyList::slot_List(int ind) {
    waiting.reset();
    pendingPalette = palette();
    pendingPalette.setColor(QPalette::Button, Qt::gray);
    pendingPalette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(pendingPalette);
    // Item indices stay below MAX_CONTROL_ITEMS, so the mask keeps them intact: index 5 is sent as
    // 5.
    target.send(int16_t(ind & 0xFF));
}

void MyList::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Keys with other modifiers go to QComboBox's own handling.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            showPopup();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void MyList::wheelEvent(QWheelEvent *event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
