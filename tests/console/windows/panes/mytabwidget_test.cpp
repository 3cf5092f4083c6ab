/*
 * Checks MyTabWidget's starting values and how it closes. Closing a pane calls its paneClosed
 * handler with that pane and hides the pane without deleting it. Closing also works when no
 * handler is set.
 */
#include "console/windows/panes/mytabwidget.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MyTabWidget, StartsOnTheFirstPageWithNoPane) {
    MyTabWidget pane;
    EXPECT_EQ(pane.lastPage, 1);
    EXPECT_EQ(pane.paneNumber, 0);
}

// Two pane windows owned by a main window, as the console builds them.
class PaneWindows : public testing::Test {
protected:
    void SetUp() override {
        // Panes are numbered from 1, and each handler call is recorded in closedPanes so the tests
        // can check which pane reported.
        for (int p = 1; p <= 2; ++p) {
            auto *pane = new MyTabWidget;
            // Qt::Window makes each pane its own top-level window, while owner stays its parent
            // and deletes it at the end.
            pane->setParent(&owner, Qt::Window);
            pane->paneNumber = p;
            pane->paneClosed = [this](MyTabWidget *closed) { closedPanes.push_back(closed); };
            panes.push_back(pane);
            pane->show();
        }
    }

    QWidget owner;
    // A QPointer becomes null if its pane is deleted, which is how the reuse test tells that
    // closing kept the pane alive.
    std::vector<QPointer<MyTabWidget>> panes;
    std::vector<MyTabWidget *> closedPanes;
};

TEST_F(PaneWindows, ClosingAPaneReportsOnlyThatPaneAndHidesIt) {
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        closedPanes.clear();
        MyTabWidget *pane = panes[p - 1];
        MyTabWidget *other = panes[2 - p];
        // The previous pass closed the other pane, so it is shown again before the test checks
        // that it stays visible.
        other->show();

        EXPECT_TRUE(pane->close());

        ASSERT_EQ(closedPanes.size(), 1u);
        EXPECT_EQ(closedPanes[0], pane);
        EXPECT_EQ(closedPanes[0]->paneNumber, p);
        EXPECT_FALSE(pane->isVisible());
        EXPECT_TRUE(other->isVisible());
    }
}

TEST_F(PaneWindows, AClosedPaneLivesOnAndShowsAgain) {
    MyTabWidget *pane = panes[0];
    pane->addTab(new QWidget, "MAIN");
    pane->close();
    ASSERT_FALSE(panes[0].isNull());
    pane->show();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->count(), 1);
    EXPECT_TRUE(pane->close());
    // Both closes are reported, so a pane that is shown again calls its handler again.
    EXPECT_EQ(closedPanes.size(), 2u);
}

TEST(MyTabWidget, ClosesWithoutAHandler) {
    MyTabWidget pane;
    pane.show();
    EXPECT_TRUE(pane.close());
    EXPECT_FALSE(pane.isVisible());
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
