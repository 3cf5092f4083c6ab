/*
 * Checks that FocusFrameStyle, installed as the application style in main, draws a visible frame
 * on each kind of focusable control when it takes the focus. Each case builds the control beside a
 * second button in an active window and grabs a picture while the other button holds the focus. It
 * then moves the focus to the control, grabs again and counts the pixels that changed.
 */
#include "console/windows/common/focusframestyle.h"

#include "tests/console/windows/windowtesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The pixels that differ between two pictures of one widget.
int changedPixels(const QImage &before, const QImage &after) {
    // Walks the first image's size, so both pictures must come from the same widget at an
    // unchanged size.
    int count = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            count += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    return count;
}

// Every kind of control the console's windows offer to the keyboard shows its focus as a frame,
// whether the focus came by keyboard or by mouse: at least a line around the control's width and
// height changes.
TEST(FocusFrameStyle, EveryFocusableControlIsFramedWhileItHasTheFocus) {
    struct Case {
        const char *what;
        // Builds a fresh control for each case; the window's layout takes it over.
        std::function<QWidget *()> make;
    };
    const std::vector<Case> cases = {
        {"push button", [] { return new QPushButton(QStringLiteral("LOG")); }},
        {"radio button", [] { return new QRadioButton(QStringLiteral("Normal")); }},
        {"text field", [] { return new QLineEdit(QStringLiteral("10.0.0.1")); }},
        {"number field",
         [] {
             auto *spin = new QDoubleSpinBox;
             spin->setValue(23.5);
             return spin;
         }},
        {"list",
         [] {
             auto *list = new QComboBox;
             list->addItems({QStringLiteral("LOW"), QStringLiteral("MID")});
             return list;
         }},
        {"tab bar",
         [] {
             auto *tabs = new QTabBar;
             tabs->addTab(QStringLiteral("MAIN"));
             tabs->addTab(QStringLiteral("ALARMS"));
             return tabs;
         }},
        {"help text", [] { return new QTextBrowser; }},
        {"table cell",
         [] {
             auto *table = new QTableWidget(2, 2);
             // A current cell gives the table something to show focused.
             table->setCurrentCell(0, 0);
             return table;
         }},
        {"tree item under an item style sheet",
         [] {
             auto *tree = new QTreeWidget;
             // Qt paints a widget that has a style sheet through its style-sheet style, which
             // wraps the application style; this case checks the frame still appears.
             tree->setStyleSheet(QStringLiteral("QTreeView::item {padding: 4px}"));
             tree->setHeaderHidden(true);
             auto *item = new QTreeWidgetItem(QStringList{QStringLiteral("Rack : 10.0.0.1")});
             tree->addTopLevelItem(item);
             tree->setCurrentItem(item);
             return tree;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *control = c.make();
        auto *elsewhere = new QPushButton(QStringLiteral("elsewhere"));
        layout->addWidget(control);
        layout->addWidget(elsewhere);
        ASSERT_TRUE(showActive(window));
        // The other button takes the focus first, so the first picture shows the control
        // unfocused.
        elsewhere->setFocus(Qt::MouseFocusReason);
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        // The threshold is width plus height: a 100 × 30 control needs at least 130 changed
        // pixels.
        EXPECT_GE(changedPixels(without, control->grab().toImage()),
                  control->width() + control->height());
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // setStyle takes ownership of the style and runs before any widget exists, so every control in
    // the tests uses it.
    QApplication::setStyle(new FocusFrameStyle);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
