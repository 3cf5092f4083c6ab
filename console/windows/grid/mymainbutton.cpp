/*
 * Draws a push button that can lie horizontally or vertically and be mirrored. It rotates the
 * painter and draws a style option that initMainButtonStyleOption builds with a transposed rect
 * for vertical buttons, so the style always draws the button as if it were horizontal. Clicks go
 * to the `selected` callable and arrow keys to `neighbour`, each only when it is set; without
 * `neighbour`, arrows fall through to QPushButton.
 */
#include "console/windows/grid/mymainbutton.h"

#include "console/windows/common/focusframestyle.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionButton>

namespace {

// Past the six-pixel frame of a pane's selection, so the focus shows on a selected slot too.
constexpr int FOCUS_FRAME_INSET = 7;

} // namespace

MyMainButton::MyMainButton(QWidget *parent)
    : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &MyMainButton::slot_Group_MainBtns);
}

void MyMainButton::setOrientation(Qt::Orientation value) {
    m_orientation = value;
    // A horizontal button keeps a fixed height and may widen; a vertical one keeps a fixed width
    // and may grow taller.
    if (value == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    else if (value == Qt::Vertical)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSize MyMainButton::sizeHint() const {
    const QSize hint = QPushButton::sizeHint();
    // The base hint is measured for horizontal text, so a vertical button swaps it to match its
    // rotated drawing.
    return m_orientation == Qt::Vertical ? hint.transposed() : hint;
}

void MyMainButton::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (neighbour) {
            // The arrow is accepted even when no neighbour is returned, so QPushButton never acts
            // on it.
            if (MyMainButton *next = neighbour(this, event->key()))
                next->setFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

void MyMainButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_orientation == Qt::Horizontal && m_mirrored) {
        // After this rotation and translation, a point (x, y) lands at (width - x, height - y).
        painter.rotate(180);
        painter.translate(-width(), -height());
    } else if (m_orientation == Qt::Vertical && !m_mirrored) {
        painter.rotate(90);
        // Here (x, y) of the transposed rect lands at (width - y, x), so the content reads top to
        // bottom.
        painter.translate(0, -width());
    } else if (m_orientation == Qt::Vertical && m_mirrored) {
        painter.rotate(-90);
        // Here (x, y) lands at (y, height - x), so the content reads bottom to top.
        painter.translate(-height(), 0);
    }
    QStyleOptionButton option = initMainButtonStyleOption(this);
    const bool focused = option.state & QStyle::State_HasFocus;
    // The focus is framed inside the pane's selection frame, which lies over the edges.
    option.state &= ~QStyle::State_HasFocus;
    // The button is drawn without its focus state; the frame is then drawn inset.
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    if (focused) {
        const int inset = FOCUS_FRAME_INSET;
        drawFocusFrame(painter, option.rect.adjusted(inset, inset, -inset, -inset), palette());
    }
}

void MyMainButton::resizeEvent(QResizeEvent *event) {
    // The icon fills the widget less 2 and 4 pixels, so a 100×40 button gets a 98×36 icon.
    setIconSize(QSize(event->size().width() - 2, event->size().height() - 4));
}

void MyMainButton::slot_Group_MainBtns() {
    // A click reaches nothing when no `selected` callable is set.
    if (selected)
        selected(this);
}

QStyleOptionButton initMainButtonStyleOption(const MyMainButton *button) {
    QStyleOptionButton option;
    option.initFrom(button);
    // The rect is swapped to match the painter's rotation in paintEvent.
    if (button->orientation() == Qt::Vertical)
        option.rect.setSize(option.rect.size().transposed());
    option.features = QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->menu())
        option.features |= QStyleOptionButton::HasMenu;
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    // The button shows sunken while pressed or while its menu is open.
    if (button->isDown() || (button->menu() && button->menu()->isVisible()))
        option.state |= QStyle::State_Sunken;
    if (button->isChecked())
        option.state |= QStyle::State_On;
    // It shows raised only when it is neither flat nor pressed.
    if (!button->isFlat() && !button->isDown())
        option.state |= QStyle::State_Raised;
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}
