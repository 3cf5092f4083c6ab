/*
 * Tests MonitorPanes, which owns two tab windows (panes 1 and 2) showing a selected rack slot's
 * block panel, alarm table and help page, and also tests firstPanePositions, which chooses where
 * the panes first appear. The Panes fixture fills ConsoleTables with two described modules, writes
 * one help page, and uses a FakeGrid that records the selection marks the panes clear. Tests
 * choose a slot by writing the monitorRack and monitorSlot fields through select, call
 * showMonitorPane, and then inspect windows, pages and the writes collected by takeSent. Tests
 * that drive real keys and clicks first make the pane the active window through showActive.
 */
#include "console/windows/panes/monitorpanes.h"

#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/nullconsoleviews.h"
#include "console/link/srvmsgprocessor.h"
#include "console/windows/alarms/alarmdspin.h"
#include "console/windows/alarms/alarmtable.h"
#include "console/windows/block/blockdlg.h"
#include "console/windows/block/blockpanels.h"
#include "console/windows/panes/helpview.h"
#include "console/windows/panes/mytabwidget.h"
#include "console/windows/panes/paneplacement.h"
#include "tests/console/windows/windowtesting.h"
#include "tools/fakecore/servermessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The grid as the panes see it: the selection marks recorded as text.
class FakeGrid : public NullConsoleViews {
public:
    // Records the pane number so that tests can check which pane's frame was hidden.
    void hideSelectionFrame(int pane) override {
        calls << QStringLiteral("hideSelectionFrame(%1)").arg(pane);
    }
    void restoreSlotHeader(int rack, int slot) override {
        calls << QStringLiteral("restoreSlotHeader(%1,%2)").arg(rack).arg(slot);
    }

    // Kept in call order, so tests check both which marks were cleared and the order they were
    // cleared in.
    QStringList calls;
};

// Rack 1 (index 0) of 127.0.0.5 holds module "AMP" (id 0x1A2B) in slot 3 and "MIXER"
// (id 0xC0DE) in slot 4; neither has register values yet. Only AMP has a help page.
class Panes : public testing::Test {
protected:
    Panes() {
        QDir(helpRoot.path()).mkpath(QStringLiteral("HELP"));
        writeHelp("AMP", "<p>amplifier help</p>");
        // appDir points at the temporary root, which is where the panes' help views find
        // HELP/AMP_H.htm.
        appDir = helpRoot.path();
        // A fixed owner position makes firstPlace predictable.
        owner.move(40, 30);
        // Slots here are 0-based table indices. A selection of rack 1, slot 3 reaches rack 0, slot
        // 2, which is AMP.
        describe(2, "AMP", 0x1A2B, 2);
        describe(3, "MIXER", 0xC0DE, 1);
        // Drops anything sent while the fixture was built, so each test counts only its own
        // writes.
        takeSent();
    }
    ~Panes() override {
        // Cleared before helpRoot, a member, deletes the folder, and takeSent leaves nothing over
        // for the next test.
        appDir.clear();
        takeSent();
    }

