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

// Pixels of the window text colour in the widget as it paints itself.
int framePixels(QWidget &widget) {
    const QImage image = widget.grab().toImage();
    const QColor frame = widget.palette().color(QPalette::Active, QPalette::WindowText);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == frame ? 1 : 0;
    return count;
}

// Every kind of control the console's windows offer to the keyboard shows its focus as a frame
// in the window text colour, whether the focus came by keyboard or by mouse: many more pixels of
// that colour than without the focus (at least a line around the control's width and height).
TEST(FocusFrameStyle, EveryFocusableControlIsFramedWhileItHasTheFocus) {
    struct Case {
        const char *what;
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
             table->setCurrentCell(0, 0);
             return table;
         }},
        {"tree item under an item style sheet",
         [] {
             auto *tree = new QTreeWidget;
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
        elsewhere->setFocus(Qt::MouseFocusReason);
        const int without = framePixels(*control);
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const int with = framePixels(*control);
        EXPECT_GE(with - without, control->width() + control->height());
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(new FocusFrameStyle);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
