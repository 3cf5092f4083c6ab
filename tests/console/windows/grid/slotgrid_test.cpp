/*
 * Tests SlotGrid, the panel of rack rows whose slot buttons are MyMainButtons, and the turned
 * painting of MyMainButton itself. The button tests paint or measure single buttons in each
 * orientation. Most grid tests share one grid, reaching it through rack rows, the pane rows in
 * paneRows and the selection strips, and they use different racks. Alarm state goes through
 * setSlotButtonAlarm, showSlotAlarm and setSlotAlarmLed into a slot's face and indicators.
 * refreshPaneHeader copies these into a pane row, and resetAlarmIndicators clears both.
 */
#include "console/windows/grid/slotgrid.h"

#include "console/windows/common/consolecolours.h"
#include "console/windows/grid/mymainbutton.h"
#include "tests/console/windows/windowtesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <cmath>
#include <vector>

namespace {

// A face is read as the Button role of the widget's palette, the role every face check below
// compares.
QColor face(const QWidget *w) {
    return w->palette().color(QPalette::Button);
}

// An icon whose left half is red and right half blue, to see how a button turns its face.
QIcon halvesIcon() {
    // 16 × 16 pixels: the left 8 columns are red and the right 8 are blue.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, 8, 16, Qt::red);
    return QIcon(pixmap);
}

// The mean position of the pixels of exactly `colour`.
QPointF centreOf(const QImage &image, const QColor &colour) {
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) {
                sum += QPointF(x, y);
                ++count;
            }
    // Returns (-1, -1) when no pixel has the colour, which the callers' ASSERT_GE on x turns into
    // a failure.
    return count ? sum / count : QPointF(-1, -1);
}

struct TurnCase {
    const char *name;
    Qt::Orientation orientation;
    bool mirrored;
    QSize size;
    // A unit vector, so the dot products below measure pixels along and across it.
    QPointF redToBlue; // the direction from the icon's left half to its right half
};

TEST(MyMainButton, PaintsItsFaceTurnedByOrientationAndMirroring) {
    const std::vector<TurnCase> cases{
        {"horizontal", Qt::Horizontal, false, {96, 40}, {1, 0}},
        {"horizontal mirrored", Qt::Horizontal, true, {96, 40}, {-1, 0}},
        {"vertical, reading top to bottom", Qt::Vertical, false, {40, 96}, {0, 1}},
        {"vertical mirrored, reading bottom to top", Qt::Vertical, true, {40, 96}, {0, -1}},
    };
    for (const TurnCase &c : cases) {
        SCOPED_TRACE(c.name);
        MyMainButton button;
        button.setOrientation(c.orientation);
        button.setMirrored(c.mirrored);
        button.setIcon(halvesIcon());
        button.setFixedSize(c.size);
        // grab paints the button into a pixmap without showing it on screen.
        const QImage image = button.grab().toImage();
        const QPointF red = centreOf(image, Qt::red);
        const QPointF blue = centreOf(image, Qt::blue);
        ASSERT_GE(red.x(), 0);
        ASSERT_GE(blue.x(), 0);
        const QPointF step = blue - red;
        // From red to blue the step must run more than 4 pixels along the expected direction and
        // under 1 pixel across it, so the halves are turned as a whole. For example, "horizontal
        // mirrored" expects blue to the left of red.
        EXPECT_GT(step.x() * c.redToBlue.x() + step.y() * c.redToBlue.y(), 4.0);
        EXPECT_LT(std::abs(step.x() * c.redToBlue.y()) + std::abs(step.y() * c.redToBlue.x()), 1.0);
    }
}