    // Writes the module id into rack 0's structure and gives the block three entries, with the
    // rest marked not_defined.
    void describe(int s, const QString &name, uint32_t id, int alarmCount) {
        tables->rack[0].nRackStructureTable[s] = id;
        BlockDescription &block = tables->block(0, s);
        block.name = name;
        block.ipText = QStringLiteral("127.0.0.5");
        block.ip = {127, 0, 0, 5};
        block.entries.fill(QStringLiteral("not_defined"));
        block.entries[0] = QStringLiteral("%Mode,A,B,C");
        block.entries[1] = QStringLiteral("Gain[0.01](-100,100,0)");
        block.entries[2] = QStringLiteral("$Lastnot_defined");
        SlotAlarms &alarms = tables->alarm_table[0][s];
        // The count is held on the first alarm entry only. Each counted alarm gets a name, kind L
        // and register 1.
        alarms[0].alarmCount = alarmCount;
        for (int a = 0; a < alarmCount; ++a) {
            alarms[a].name = QStringLiteral("Level %1").arg(a);
            alarms[a].kind = QStringLiteral("L");
            alarms[a].reg = 1;
        }
    }
    void writeHelp(const QString &name, const QByteArray &page) {
        QFile file(helpRoot.path() + QStringLiteral("/HELP/") + name + QStringLiteral("_H.htm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(page);
    }
    void receiveValues(int s, int16_t gain) {
        BlockDescription &block = tables->block(0, s);
        // Index 1 is the register of the Gain entry, the panel's number field.
        block.values[1] = gain;
        block.valueCount = 3;
        block.valuesState = 1;
        // Tagging the values with the inbound ring's current connection is what lets a pane count
        // them as values of the live connection.
        block.valuesConnection = inboundRing().currentConnection();
    }
    void select(int pane, int rack, int slot) {
        (pane == 1 ? tables->monitorRack1 : tables->monitorRack2) = rack;
        (pane == 1 ? tables->monitorSlot1 : tables->monitorSlot2) = slot;
    }
    // Entries are 0-based table indices, as in describe.
    BlockDlg &panel(int rack, int slot) { return panels.blockDlg(rack, slot); }
    MyTabWidget &window(int pane) { return *monitor.paneWindow(pane); }
    // Where a pane's first showing will put it: the pair beside the owner (pane 1 by (210, 340),
    // pane 2 by (810, 340)), inside the screen. The owner's frame stands for the pane's, unknown
    // before it shows.
    QPoint firstPlace(int pane) {
        // The pane's size plus the owner's decoration (frame size minus client size) gives the
        // pane's expected frame size.
        const QSize frame = window(pane).size() + owner.frameGeometry().size() - owner.size();
        // The empty button list leaves nothing to avoid, and index pane - 1 picks this pane's
        // point of the pair.
        return firstPanePositions({QRect(owner.pos() + QPoint(210, 340), frame),
                                   QRect(owner.pos() + QPoint(810, 340), frame)},
                                  owner.screen()->availableGeometry(), {})[pane - 1];
    }
    QStringList tabTextColours(int pane) {
        QStringList colours;
        QTabBar *tabBar = window(pane).tabBar();
        for (int tab = 0; tab < tabBar->count(); ++tab)
            colours << tabBar->tabTextColor(tab).name();
        return colours;
    }

    // Construction follows declaration order: the tables, alarm table, panels and grid exist
    // before monitor, which refers to them, and monitor is destroyed first.
    QTemporaryDir helpRoot;
    QWidget owner;
    std::unique_ptr<ConsoleTables> tables = ConsoleTables::create();
    // Alarm cell updates of the shared AlarmTable go here and are ignored.
    NullConsoleViews views;
    AlarmTable alarms{*tables, views};
    BlockPanels panels{*tables};
    FakeGrid grid;
    MonitorPanes monitor{*tables, alarms, panels, grid, &owner};
};

TEST_F(Panes, WindowsAreSeparateFixedTabWindowsWithHiddenFrames) {
    for (int pane = 1; pane <= 2; ++pane) {
        SCOPED_TRACE(pane);
        MyTabWidget &w = window(pane);
        EXPECT_TRUE(w.isWindow());
        EXPECT_EQ(w.parentWidget(), &owner);
        EXPECT_FALSE(w.isVisible());
        // The size equals the minimum size, so a pane does not shrink below 580x673.
        EXPECT_EQ(w.size(), QSize(580, 673));
        EXPECT_EQ(w.minimumSize(), QSize(580, 673));
        EXPECT_EQ(w.windowTitle(), "TORVALE v3");
        EXPECT_EQ(w.paneNumber, pane);
        EXPECT_EQ(w.lastPage, 1);
        ASSERT_EQ(w.count(), 4);
        EXPECT_EQ(w.tabText(0), "");
        EXPECT_EQ(w.tabText(1), "MAIN");
        EXPECT_EQ(w.tabText(2), "ALARMS");
        EXPECT_EQ(w.tabText(3), "HELP");
        // Each pane has its own border colour.
        const QString style = pane == 1 ? "QLineEdit { background: rgb(220, 0, 240); }"
                                        : "QLineEdit { background: rgb(255, 100, 0); }";
        // Four 6-pixel strips frame the 580x673 window: top, right, bottom, left. The right strip
        // starts at 580 - 6 = 574 and the bottom strip at 673 - 6 = 667.
        const std::array<QRect, 4> frame{QRect(0, 0, 580, 6), QRect(574, 0, 6, 673),
                                         QRect(0, 667, 580, 6), QRect(0, 0, 6, 673)};
        for (int side = 0; side < 4; ++side) {
            QLineEdit *strip = monitor.paneBorderStrip(pane, side);
            EXPECT_EQ(strip->parentWidget(), &w);
            EXPECT_EQ(strip->geometry(), frame[side]);
            EXPECT_EQ(strip->styleSheet(), style);
            EXPECT_FALSE(strip->isEnabled());
            // The strips stay hidden until the pane is shown.
            EXPECT_TRUE(strip->isHidden());
        }
    }
    // Pane numbers outside 1 and 2 give no window.
    EXPECT_EQ(monitor.paneWindow(0), nullptr);
    EXPECT_EQ(monitor.paneWindow(3), nullptr);
}

// The panes' frames at their first showing, from where they are wanted beside the main
// window, on the screens operators have: side by side wherever the area is wide enough,
// overlapping as little as it allows otherwise, inside the area, and clear of SETTING and LOG
// where there is room elsewhere.
TEST(PanePlacement, PanesGoSideBySideInsideTheScreenAndClearOfSettingAndLog) {
    // The pane's full frame size, decorations included.
    const QSize pane(582, 694);
    // The offsets from the main window's corner, and the two buttons' places in the window.
    const QPoint offsets[2] = {{210, 340}, {810, 340}};
    // SETTING and LOG are each 195x40 and sit 45 pixels above the window's bottom row, at a
    // quarter and at five eighths of its width. For the window restored at (5, 20) with size
    // 1080x698, they span x 275..469 and 680..874, and y 672..711.
    const auto buttonsOf = [](const QRect &window) {
        const int y = window.bottom() - 45;
        return std::vector<QRect>{QRect(window.left() + window.width() / 4, y, 195, 40),
                                  QRect(window.left() + window.width() * 5 / 8, y, 195, 40)};
    };
    struct Case {
        const char *what;
        QRect available;
        QRect window; // the main window's frame
        std::array<QPoint, 2> placed;
    };
    // Worked case for 1600x1000: the buttons' top is 999 - 45 = 954, and 260 + 694 = 954 puts the
    // panes just above them. For 1280x800 the pair moves left until 698 + 582 = 1280. For
    // 1024x768, 442 + 582 = 1024 and the panes overlap by 582 - 442 = 140. In the restored case,
    // 875 is the first column right of LOG, and 1018 + 582 = 1600.
    const std::vector<Case> cases = {
        {"1600x1000, maximised",
         {0, 0, 1600, 1000},
         {0, 0, 1600, 1000},
         {{{210, 260}, {810, 260}}}},
        {"1280x800, maximised: the pair moved left, side by side",
         {0, 0, 1280, 800},
         {0, 0, 1280, 800},
         {{{98, 60}, {698, 60}}}},
        {"1024x768, maximised: at the edges, overlapping 140 pixels",
         {0, 0, 1024, 768},
         {0, 0, 1024, 768},
         {{{0, 28}, {442, 0}}}},
        {"1600x1000, restored at (5, 20): right of LOG, the second pane at the edge",
         {0, 0, 1600, 1000},
         {5, 20, 1080, 698},
         {{{875, 306}, {1018, 306}}}},
        {"an area below a panel, elsewhere on the desktop",
         {1600, 30, 1280, 770},
         {1600, 30, 1280, 770},
         {{{1698, 60}, {2298, 60}}}},
        {"larger than the area: corners in the area",
         {0, 0, 400, 300},
         {0, 0, 400, 300},
         {{{0, 0}, {0, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::array<QRect, 2> wanted{QRect(c.window.topLeft() + offsets[0], pane),
                                          QRect(c.window.topLeft() + offsets[1], pane)};
        const std::array<QPoint, 2> placed =
            firstPanePositions(wanted, c.available, buttonsOf(c.window));
        EXPECT_EQ(placed, c.placed);
        // A pane wider than the area cannot fit, so only its corner is required to be inside.
        for (const QPoint &at : placed)
            EXPECT_TRUE(c.available.contains(QRect(at, pane)) ||
                        pane.width() > c.available.width());
    }
}

// Each pane is a dialog-type window transient for the owner, the kind the X11 window manager
// keeps above the main window (it writes WM_TRANSIENT_FOR only for transient types).
TEST_F(Panes, EachPaneIsTransientForItsOwner) {
    // The owner must be shown so that it has a window handle to be the transient parent.
    owner.show();
    for (int pane = 1; pane <= 2; ++pane) {
        SCOPED_TRACE(pane);
        // Pane 1 shows slot 3 (AMP) and pane 2 shows slot 4 (MIXER).
        select(pane, 1, pane + 2);
        monitor.showMonitorPane(pane, 1);
        MyTabWidget &w = window(pane);
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowType(), Qt::Dialog);
        ASSERT_NE(w.windowHandle(), nullptr);
        EXPECT_EQ(w.windowHandle()->transientParent(), owner.windowHandle());
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }
}

TEST_F(Panes, SlotSelectionOpensThePrimaryPaneOnThatModule) {
    select(1, 1, 3);
    // Computed before showing, from the pane's size while it is still hidden.
    const QPoint placed = firstPlace(1);
    monitor.showMonitorPane1(1);

    MyTabWidget &w = window(1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(window(2).isVisible());
    EXPECT_EQ(w.pos(), placed);
    // The title tab shows name, lowercase hex id, 0-based slot and address, separated by "  :  ".
    EXPECT_EQ(w.tabText(0), "AMP  :  1a2b  :  slot 2  :  127.0.0.5");
    EXPECT_EQ(w.currentIndex(), 1);
    // The current MAIN tab has black text and the other tabs cyan.
    EXPECT_EQ(tabTextColours(1), (QStringList{"#00ffff", "#000000", "#00ffff", "#00ffff"}));
    EXPECT_EQ(w.tabBar()->palette().color(QPalette::Window), QColor(220, 0, 240));
    for (int side = 0; side < 4; ++side)
        EXPECT_TRUE(monitor.paneBorderStrip(1, side)->isVisible());

    BlockDlg &amp = panel(0, 2);
    // Each counter is 1, so the first showing built the panel once and attached it once.
    EXPECT_EQ(amp.built, 1);
    EXPECT_EQ(amp.viewAttached, 1);
    EXPECT_EQ(amp.windowTitle(), "AMP");
    EXPECT_EQ(amp.parentWidget(), monitor.panePage(1, MonitorPanes::MainPage));
    EXPECT_EQ(amp.pos(), QPoint(0, 0));
    EXPECT_TRUE(amp.isVisible());
    ASSERT_NE(amp.content, nullptr);
    EXPECT_FALSE(amp.content->isEnabled()) << "no register values yet";

    // AMP was described with two alarms.
    EXPECT_EQ(monitor.paneAlarmTable(1)->rowCount(), 2);
    EXPECT_EQ(monitor.paneHelpView(1)->toPlainText(), "amplifier help");
    // Fixed geometry of the help view inside the HELP page.
    EXPECT_EQ(monitor.paneHelpView(1)->geometry(), QRect(5, 2, 565, 608));
}

TEST_F(Panes, SecondPaneWorksAlikeAndActivatesTheOtherFirst) {
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    select(2, 1, 4);
    const QPoint placed = firstPlace(2);
    monitor.showMonitorPane2(1);

    MyTabWidget &w = window(2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(window(1).isVisible());
    EXPECT_EQ(w.pos(), placed);
    EXPECT_EQ(w.tabText(0), "MIXER  :  c0de  :  slot 3  :  127.0.0.5");
    EXPECT_EQ(w.tabBar()->palette().color(QPalette::Window), QColor(255, 100, 0));
    // Each pane holds its own module's panel; showing pane 2 leaves pane 1's panel in place.
    EXPECT_EQ(panel(0, 3).parentWidget(), monitor.panePage(2, MonitorPanes::MainPage));
    EXPECT_EQ(panel(0, 2).parentWidget(), monitor.panePage(1, MonitorPanes::MainPage));
    EXPECT_EQ(monitor.paneAlarmTable(2)->rowCount(), 1);
    // MIXER has only one alarm.
    EXPECT_EQ(monitor.paneHelpView(2)->toPlainText(), "") << "MIXER has no help page";
}

// What a grabbed control shows inside its frame: the share of its pixels in the pending gray,
// and how many are white (the pending text).
struct Look {
    double grayShare = 0;
    int whitePixels = 0;
};

// Grabs the control and samples only its inside, 3 pixels in from each edge, so that the frame is
// not counted. A pixel counts as gray when its channels differ by at most 12 and its red is
// between 120 and 200.
Look lookOf(QWidget &control) {
    const QImage image = control.grab().toImage();
    Look look;
    int all = 0;
    int gray = 0;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            gray += std::abs(c.red() - c.green()) <= 12 && std::abs(c.green() - c.blue()) <= 12 &&
                    c.red() >= 120 && c.red() <= 200;
            look.whitePixels += c.red() >= 235 && c.green() >= 235 && c.blue() >= 235;
        }
    }
    // A control at most 6 pixels across has no inside pixels, and its share is 0.
    look.grayShare = all ? double(gray) / all : 0;
    return look;
}

// The pane's style sheet must not hide the pending look (gray with white text) of any control
// kind, and a pressed button stays readable while held and after.
TEST_F(Panes, EveryControlKindShowsItsPendingLookInsideThePane) {
    BlockDescription &block = tables->block(0, 2);
    block.entries.fill(QStringLiteral("not_defined"));
    // Entries 1 to 5 are the list, number field, button group, ON button and toggle that the cases
    // name.
    const QStringList lines = {"%Mode,Auto,Manual,Off", "Gain[0.01](0,100,0)",
                               "Band,Low,Middle,High", "$Power", "|Mute,Muted"};
    for (int e = 0; e < lines.size(); ++e)
        block.entries[e] = lines[e];
    block.values.fill(0);
    block.values[2] = 1234;
    // With six values marked received on the current connection, the panel is built enabled.
    block.valueCount = 6;
    block.valuesState = 1;
    block.valuesConnection = inboundRing().currentConnection();
    select(1, 1, 3);
    owner.show();
    monitor.showMonitorPane1(1);
    ASSERT_TRUE(showActive(window(1)));
    BlockDlg &amp = panel(0, 2);
    // control takes the entry's 1-based position; control(3, 1) is the second button of the third
    // entry.
    QWidget *list = amp.control(1, 0);
    auto *number = static_cast<QAbstractSpinBox *>(amp.control(2, 0));
    QWidget *group = amp.control(3, 1);
    QWidget *on = amp.control(4, 0);
    QWidget *toggle = amp.control(5, 0);
    ASSERT_TRUE(list && number && group && on && toggle);
    // Sends the press and the release separately, unlike clickAt, so that the group button's look
    // can be checked while the button is held.
    const auto mouse = [](QWidget *w, QEvent::Type type) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };

    struct Case {
        const char *what;
        QWidget *control;
        std::function<void()> act;
        std::function<void()> then; // the look must stay pending after it too
    };
    const std::vector<Case> cases = {
        {"list",
         list,
         [&] {
             list->setFocus(Qt::MouseFocusReason);
             pressKey(*list, Qt::Key_Down);
             QAbstractItemView *items = static_cast<QComboBox *>(list)->view();
             pressKey(*items, Qt::Key_Down);
             // Return in the open list chooses the item two rows down.
             pressKey(*items, Qt::Key_Return, QStringLiteral("\r"));
         },
         {}},
        {"number field",
         number,
         [&] {
             number->setFocus(Qt::MouseFocusReason);
             // Ctrl+A selects the whole field so that the typed text replaces it.
             pressKey(*number, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
             typeText(*number, QStringLiteral("7.5"));
             pressKey(*number, Qt::Key_Return, QStringLiteral("\r"));
             // Focus leaves the field, so the look is checked after the edit is committed and the
             // field has lost focus.
             list->setFocus(Qt::MouseFocusReason);
         },
         {}},
        {"group button", group, [&] { mouse(group, QEvent::MouseButtonPress); },
         [&] { mouse(group, QEvent::MouseButtonRelease); }},
        {"ON button", on, [&] { clickAt(*on, on->rect().center()); }, {}},
        {"toggle", toggle, [&] { clickAt(*toggle, toggle->rect().center()); }, {}},
    };
    // The cases share one panel. Each later case runs while the earlier controls stay pending,
    // which also checks that the look of one control does not leak into another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(lookOf(*c.control).grayShare, 0.3) << "not pending before the operator acts";
        c.act();
        Look look = lookOf(*c.control);
        EXPECT_GT(look.grayShare, 0.5);
        EXPECT_GT(look.whitePixels, 4) << "white text";
        if (c.then) {
            c.then();
            look = lookOf(*c.control);
            EXPECT_GT(look.grayShare, 0.5);
            EXPECT_GT(look.whitePixels, 4) << "white text";
        }
    }
    // The next values from the server restore every normal look.
    amp.UpdateBlockControls();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(lookOf(*c.control).grayShare, 0.3);
    }
}

// A number field of a shown pane, the block panel's and an alarm limit's alike: Enter, Tab
// and a click on another control send the typed value once; Escape and closing the pane send
// nothing and show the value again; the pane going inactive sends nothing and keeps the typed
// text for the operator to come back to.
TEST_F(Panes, NumberFieldsSendWhatIsCommittedAndNothingOfAnAbandonedEdit) {
    // Gives the panel a value so that its controls are enabled and the fields show a value to fall
    // back to.
    receiveValues(2, 500);
    AlarmEntry &limit = tables->alarm_table[0][2][0];
    limit.lower = 3;
    limit.upper = 900;
    // Two decimals make the limit field show fractional text after the typed digits.
    limit.decimals = 2;
    limit.alarm_set = 1;
    limit.snmp = 1;
    owner.show();
    // Reopens the pane after the "pane closed" case and picks the page that holds the field.
    const auto showPane = [&](int page) {
        if (!window(1).isVisible()) {
            select(1, 1, 3);
            monitor.showMonitorPane1(1);
        }
        window(1).setCurrentIndex(page);
        return showActive(window(1));
    };
    ASSERT_TRUE(showPane(MonitorPanes::MainPage));
    BlockDlg &amp = panel(0, 2);
    AlarmTable::Cells &cells = alarms.cells(0, 2, 0);

    struct Field {
        const char *name;
        QAbstractSpinBox *spin;
        QWidget *other; // another control of the same page
        int page;
    };
    const std::vector<Field> fields = {
        {"panel number field", static_cast<QAbstractSpinBox *>(amp.control(2, 0)),
         amp.control(1, 0), MonitorPanes::MainPage},
        {"alarm limit", cells.lower, cells.upper, MonitorPanes::AlarmPage},
    };
    const auto focused = [] { return QApplication::focusWidget(); };
    struct Case {
        const char *what;
        std::function<void(const Field &)> end;
        int writes;
        bool typedTextStays;
    };
    const std::vector<Case> cases = {
        {"Enter", [&](const Field &) { pressKey(*focused(), Qt::Key_Return, "\r"); }, 1, true},
        {"Tab", [&](const Field &) { pressKey(*focused(), Qt::Key_Tab, "\t"); }, 1, true},
        {"a click on another control",
         [&](const Field &f) {
             // The window system focuses what the press lands on before the press arrives.
             f.other->setFocus(Qt::MouseFocusReason);
             // The click lands 10 pixels in from the left, at mid-height, on the other control.
             clickAt(*f.other, QPoint(10, f.other->height() / 2));
             // A click on a list opens its popup, which is closed so that it does not hold focus
             // for the next case.
             if (auto *list = qobject_cast<QComboBox *>(f.other))
                 list->hidePopup();
         },
         1, true},
        {"Escape, then Tab",
         [&](const Field &) {
             pressKey(*focused(), Qt::Key_Escape, "\x1b");
             // Tab after Escape checks that moving focus away sends nothing once the edit was
             // dropped.
             pressKey(*focused(), Qt::Key_Tab, "\t");
         },
         0, false},
        {"the pane closed", [&](const Field &) { window(1).close(); }, 0, false},
        {"the pane inactive", [&](const Field &) { ASSERT_TRUE(showActive(owner)); }, 0, true},
    };
    // Each case types a different number: 41 to 46 for the panel field and 47 to 52 for the limit.
    int typed = 40;
    for (const Field &field : fields) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(field.name) + ": " + c.what);
            ASSERT_TRUE(showPane(field.page));
            field.spin->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(field.spin->hasFocus());
            const QString before = field.spin->text();
            const QString digits = QString::number(++typed);
            // Ctrl+A selects everything, so the typed digits replace the shown text.
            pressKey(*focused(), Qt::Key_A, "\x01", Qt::ControlModifier);
            typeText(*focused(), digits);
            c.end(field);
            // The count is exact, so a commit that sends twice fails here too.
            EXPECT_EQ(takeSent().size(), c.writes);
            if (c.typedTextStays) {
                // startsWith allows for a suffix the field adds after the digits, such as the
                // limit's decimals.
                EXPECT_TRUE(field.spin->text().startsWith(digits))
                    << field.spin->text().toStdString();
            } else {
                EXPECT_EQ(field.spin->text(), before);
            }
            // Only the "pane inactive" case has no write but keeps the typed text.
            if (c.writes == 0 && c.typedTextStays) {
                // Back in the pane, Escape drops the edit.
                ASSERT_TRUE(showPane(field.page));
                pressKey(*focused(), Qt::Key_Escape, "\x1b");
                EXPECT_EQ(field.spin->text(), before);
                EXPECT_TRUE(takeSent().isEmpty());
            }
        }
    }
    // The limit's committed edits were 47 (Enter), 48 (Tab) and 49 (click). Edits 50 to 52 were
    // abandoned, so 49 is the last value written.
    EXPECT_DOUBLE_EQ(limit.lower, 49.0);
}

