/*
 * Implements a QLayout that keeps each added item with its side in `list` and places the items in
 * two passes over that list. The first pass puts north and south items across the full width. The
 * second puts west and east items in the height left between those bands. The last centre item
 * then gets the remaining middle. `add` is the one way in: the generic `addItem` and `addWidget`
 * both route through it, and each addition calls `invalidate` so Qt lays the items out again. The
 * layout owns the wrappers it holds and deletes each one in its destructor.
 */
#include "console/windows/common/borderlayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

BorderLayout::BorderLayout(QWidget *parent, int margin, int spacing)
    : QLayout(parent) {
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(spacing);
}

// This constructor takes no parent and sets no margins, so the margins stay whatever QLayout
// starts with.
BorderLayout::BorderLayout(int spacing) {
    setSpacing(spacing);
}

BorderLayout::~BorderLayout() {
    // takeAt(0) removes the first wrapper each time, so the loop ends when the list is empty and
    // takeAt returns nullptr.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void BorderLayout::add(QLayoutItem *item, Position position) {
    list.append(ItemWrapper{item, position});
    // Dropping the cached sizes makes Qt ask for sizeHint again and call setGeometry anew.
    invalidate();
}

void BorderLayout::addItem(QLayoutItem *item) {
    // Qt's generic entry point carries no side, so items added through it go West.
    add(item, West);
}

void BorderLayout::addWidget(QWidget *widget, Position position) {
    // Reparents the widget when the layout already sits on one, as every Qt layout does.
    addChildWidget(widget);
    // The layout owns the QWidgetItem and deletes it in the destructor; deleting that wrapper
    // leaves the widget itself alive.
    add(new QWidgetItem(widget), position);
}

int BorderLayout::count() const {
    return static_cast<int>(list.size());
}

QLayoutItem *BorderLayout::itemAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return list.at(index).item;
}

QLayoutItem *BorderLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // The wrapper leaves the list and the caller takes ownership of the item.
    return list.takeAt(index).item;
}

Qt::Orientations BorderLayout::expandingDirections() const {
    // Claiming both directions lets the layout take all the space its parent offers.
    return Qt::Horizontal | Qt::Vertical;
}

bool BorderLayout::hasHeightForWidth() const {
    return false;
}

QSize BorderLayout::minimumSize() const {
    return calculateSize(MinimumSize);
}

QSize BorderLayout::sizeHint() const {
    return calculateSize(SizeHint);
}

void BorderLayout::setGeometry(const QRect &rect) {
    // The base call stores rect, so geometry() reports it even when the list is empty.
    QLayout::setGeometry(rect);
    if (list.isEmpty())
        return;

    // An unset spacing (-1, no style to ask) places items edge to edge.
    const int space = std::max(0, spacing());

    // Each band total includes one spacing after every item, so the next item and the middle band
    // start one spacing further in.
    int northHeight = 0;
    int southHeight = 0;
    const ItemWrapper *center = nullptr;
    for (const ItemWrapper &wrapper : list) {
        QLayoutItem *item = wrapper.item;
        switch (wrapper.position) {
        case North:
            // For example, two north items with hint heights 20 and 30 and spacing 4 land at y and
            // y + 24, and northHeight ends at 58.
            item->setGeometry(
                QRect(rect.x(), rect.y() + northHeight, rect.width(), item->sizeHint().height()));
            northHeight += item->geometry().height() + space;
            break;
        case South:
            // Sized first, so the band grows by the height the item really takes.
            item->setGeometry(
                QRect(item->geometry().topLeft(), QSize(rect.width(), item->sizeHint().height())));
            southHeight += item->geometry().height() + space;
            // Take rect y 0, height 100, spacing 4 and a south item 20 high: southHeight is 24 and
            // the item's top is 100 - 24 + 4 = 80, filling rows 80 to 99. A next south item 10
            // high makes southHeight 38 and its top 66, so the items stack upwards with a 4-pixel
            // gap.
            item->setGeometry(QRect(rect.x(), rect.y() + rect.height() - southHeight + space,
                                    item->geometry().width(), item->geometry().height()));
            break;
        case Center:
            // A later centre item replaces an earlier one here, so only the last in the list is
            // placed below.
            center = &wrapper;
            break;
        case West:
        case East:
            break;
        }
    }

    // The middle band sits between the two bands' trailing spacings and is clamped to 0 when north
    // and south items overfill the rect.
    const int centerHeight = std::max(0, rect.height() - northHeight - southHeight);
    const int top = rect.y() + northHeight;

    int westWidth = 0;
    int eastWidth = 0;
    for (const ItemWrapper &wrapper : list) {
        QLayoutItem *item = wrapper.item;
        switch (wrapper.position) {
        case West:
            item->setGeometry(
                QRect(rect.x() + westWidth, top, item->sizeHint().width(), centerHeight));
            westWidth += item->geometry().width() + space;
            break;
        case East:
            item->setGeometry(
                QRect(item->geometry().topLeft(), QSize(item->sizeHint().width(), centerHeight)));
            eastWidth += item->geometry().width() + space;
            // East items mirror the south arithmetic: with width 200, spacing 4 and an east item
            // 40 wide, eastWidth is 44 and the item's left is 200 - 44 + 4 = 160.
            item->setGeometry(QRect(rect.x() + rect.width() - eastWidth + space, top,
                                    item->geometry().width(), item->geometry().height()));
            break;
        case North:
        case South:
        case Center:
            break;
        }
    }

    // Continuing that example with a west item 50 wide: westWidth is 54, so the centre starts at
    // 54 and is 200 - 44 - 54 = 102 wide. It spans 54 to 155 and leaves a 4-pixel gap before the
    // east item at 160.
    if (center)
        center->item->setGeometry(QRect(rect.x() + westWidth, top,
                                        std::max(0, rect.width() - eastWidth - westWidth),
                                        centerHeight));
}

// Heights of north, south and centre items and widths of west, east and centre items, summed
// onto an invalid (-1, -1) start: an empty layout reports (-1, -1).
QSize BorderLayout::calculateSize(SizeType sizeType) const {
    QSize total(-1, -1);
    for (const ItemWrapper &wrapper : list) {
        const QSize itemSize =
            sizeType == MinimumSize ? wrapper.item->minimumSize() : wrapper.item->sizeHint();
        if (wrapper.position == North || wrapper.position == South || wrapper.position == Center)
            total.rheight() += itemSize.height();
        if (wrapper.position == West || wrapper.position == East || wrapper.position == Center)
            total.rwidth() += itemSize.width();
    }
    return total;
}
