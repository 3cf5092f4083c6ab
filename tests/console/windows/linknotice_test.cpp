/*
 * Tests LinkNotice, which on each infoMsgExec poll reads the srv_link_shown and srv_rings_reset
 * globals. A set link flag shows one non-modal notice box with no buttons over the window, and the
 * box stays up until the flag clears. A set reset flag hides the shown racks through the views.
 * The fixture builds the notice over a shown window, counts the box's Show events through an event
 * filter, and records view calls in order. It puts both globals back to -1 before and after each
 * test, so no test sees another's state.
 */
#include "console/windows/linknotice.h"

#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/nullconsoleviews.h"
#include "console/link/rings.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the notice's showings.
class ShowCounter : public QObject {
public:
    // Stays at 1 while the box stays up across repeated polls; each hide-then-show cycle adds one.
    int shows = 0;

protected:
    // Returning false lets every event still reach the box; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

// Records the rack rows and tree rebuilds of a rings reset.
class ResetViews : public NullConsoleViews {
public:
    // Each call appends a text such as rows(3,0), so a test compares the whole ordered call
    // sequence with one QStringList equality.
    void setRackRowsVisible(int rack, bool visible) override {
        calls.append(QStringLiteral("rows(%1,%2)").arg(rack).arg(visible));
    }
    void resizeRackPanel(int height) override {
        calls.append(QStringLiteral("panel(%1)").arg(height));
    }
    void buildNetworkTree() override { calls.append(QStringLiteral("tree")); }
    QStringList calls;
};

class LinkNoticeTest : public testing::Test {
protected:
    void SetUp() override {
        srv_link_shown = -1;
        srv_rings_reset = -1;
        notice.noConnectionBox()->installEventFilter(&counter);
        window.show();
    }
    void TearDown() override {
        srv_link_shown = -1;
        srv_rings_reset = -1;
    }

    std::unique_ptr<ConsoleTables> tables = ConsoleTables::create();
    // Declared before notice, so it is destroyed after the notice that holds references to it
    // (members are destroyed in reverse order).
    ResetViews views;
    QWidget window;
    // The same views object is passed for both view parameters, so every view call of the notice
    // lands in one list.
    LinkNotice notice{&window, *tables, views, views};
    ShowCounter counter;
};

TEST_F(LinkNoticeTest, NoticeShowsOnceWhileTheLinkIsDownAndClosesWhenItIsBack) {
    QMessageBox *box = notice.noConnectionBox();
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Attention!"));
    EXPECT_EQ(box->text(), QStringLiteral("ATTENTION:   NO CONNECTION TO SERVER!"));
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->buttons().isEmpty());
    // Flags 0x1803: a dialog, frameless, with the title hint; and above the console's other
    // windows, the panes among them.
    EXPECT_EQ(box->windowType(), Qt::Dialog);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box->font().pixelSize(), 20);

    notice.infoMsgExec();
    EXPECT_FALSE(box->isVisible());

    srv_link_shown = 1;
    notice.infoMsgExec();
    // A second poll while the flag stays set must not show the box again: counter.shows stays 1.
    notice.infoMsgExec();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(notice.isShown());
    EXPECT_TRUE(notice.isLinkDown());
    EXPECT_EQ(counter.shows, 1);

    // -1 is the cleared state the fixture also uses; one poll is enough to hide the box.
    srv_link_shown = -1;
    notice.infoMsgExec();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(notice.isShown());

    srv_link_shown = 1;
    notice.infoMsgExec();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(counter.shows, 2);
    // Link changes alone make no view calls.
    EXPECT_TRUE(views.calls.isEmpty());
}

TEST_F(LinkNoticeTest, NoNoticeAppearsOnceTheWindowIsClosed) {
    // With the window closed, a set link flag must not bring up the box as a top-level window.
    window.close();
    srv_link_shown = 1;
    notice.infoMsgExec();
    EXPECT_FALSE(notice.isShown());
    // A window left open would keep the console from quitting.
    for (const QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

TEST_F(LinkNoticeTest, RingsResetHidesEveryShownRackOnce) {
    // Racks 0 and 3 are made shown by hand: absent cleared, and the count and panel height each
    // raised by one rack's shown rows.
    for (const int r : {0, 3}) {
        tables->rack[r].absent = 0;
        ++tables->visibleRackCount;
        tables->rackPanelHeight += RACK_ROWS_SHOWN_HEIGHT;
    }
    tables->currnrack = 3;
    srv_rings_reset = 1;

    notice.infoMsgExec();

    EXPECT_EQ(tables->rack[0].absent, 1);
    EXPECT_EQ(tables->rack[3].absent, 1);
    EXPECT_EQ(tables->visibleRackCount, 0);
    EXPECT_EQ(tables->currnrack, -1);
    EXPECT_EQ(tables->rackPanelHeight, 2 * (RACK_ROWS_SHOWN_HEIGHT - RACK_ROWS_HIDDEN_HEIGHT));
    // The poll puts the reset flag back to -1, so the second poll below finds nothing to do.
    EXPECT_EQ(srv_rings_reset.load(), -1);
    EXPECT_EQ(views.calls, (QStringList{"rows(0,0)", "rows(3,0)", "panel(10)", "tree"}))
        << "the panel is resized and the tree rebuilt once for all hidden racks";

    views.calls.clear();
    notice.infoMsgExec();
    EXPECT_TRUE(views.calls.isEmpty());
}

} // namespace

int main(int argc, char **argv) {
    // The QApplication must exist before any test creates a widget, including the fixture's
    // window.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
