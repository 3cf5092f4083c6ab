/*
 * Provides placement arithmetic for windows: it shifts a frame into an area, sizes a dialog to the
 * room it has, and picks a spot beside a rectangle.
 */
#include "console/windows/common/windowplacement.h"

#include <algorithm>
#include <array>

namespace {

// `at` moved so that [at, at + length) lies in [first, end), or at `first` when it is longer.
int inside(int at, int length, int first, int end) {
    // For example, at 900 with length 200 in [0, 1000) moves to 800, and length 1200 moves to 0.
    return std::max(first, std::min(at, end - length));
}

} // namespace

QRect moveInside(QRect frame, const QRect &available) {
    // QRect's right and bottom are inclusive, so one past them is the exclusive end.
    frame.moveTo(inside(frame.left(), frame.width(), available.left(), available.right() + 1),
                 inside(frame.top(), frame.height(), available.top(), available.bottom() + 1));
    return frame;
}

QSize fittedDialogSize(const QSize &defined, const QSize &frameExtra, const QRect &available,
                       int scrollBar) {
    // The room is never below 1×1, even when the frame alone exceeds the area.
    const QSize room = (available.size() - frameExtra).expandedTo(QSize(1, 1));
    QSize size = defined.boundedTo(room);
    // Take defined 400×900, frameExtra 0×30, an 1000×800 area and a 16-pixel scroll bar. The room
    // is 1000×770, the height is cut to 770, and the width grows to min(416, 1000) = 416.
    if (size.height() < defined.height())
        size.setWidth(std::min(defined.width() + scrollBar, room.width()));
    if (size.width() < defined.width())
        size.setHeight(std::min(defined.height() + scrollBar, room.height()));
    return size;
}

QPoint besideRect(const QSize &box, const QRect &keep, const QRect &available) {
    const std::array<QPoint, 4> places{
        QPoint(keep.left() - box.width(), keep.top()), QPoint(keep.right() + 1, keep.top()),
        QPoint(keep.left(), keep.top() - box.height()), QPoint(keep.left(), keep.bottom() + 1)};
    for (const QPoint &at : places)
        if (available.contains(QRect(at, box)))
            return at;
    // If none of the four places fits, the left place is shifted into the area.
    return moveInside(QRect(places[0], box), available).topLeft();
}