TEST(MyMainButton, AVerticalButtonHintsThePushButtonsSizeTurned) {
    QFont font;
    font.setPixelSize(9);
    QPushButton plain(QStringLiteral("127.0.10.1"));
    plain.setFont(font);
    MyMainButton rack;
    rack.setText(QStringLiteral("127.0.10.1"));
    rack.setFont(font);
    rack.setOrientation(Qt::Vertical);
    rack.setMirrored(true);
    // A vertical button hints the plain push button's size with width and height swapped, and its
    // policy is Fixed on the short side and Minimum along the text.
    EXPECT_EQ(rack.sizeHint(), plain.sizeHint().transposed());
    EXPECT_EQ(rack.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(rack.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    rack.setOrientation(Qt::Horizontal);
    EXPECT_EQ(rack.sizeHint(), plain.sizeHint());
    EXPECT_EQ(rack.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(rack.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(MyMainButton, ResizingSetsTheIconSizeInsideTheFace) {
    MyMainButton button;
    button.setFixedSize(96, 123);
    // Showing the button delivers the resize that sets its icon size.
    button.show();
    // At 96 × 123 the icon gets 94 × 119: 2 pixels less in width and 4 less in height.
    EXPECT_EQ(button.iconSize(), QSize(94, 119));
}

TEST(MyMainButton, TheStyleOptionCarriesTheButtonsStateAndTurnedRectangle) {
    struct Case {
        const char *name;
        bool flat;
        bool isDefault;
        bool checked;
        bool down;
        QStyleOptionButton::ButtonFeatures features;
        QStyle::State present;
        QStyle::State absent;
    };
    const std::vector<Case> cases{
        {"plain", false, false, false, false, QStyleOptionButton::None, QStyle::State_Raised,
         QStyle::State_Sunken | QStyle::State_On},
        {"flat", true, false, false, false, QStyleOptionButton::Flat, {}, QStyle::State_Raised},
        {"default",
         false,
         true,
         false,
         false,
         QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton,
         QStyle::State_Raised,
         {}},
        {"checked",
         false,
         false,
         true,
         false,
         QStyleOptionButton::None,
         QStyle::State_On | QStyle::State_Raised,
         {}},
        {"down", false, false, false, true, QStyleOptionButton::None, QStyle::State_Sunken,
         QStyle::State_Raised},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyMainButton button;
        button.setText(QStringLiteral("RACK"));
        button.setOrientation(Qt::Vertical);
        // The button is 22 wide and 123 high, and the option's rectangle is expected at the origin
        // as 123 × 22, laid out as if the button were horizontal.
        button.setGeometry(3, 4, 22, 123);
        button.setFlat(c.flat);
        button.setDefault(c.isDefault);
        // setChecked only takes effect on a checkable button, so both calls follow the case's
        // flag.
        button.setCheckable(c.checked);
        button.setChecked(c.checked);
        button.setDown(c.down);
        const QStyleOptionButton option = initMainButtonStyleOption(&button);
        // A default button carries both DefaultButton and AutoDefaultButton, while flat and down
        // buttons lose State_Raised.
        EXPECT_EQ(option.features, c.features);
        EXPECT_EQ(option.state & c.present, c.present);
        EXPECT_EQ(option.state & c.absent, QStyle::State{});
        EXPECT_EQ(option.rect, QRect(0, 0, 123, 22));
        EXPECT_EQ(option.text, "RACK");
    }
}

// One grid for the program: its rows have no parent until a rack is reported.
SlotGrid &grid() {
    // Built on first use and never deleted, so each test that calls grid() sees what the earlier
    // ones left.
    static auto *const shared = new SlotGrid;
    return *shared;
}

TEST(SlotGrid, AnEmptiedSlotTakesTheRackButtonsFaceIsDisabledAndShowsNoAlarm) {
    SlotGrid &g = grid();
    g.rackButton(4)->setPalette(QPalette(QColor(10, 20, 30)));
    g.setSlotModule(4, 2, QString(), QStringLiteral("AMP"));
    g.slotButton(4, 2)->setIcon(halvesIcon());
    // The module pulled while its alarm was raised: the alarm goes with it, or the tree would
    // show the empty slot and its rack red until the next alarm reset.
    g.setSlotButtonAlarm(4, 2, true);
    // The module label of slot 2 sits in column 3, the slot plus one.
    ASSERT_EQ(g.moduleLabel(g.rackRow(4), 3)->text(), "AMP");

    // Emptying the slot undoes each step above: the face comes from the rack button's palette, and
    // the icon, label, enabled state and alarm mark are all cleared.
    g.emptySlotButton(4, 2);
    EXPECT_EQ(face(g.slotButton(4, 2)), QColor(10, 20, 30));
    EXPECT_TRUE(g.slotButton(4, 2)->icon().isNull());
    EXPECT_TRUE(g.moduleLabel(g.rackRow(4), 3)->text().isEmpty());
    EXPECT_FALSE(g.slotButton(4, 2)->isEnabled());
    EXPECT_EQ(g.slotButton(4, 2)->alarmMark, -1);
}

TEST(SlotGrid, AnAlarmColoursTheSlotButtonAndMarksIt) {
    SlotGrid &g = grid();
    g.setSlotButtonAlarm(5, 7, true);
    EXPECT_EQ(face(g.slotButton(5, 7)), alarmColor);
    // alarmMark is 1 while the alarm is raised and -1 once it is cleared.
    EXPECT_EQ(g.slotButton(5, 7)->alarmMark, 1);
    g.setSlotButtonAlarm(5, 7, false);
    EXPECT_EQ(face(g.slotButton(5, 7)), normalColor);
    EXPECT_EQ(g.slotButton(5, 7)->alarmMark, -1);
}

TEST(SlotGrid, APaneHeaderCopiesTheSlotsFaceLabelAndShownAlarms) {
    SlotGrid &g = grid();
    const int r = 6;
    const int s = 3;
    g.slotButton(r, s)->setIcon(halvesIcon());
    g.setSlotModule(r, s, QString(), QStringLiteral("PSU"));
    g.setSlotButtonAlarm(r, s, true);
    for (int a = 0; a < ALARMS_PER_SLOT; ++a)
        g.showSlotAlarm(r, s, a, QStringLiteral("Alarm %1").arg(a));
    g.setSlotAlarmLed(r, s, 0, LedColour::Red);
    g.setSlotAlarmLed(r, s, 1, LedColour::Green);

    // The arguments are pane 2, rack r, slot s and 2 alarms to show. Pane 2 fills paneRows[1],
    // whose module column is 1.
    g.refreshPaneHeader(2, r, s, 2);
    const MyMainButton *header = g.paneHeader(2);
    SlotRow &row = g.paneRows[1];
    // An equal cacheKey shows that the header holds the slot button's own icon data.
    EXPECT_EQ(header->icon().cacheKey(), g.slotButton(r, s)->icon().cacheKey());
    EXPECT_EQ(face(header), alarmColor);
    EXPECT_EQ(g.moduleLabel(row, 1)->text(), "PSU");
    EXPECT_EQ(g.alarmLed(row, 1, 0)->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(g.alarmLed(row, 1, 1)->palette().color(QPalette::Base), QColor(Qt::green));
    EXPECT_EQ(g.alarmLabel(row, 1, 1)->text(), "Alarm 1");
    for (int a = 0; a < ALARMS_PER_SLOT; ++a) {
        SCOPED_TRACE(a);
        // Only the first 2 of the ALARMS_PER_SLOT indicators show, as the last refresh argument
        // asked.
        EXPECT_EQ(g.alarmLed(row, 1, a)->isHidden(), a >= 2);
        EXPECT_EQ(g.alarmLabel(row, 1, a)->isHidden(), a >= 2);
    }

    g.resetAlarmIndicators();
    EXPECT_EQ(face(g.slotButton(r, s)), normalColor);
    EXPECT_EQ(g.slotButton(r, s)->alarmMark, -1);
    // The reset reaches both the rack's row, at column s + 1 = 4, and the pane row, at column 1.
    for (SlotRow *reset : {&g.rackRow(r), &row}) {
        const int column = reset == &row ? 1 : s + 1;
        for (int a = 0; a < ALARMS_PER_SLOT; ++a) {
            EXPECT_TRUE(g.alarmLed(*reset, column, a)->isHidden());
            EXPECT_EQ(g.alarmLed(*reset, column, a)->palette().color(QPalette::Base),
                      QColor(Qt::gray));
            EXPECT_TRUE(g.alarmLabel(*reset, column, a)->text().isEmpty());
        }
    }
}

TEST(SlotGrid, PaneRowCallsOutsideTheirRangesChangeNothing) {
    SlotGrid &g = grid();
    // The test starts and ends with cleared indicators, so the shared grid keeps none of its
    // changes.
    g.resetAlarmIndicators();
    // Each call below misses its range on one argument: rack MAX_RACK_NUMBER, slot SLOTS_PER_RACK,
    // pane 0 or 3, -1 for rack and slot, and alarm index ALARMS_PER_SLOT or -1.
    g.refreshPaneHeader(2, MAX_RACK_NUMBER, 0, 1);
    g.refreshPaneHeader(1, 0, SLOTS_PER_RACK, 1);
    g.refreshPaneHeader(0, 0, 0, 1);
    g.refreshPaneHeader(3, -1, -1, 1);
    g.setPaneHeaderAlarm(0, true);
    g.setPaneHeaderAlarm(3, true);
    g.setPaneAlarmLed(1, ALARMS_PER_SLOT, LedColour::Red);
    g.setPaneAlarmLed(1, -1, LedColour::Red);
    g.setPaneAlarmLed(3, 0, LedColour::Red);
    // After these calls each pane row must still have a normal face and hidden gray indicators.
    for (int pane = 1; pane <= PANES; ++pane) {
        SCOPED_TRACE(pane);
        EXPECT_EQ(face(g.paneHeader(pane)), normalColor);
        for (int a = 0; a < ALARMS_PER_SLOT; ++a) {
            EXPECT_TRUE(g.alarmLed(g.paneRows[pane - 1], 1, a)->isHidden());
            EXPECT_EQ(g.alarmLed(g.paneRows[pane - 1], 1, a)->palette().color(QPalette::Base),
                      QColor(Qt::gray));
        }
    }

    // The last rack and slot are in range; more alarms than a slot holds show all six.
    g.refreshPaneHeader(2, MAX_RACK_NUMBER - 1, SLOTS_PER_RACK - 1, ALARMS_PER_SLOT + 3);
    for (int a = 0; a < ALARMS_PER_SLOT; ++a)
        EXPECT_FALSE(g.alarmLed(g.paneRows[1], 1, a)->isHidden());
    g.setPaneHeaderAlarm(2, true);
    EXPECT_EQ(face(g.paneHeader(2)), alarmColor);
    g.setPaneAlarmLed(1, ALARMS_PER_SLOT - 1, LedColour::Red);
    // setPaneAlarmLed(1, …) changes paneRows[0], because pane numbers count from 1.
    EXPECT_EQ(g.alarmLed(g.paneRows[0], 1, ALARMS_PER_SLOT - 1)->palette().color(QPalette::Base),
              QColor(Qt::red));
    g.resetAlarmIndicators();
}

TEST(SlotGrid, ASelectionFrameMovesOntoTheChosenSlotAndItsNumberTakesThePaneColour) {
    SlotGrid &g = grid();
    // The arguments are pane 2, rack 8 and slot 9.
    g.placeSelectionFrame(2, 8, 9);
    EXPECT_TRUE(g.frameSitsOn(2, g.slotButton(8, 9)));
    EXPECT_FALSE(g.frameSitsOn(1, g.slotButton(8, 9)));
    // selectionStrips[1] holds pane 2's strips; placing the frame makes them children of the slot
    // button and shows them.
    for (const QLineEdit *strip : g.selectionStrips[1]) {
        EXPECT_EQ(strip->parentWidget(), g.slotButton(8, 9));
        EXPECT_FALSE(strip->isHidden());
    }
    g.markSlotHeader(2, 8, 9);
    // Pane 2 colours the slot's header button with paneColor2.
    EXPECT_EQ(face(g.headerButton(8, 9)), paneColor2);

    g.hideSelectionFrame(2);
    g.restoreSlotHeader(8, 9);
    for (const QLineEdit *strip : g.selectionStrips[1])
        EXPECT_TRUE(strip->isHidden());
    // restoreSlotHeader gives the header back the rack button's face.
    EXPECT_EQ(face(g.headerButton(8, 9)), face(g.rackButton(8)));
}

// Arrow keys move the focus between the enabled slot buttons as the rows lie on screen (in the
// order the racks were reported, hidden rows and empty slots passed over), scroll the panel to
// show the focused one, and stop at the grid's edges; nothing is pressed.
TEST(SlotGrid, ArrowKeysMoveTheFocusBetweenSlotButtonsAsTheyLie) {
    int pressed = 0;
    // The callback counts presses; arrow keys must leave the count at 0.
    SlotGrid g([&](MyMainButton *) { ++pressed; });
    QScrollArea area;
    area.setWidget(g.gridColumn);
    area.resize(600, 300);
    // Racks are added out of numeric order, and the rows lie in the order 5, 2, 7.
    for (const int rack : {5, 2, 7})
        g.addRackRows(rack, QStringLiteral("10.0.0.%1").arg(rack));
    // The panel is sized for the three racks' rows.
    g.resizeRackPanel(3 * 166);
    g.setRackRowsVisible(2, false);
    g.emptySlotButton(5, 3);
    g.emptySlotButton(7, 0);
    ASSERT_TRUE(showActive(area));
    g.slotButton(5, 2)->setFocus(Qt::TabFocusReason);

    struct Step {
        const char *what;
        int key;
        int repeat;
        int rack;
        int slot;
    };
    // From 5/2, Right skips the empty 5/3 to reach 5/4. Left four times stops at 5/0. Down passes
    // the hidden rack 2 to rack 7, whose slot 0 is empty, so slot 1 is taken. Right twenty times
    // stops at the last slot, 16.
    const std::vector<Step> steps = {
        {"Right passes the empty slot", Qt::Key_Right, 1, 5, 4},
        {"Left back", Qt::Key_Left, 1, 5, 2},
        {"Left to the first slot and past the edge", Qt::Key_Left, 4, 5, 0},
        {"Down passes the hidden row; its column is empty, the nearest is taken", Qt::Key_Down, 1,
         7, 1},
        {"Down past the last row", Qt::Key_Down, 1, 7, 1},
        {"Up", Qt::Key_Up, 1, 5, 1},
        {"Up past the first row", Qt::Key_Up, 1, 5, 1},
        {"Right to the last slot and past the edge", Qt::Key_Right, 20, 5, 16},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < step.repeat; ++i)
            pressKey(*QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), g.slotButton(step.rack, step.slot));
    }
    // Reaching the far right slot scrolled the panel, and the last button lies wholly inside the
    // viewport.
    EXPECT_GT(area.horizontalScrollBar()->value(), 0);
    const MyMainButton *last = g.slotButton(5, 16);
    EXPECT_TRUE(area.viewport()->rect().contains(
        QRect(last->mapTo(area.viewport(), QPoint()), last->size())));
    EXPECT_EQ(pressed, 0);
}

// The focused slot button is framed inside the six-pixel frame of a pane's selection, so the
// focus shows on a selected slot too.
TEST(SlotGrid, TheFocusedSlotButtonIsFramedInsideTheSelectionFrame) {
    SlotGrid g;
    QScrollArea area;
    area.setWidget(g.gridColumn);
    g.addRackRows(0, QStringLiteral("10.0.0.1"));
    g.resizeRackPanel(166);
    ASSERT_TRUE(showActive(area));
    // Pane 1's selection frame goes on rack 0, slot 4.
    g.placeSelectionFrame(1, 0, 4);
    MyMainButton *button = g.slotButton(0, 4);
    // The focus frame is expected in the button's active WindowText colour.
    const QColor frame = button->palette().color(QPalette::Active, QPalette::WindowText);
    // x = 8 lies just inside the six-pixel selection frame, where only the focus frame can paint.
    const QPoint inside(8, button->height() / 2);
    EXPECT_NE(button->grab().toImage().pixelColor(inside), frame);
    button->setFocus(Qt::MouseFocusReason);
    // Once the button has the focus, that pixel takes the frame colour.
    EXPECT_EQ(button->grab().toImage().pixelColor(inside), frame);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Fusion gives every platform the same look, so the pixel checks do not depend on the native
    // style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