// While the link is down a pane drops the operator's uncommitted edit, takes no action and
// says that its values are not live; it is live again once the link is up and values for its
// block came on the new connection, in either order, and never on values from before.
TEST_F(Panes, APaneTellsALostLinkAndTakesNoActionUntilItsValuesReturn) {
    receiveValues(2, 500);
    select(1, 1, 3);
    owner.show();
    monitor.showMonitorPane1(1);
    ASSERT_TRUE(showActive(window(1)));
    // The title tab must keep this text through every change of link state.
    const QString title = window(1).tabText(MonitorPanes::TitlePage);
    auto *gain = static_cast<QAbstractSpinBox *>(panel(0, 2).control(2, 0));
    QWidget *list = panel(0, 2).control(1, 0);
    const QString shown = gain->text();
    gain->setFocus(Qt::MouseFocusReason);
    pressKey(*gain, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    // The uncommitted edit that the loss of the link must drop.
    typeText(*gain, QStringLiteral("77"));

    monitor.setLinkUp(false);
    // The help page stays enabled whatever the state, and title1 replaces the expected window
    // title when it is given.
    const auto live = [&](bool expected, const char *title1 = nullptr) {
        EXPECT_EQ(monitor.isPaneLive(1), expected);
        EXPECT_EQ(monitor.panePage(1, MonitorPanes::MainPage)->isEnabled(), expected);
        EXPECT_EQ(monitor.panePage(1, MonitorPanes::AlarmPage)->isEnabled(), expected);
        EXPECT_TRUE(monitor.panePage(1, MonitorPanes::HelpPage)->isEnabled());
        EXPECT_EQ(window(1).windowTitle(),
                  title1     ? title1
                  : expected ? "TORVALE v3"
                             : "TORVALE v3  :  NO CONNECTION TO SERVER  :  VALUES NOT LIVE");
        EXPECT_EQ(window(1).tabText(MonitorPanes::TitlePage), title);
    };
    // The link thread rebuilds the link: a new connection, whose first message the panes hear
    // of before it is handled.
    const auto newConnection = [&] {
        inboundRing().discardAll();
        monitor.connectionChanged();
    };
    live(false);
    // The status field turns gray while the pane is not live.
    EXPECT_EQ(panel(0, 2).statusField(StatusRef)->palette().color(QPalette::Base),
              QColor(Qt::gray));
    // The typed 77 is gone and the value from before the edit is shown again.
    EXPECT_EQ(gain->text(), shown);
    // At least one of the two controls is disabled.
    EXPECT_FALSE(gain->isEnabled() && list->isEnabled());
    // The operator's keys and clicks reach no control, and nothing waits to be sent.
    pressKey(*gain, Qt::Key_Up);
    clickAt(*list, QPoint(10, 5));
    // Nothing waits to be sent, so neither the key nor the click was queued for later.
    EXPECT_TRUE(takeSent().isEmpty());

    // Values of the old connection, still handled after the loss was shown, do not count.
    receiveValues(2, 501);
    monitor.blockValuesArrived(0, 2);
    live(false);
    newConnection();
    monitor.setLinkUp(true);
    // The link is up, but the old values still do not count: the title drops only its connection
    // part.
    live(false, "TORVALE v3  :  VALUES NOT LIVE");
    receiveValues(3, 9);
    // Values of another block do not make this pane live.
    monitor.blockValuesArrived(0, 3); // another block
    live(false, "TORVALE v3  :  VALUES NOT LIVE");
    receiveValues(2, 502);
    monitor.blockValuesArrived(0, 2);
    // Link up and this block's values from the new connection are both needed, here in that order.
    live(true);

    // The other order: the new connection's values come before the link is shown up.
    monitor.setLinkUp(false);
    newConnection();
    live(false);
    receiveValues(2, 503);
    monitor.blockValuesArrived(0, 2);
    live(false);
    monitor.setLinkUp(true);
    live(true);
    // A new connection without a loss shown (the server closed a working link and took the
    // console back at once): the old values are not live.
    newConnection();
    live(false, "TORVALE v3  :  VALUES NOT LIVE");
    receiveValues(2, 504);
    monitor.blockValuesArrived(0, 2);
    live(true);
    // With values live again, a refresh brings back the normal status colour.
    panel(0, 2).UpdateBlockControls();
    EXPECT_NE(panel(0, 2).statusField(StatusRef)->palette().color(QPalette::Base),
              QColor(Qt::gray));
    ASSERT_TRUE(showActive(window(1)));
    gain->setFocus(Qt::MouseFocusReason);
    stepByKey(*gain, Qt::Key_Up);
    // A step on a live pane sends exactly one write.
    EXPECT_EQ(takeSent().size(), 1);
}

TEST_F(Panes, ReshowingReusesHelpViewAndAlarmTableAndKeepsTheOperatorsPosition) {
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    HelpView *help = monitor.paneHelpView(1);
    QTableWidget *table = monitor.paneAlarmTable(1);
    // The operator's move must survive the later showings.
    window(1).move(300, 200);
    const QPoint moved = window(1).pos();

    writeHelp("AMP", "<p>edited help</p>");
    monitor.showMonitorPane1(1);
    // Reshowing the same module reads the help page again.
    EXPECT_EQ(monitor.paneHelpView(1)->toPlainText(), "edited help");

    select(1, 1, 4);
    monitor.showMonitorPane1(1);
    // Only the first showing places the pane; later showings keep the operator's position.
    EXPECT_EQ(window(1).pos(), moved);
    EXPECT_EQ(monitor.paneHelpView(1), help);
    EXPECT_EQ(monitor.paneAlarmTable(1), table);
    EXPECT_EQ(window(1).findChildren<HelpView *>().size(), 1);
    EXPECT_EQ(window(1).findChildren<QTableWidget *>().size(), 1);
    // MIXER has one alarm and no help page, so the reused widgets now show its content alone.
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(help->toPlainText(), "");
    // The block page holds the shown panel only.
    QScrollArea *blockPage = monitor.panePage(1, MonitorPanes::MainPage);
    EXPECT_EQ(blockPage->findChildren<BlockDlg *>(QString(), Qt::FindDirectChildrenOnly),
              QList<BlockDlg *>{&panel(0, 3)});
    // The previous module's panel is detached from the page, not deleted.
    EXPECT_EQ(panel(0, 2).parentWidget(), nullptr);
}

TEST_F(Panes, BuiltPanelIsRefreshedOnlyWhenValuesArrivedWhileItWasDisabled) {
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    BlockDlg &amp = panel(0, 2);
    ASSERT_FALSE(amp.content->isEnabled());

    receiveValues(2, 40);
    // Values arrived while the panel was disabled, so this showing enables it and loads value 40.
    monitor.showMonitorPane1(1);
    EXPECT_TRUE(amp.content->isEnabled());
    EXPECT_EQ(amp.values[1], 40);
    QWidget *const builtContent = amp.content;

    // Enabled already: neither rebuilt nor refreshed.
    receiveValues(2, 55);
    monitor.showMonitorPane1(1);
    EXPECT_EQ(amp.content, builtContent);
    // The panel still holds 40, not 55: an enabled panel is not refreshed by a showing.
    EXPECT_EQ(amp.values[1], 40);
}

TEST_F(Panes, PanelWithValuesIsBuiltEnabled) {
    receiveValues(2, 12);
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    EXPECT_TRUE(panel(0, 2).content->isEnabled());
    EXPECT_EQ(panel(0, 2).values[1], 12);
}

TEST_F(Panes, ClosingAPaneResetsAndClearsOnlyItsSelection) {
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    select(2, 1, 4);
    monitor.showMonitorPane2(1);

    window(1).close();
    EXPECT_FALSE(window(1).isVisible());
    // Grid calls use 0-based indices: rack 0, slot 2 for the selection rack 1, slot 3. The slot
    // header is restored before the pane's frame is hidden.
    EXPECT_EQ(grid.calls, (QStringList{"restoreSlotHeader(0,2)", "hideSelectionFrame(1)"}));
    EXPECT_EQ(tables->monitorRack1, -1);
    EXPECT_EQ(tables->monitorSlot1, -1);
    EXPECT_EQ(tables->monitorRack2, 1);
    EXPECT_EQ(tables->monitorSlot2, 4);
    EXPECT_TRUE(window(2).isVisible());

    grid.calls.clear();
    // closePane clears the selection and hides the window, just as closing the window does.
    monitor.closePane(2);
    EXPECT_FALSE(window(2).isVisible());
    EXPECT_EQ(grid.calls, (QStringList{"restoreSlotHeader(0,3)", "hideSelectionFrame(2)"}));
    EXPECT_EQ(tables->monitorRack2, -1);
    EXPECT_EQ(tables->monitorSlot2, -1);
}

TEST_F(Panes, PaneWithNothingSelectedHasNothingToReset) {
    // With no selection, closing or resetting a pane touches nothing. Pane numbers 0 and 3 are
    // ignored, and so is a rack or slot of -1.
    monitor.closePane(1);
    monitor.closePane(2);
    window(1).close();
    monitor.resetBlockSelection(1, -1, -1);
    monitor.resetBlockSelection(2, 1, -1);
    monitor.resetBlockSelection(3, 1, 1);
    monitor.closePane(0);
    monitor.closePane(3);
    EXPECT_TRUE(grid.calls.isEmpty());
    EXPECT_EQ(tables->monitorRack1, -1);
    EXPECT_EQ(tables->monitorRack2, -1);
}

TEST_F(Panes, ModuleLeavingAShownSlotResetsAndClosesItsPane) {
    select(2, 1, 4);
    monitor.showMonitorPane2(1);
    // What the rack-structure handler does for a shown slot whose module changed.
    monitor.resetBlockSelection(2, tables->monitorRack2, tables->monitorSlot2);
    select(2, -1, -1);
    monitor.closePane(2);

    EXPECT_FALSE(window(2).isVisible());
    EXPECT_EQ(grid.calls, (QStringList{"restoreSlotHeader(0,3)", "hideSelectionFrame(2)"}))
        << "the close finds nothing left to reset";
    EXPECT_EQ(tables->monitorRack2, -1);
    EXPECT_EQ(tables->monitorSlot2, -1);
}

TEST_F(Panes, ModuleRemovedFromItsShownSlotByTheServerResetsItsPane) {
    // The panes are the handlers' panes; they show nothing else.
    const ConsoleViews paneViews{.grid = views,
                                 .tree = views,
                                 .panes = monitor,
                                 .blockPanels = views,
                                 .alarmCells = views,
                                 .log = views,
                                 .settings = views};
    SrvMsgProcessor processor(*tables, paneViews, helpRoot.path());
    const WireAddress rack{127, 0, 0, 5};
    // Array indices are 0-based slots: slot 2 holds AMP and slot 3 holds MIXER.
    std::array<uint32_t, SLOTS_PER_RACK> ids{};
    ids[2] = 0x1A2B;
    ids[3] = 0xC0DE;
    processor.processChunk(encodeRackStructure(rack, ids));
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    select(2, 1, 4);
    monitor.showMonitorPane2(1);
    ASSERT_TRUE(grid.calls.isEmpty());

    // AMP leaves slot 2 while MIXER stays in slot 3.
    ids[2] = 0;
    processor.processChunk(encodeRackStructure(rack, ids));

    EXPECT_FALSE(window(1).isVisible());
    EXPECT_EQ(grid.calls, (QStringList{"restoreSlotHeader(0,2)", "hideSelectionFrame(1)"}));
    EXPECT_EQ(tables->monitorRack1, -1);
    EXPECT_EQ(tables->monitorSlot1, -1);
    EXPECT_TRUE(window(2).isVisible()) << "the other slot's module stays";
    EXPECT_EQ(tables->monitorSlot2, 4);
}

TEST_F(Panes, MonitoringShowsThePaneOfTheOnlySelection) {
    struct Case {
        const char *name;
        std::array<int, 4> selection; // rack 1, slot 1, rack 2, slot 2
        bool pane1;
        bool pane2;
    };
    const std::vector<Case> cases = {
        {"PRIMARY only", {1, 3, -1, -1}, true, false},
        {"SECONDARY only", {-1, -1, 1, 4}, false, true},
        {"both", {1, 3, 1, 4}, false, false},
        {"none", {-1, -1, -1, -1}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window(1).hide();
        window(2).hide();
        // Reset before each case so that the test sees on_CurrentBtn_clicked set it.
        tables->monitoringOn = -1;
        select(1, c.selection[0], c.selection[1]);
        select(2, c.selection[2], c.selection[3]);
        // A pane is shown only when it holds the single selection; with two selections or none, no
        // pane is shown.
        monitor.on_CurrentBtn_clicked();
        EXPECT_EQ(window(1).isVisible(), c.pane1);
        EXPECT_EQ(window(2).isVisible(), c.pane2);
        EXPECT_EQ(tables->monitoringOn, 1);
    }
}

TEST_F(Panes, ChoosingTheTitleTabKeepsThePreviousPage) {
    select(1, 1, 3);
    monitor.showMonitorPane1(1);
    MyTabWidget &w = window(1);
    w.setCurrentIndex(MonitorPanes::HelpPage);
    // lastPage follows the page last chosen.
    EXPECT_EQ(w.lastPage, 3);
    EXPECT_EQ(monitor.paneHelpView(1)->isVisible(), true);

    // Choosing the title tab goes back to the previous page instead.
    w.setCurrentIndex(MonitorPanes::TitlePage);
    EXPECT_EQ(w.currentIndex(), 3);
    EXPECT_EQ(w.lastPage, 3);
    // The HELP tab keeps the black text of the current tab.
    EXPECT_EQ(tabTextColours(1), (QStringList{"#00ffff", "#00ffff", "#00ffff", "#000000"}));

    monitor.showMonitorPane1(1);
    EXPECT_EQ(w.currentIndex(), 1) << "every showing opens MAIN";
    EXPECT_EQ(w.lastPage, 1);
}

TEST_F(Panes, SelectionOutOfRangeShowsNoBlock) {
    select(1, 41, 3);
    // Rack 41 is rejected before any panel is made.
    monitor.showMonitorPane1(41);
    select(1, 1, 18);
    monitor.showMonitorPane1(1);
    EXPECT_EQ(window(1).tabText(0), "");
    // The title stays empty and the panel for rack 0, slot 2 was never made.
    EXPECT_EQ(panels.madeBlockDlg(0, 2), nullptr);
}

TEST_F(Panes, ShownPanelOutlivesThePanes) {
    QWidget otherOwner;
    {
        // The panes are built on a second owner so that the test can check they leave nothing
        // behind on it.
        MonitorPanes shortLived(*tables, alarms, panels, grid, &otherOwner);
        select(1, 1, 3);
        shortLived.showMonitorPane1(1);
        ASSERT_NE(panel(0, 2).parentWidget(), nullptr);
    }
    // Destroying MonitorPanes detaches the panel, which BlockPanels keeps, and removes the pane
    // windows from their owner.
    EXPECT_EQ(panel(0, 2).parentWidget(), nullptr);
    EXPECT_TRUE(otherOwner.findChildren<MyTabWidget *>().isEmpty());
}

} // namespace

// The QApplication is created before any test builds a widget.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
