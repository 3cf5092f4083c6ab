/*
 * Tests BlockDlg, the panel that turns a table of text lines into rows of controls and writes
 * operator changes as set-register messages through a callback. A line's first characters pick its
 * control: lamp, ON/OFF pair, toggle, list, read-only list or number, button group, or number
 * field with an optional scale and range. The Panel fixture records every message in `sent` and
 * fills lines, values, slot, address and state. Tests call CreateBlockControls to build the rows
 * and UpdateBlockControls to refresh them from the values. EmbeddedPanel places the built panel in
 * a shown page, so focus, key and mouse tests run on live widgets.
 */
#include "console/windows/block/blockdlg.h"

#include "console/windows/block/mybutton.h"
#include "console/windows/block/mydspin.h"
#include "console/windows/block/mylist.h"
#include "tests/console/windows/windowtesting.h"

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Goes into the panel's slotIndex and into the slot word of every expected message.
constexpr int SLOT = 3;

// The 18 bytes of a set-register message, words high byte first.
QByteArray setRegisterBytes(int reg, int value) {
    // Nine words give 18 bytes. 127, 0, 0, 5 match the panel's ipOctets, and the register word
    // sits at bytes 14 and 15, which the standalone test reads directly.
    const int words[9] = {8, 50, 127, 0, 0, 5, SLOT, reg, value};
    QByteArray bytes;
    for (int w : words) {
        bytes.append(char((w >> 8) & 0xFF));
        bytes.append(char(w & 0xFF));
    }
    return bytes;
}

// A panel of rack 127.0.0.5, slot 3, with a line of every kind.
class Panel : public testing::Test {
protected:
    // Line numbers are one-based: line L is defined by lines[L - 1] and shown from values[L],
    // while values[0] holds the status bits. EmptyLine gets no definition.
    enum Line {
        LampLine = 1,
        OnOffLine,
        ToggleLine,
        ListLine,
        ReadOnlyListLine,
        ReadOnlyNumberLine,
        GroupLine,
        NumberLine,
        EmptyLine,
        WideLine,
    };

    void SetUp() override {
        panel = std::make_unique<BlockDlg>([this](const QByteArray &message) {
            sent.push_back(message);
            return true;
        });
        // The value counts into the letters after the caption. 1 picks G, shown green; 2 picks R,
        // shown red; 3 picks Z, which has no colour and keeps the previous one.
        panel->lines[LampLine - 1] = "#Lamp,G,R,Z";
        panel->lines[OnOffLine - 1] = "$Power";
        panel->lines[ToggleLine - 1] = "|Mute,Muted";
        panel->lines[ListLine - 1] = "%Mode,Auto,Manual,Off";
        panel->lines[ReadOnlyListLine - 1] = "~%State,Idle,Run";
        // The bracket is the scale: 250 shows as 25.0 with one decimal. The number line's
        // (0,100,0) gives its field the range 0 to 100.
        panel->lines[ReadOnlyNumberLine - 1] = "~Temp[0.1]";
        panel->lines[GroupLine - 1] = "Band,Lo,Mid,High";
        panel->lines[NumberLine - 1] = "Atten[0.01](0,100,0)";
        panel->lines[WideLine - 1] = "Wide(-40000,40000,0)";
        // Status bits; 0x03 colours StatusRef green and leaves StatusFreeze gray.
        panel->values[0] = 0x03;
        panel->values[LampLine] = 2;
        panel->values[OnOffLine] = 1;
        panel->values[ToggleLine] = 1;
        panel->values[ListLine] = 1;
        panel->values[ReadOnlyListLine] = 1;
        panel->values[ReadOnlyNumberLine] = 250;
        panel->values[GroupLine] = 2;
        panel->values[NumberLine] = 1234;
        panel->slotIndex = SLOT;
        panel->ipOctets = {127, 0, 0, 5};
        // State 1 means the values are valid; with -1 the build colours and checks nothing.
        panel->state = 1;
    }

    // qobject_cast yields nullptr when the control is not a T, which lets tests check that the
    // read-only list is no MyList.
    template <class T> T *at(int line, int item = 0) {
        return qobject_cast<T *>(panel->control(line, item));
    }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }
    bool checked(int line, int item = 0) { return at<MyButton>(line, item)->isChecked(); }

    std::vector<QByteArray> sent;
    std::unique_ptr<BlockDlg> panel;
};

TEST_F(Panel, AnEmptyPanelHasNoControlsUntilBuilt) {
    // Both markers start at -1, and no child widget exists before CreateBlockControls.
    EXPECT_EQ(panel->built, -1);
    EXPECT_EQ(panel->viewAttached, -1);
    EXPECT_EQ(panel->content, nullptr);
    EXPECT_EQ(panel->scrollArea, nullptr);
    EXPECT_TRUE(panel->findChildren<QWidget *>().isEmpty());
    // A refresh before any build has no controls to set and sends nothing.
    panel->UpdateBlockControls();
    EXPECT_TRUE(sent.empty());
}

TEST_F(Panel, BuildsOneRowPerLineShowingItsValue) {
    panel->CreateBlockControls();
    EXPECT_TRUE(sent.empty());
    ASSERT_NE(panel->scrollArea, nullptr);
    EXPECT_EQ(panel->scrollArea->widget(), panel->content);

    EXPECT_EQ(panel->rowKind(LampLine), ControlKind::Lamp);
    EXPECT_EQ(base(at<QLineEdit>(LampLine)), QColor(Qt::red));
    EXPECT_FALSE(at<QLineEdit>(LampLine)->isEnabled());

    EXPECT_EQ(at<MyButton>(OnOffLine, 0)->text(), "ON");
    EXPECT_EQ(at<MyButton>(OnOffLine, 1)->text(), "OFF");
    EXPECT_TRUE(checked(OnOffLine, 0));
    EXPECT_FALSE(checked(OnOffLine, 1));

    EXPECT_EQ(at<MyButton>(ToggleLine)->text(), "Muted");
    EXPECT_EQ(at<MyButton>(ToggleLine)->value, MyButton::TOGGLE);
    EXPECT_TRUE(checked(ToggleLine));

    EXPECT_EQ(at<MyList>(ListLine)->count(), 3);
    EXPECT_EQ(at<MyList>(ListLine)->currentIndex(), 1);
    auto *readOnlyList = at<QComboBox>(ReadOnlyListLine);
    EXPECT_EQ(qobject_cast<MyList *>(readOnlyList), nullptr);
    EXPECT_FALSE(readOnlyList->isEnabled());
    EXPECT_EQ(readOnlyList->currentText(), "Run");

    QDoubleSpinBox *temp = panel->spin(ReadOnlyNumberLine);
    EXPECT_EQ(qobject_cast<MyDspin *>(temp), nullptr);
    EXPECT_FALSE(temp->isEnabled());
    EXPECT_DOUBLE_EQ(temp->value(), 25.0);
    EXPECT_EQ(temp->decimals(), 1);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at<MyButton>(GroupLine, i)->value, i);
        // All three group buttons share one 40×15 size, though their captions differ in length.
        EXPECT_EQ(at<MyButton>(GroupLine, i)->size(), QSize(5 * 4 + 20, 15));
    }
    EXPECT_TRUE(checked(GroupLine, 2));
    EXPECT_FALSE(checked(GroupLine, 0));

    auto *atten = at<MyDspin>(NumberLine);
    EXPECT_EQ(panel->spin(NumberLine), atten);
    EXPECT_DOUBLE_EQ(atten->value(), 12.34);
    EXPECT_EQ(atten->decimals(), 2);
    EXPECT_DOUBLE_EQ(atten->singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(atten->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(atten->maximum(), 100.0);
    EXPECT_DOUBLE_EQ(panel->scale[NumberLine], 0.01);
    EXPECT_DOUBLE_EQ(panel->scale[ReadOnlyNumberLine], 0.1);
    // A line without a bracket keeps scale 1.
    EXPECT_DOUBLE_EQ(panel->scale[ListLine], 1.0);

    EXPECT_EQ(panel->rowKind(EmptyLine), ControlKind::Empty);
    EXPECT_EQ(panel->control(EmptyLine, 0), nullptr);
    EXPECT_EQ(base(panel->statusField(StatusRef)), QColor(Qt::green));
    EXPECT_EQ(base(panel->statusField(StatusFreeze)), QColor(Qt::gray));
}

TEST_F(Panel, TheLastLineOfTheTableNeverGetsARow) {
    // A plain caption with no prefix or commas makes a Number row, as rowKind shows for "Next".
    // The last entry of the table never gets a row.
    panel->lines[PANEL_LINES - 2] = "Next";
    panel->lines[PANEL_LINES - 1] = "Last";
    panel->CreateBlockControls();
    QStringList captions;
    for (QLabel *label : panel->content->findChildren<QLabel *>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("Next"));
    EXPECT_FALSE(captions.contains("Last"));
    EXPECT_EQ(panel->rowKind(PANEL_LINES - 1), ControlKind::Number);
    EXPECT_EQ(panel->control(PANEL_LINES, 0), nullptr);
}

TEST_F(Panel, WithoutValuesNothingIsColouredOrChecked) {
    panel->state = -1;
    panel->CreateBlockControls();
    // With state -1 the lamp keeps its unset colour, buttons stay unchecked, and the list's
    // normalPalette stays the default palette.
    EXPECT_NE(base(at<QLineEdit>(LampLine)), QColor(Qt::red));
    EXPECT_FALSE(checked(ToggleLine));
    EXPECT_FALSE(checked(GroupLine, 2));
    EXPECT_EQ(at<MyList>(ListLine)->normalPalette, QPalette());
    EXPECT_EQ(base(panel->statusField(StatusRef)), panel->statusField(StatusRef)->palette().base());
    EXPECT_NE(base(panel->statusField(StatusRef)), QColor(Qt::green));
}

TEST_F(Panel, SlotZeroNeverColoursTheStatusFields) {
    // Slot 0 leaves every status field gray, after the build and after a refresh alike.
    panel->slotIndex = 0;
    panel->CreateBlockControls();
    panel->UpdateBlockControls();
    for (int f = 0; f < STATUS_FIELDS; ++f)
        EXPECT_EQ(base(panel->statusField(f)), QColor(Qt::gray));
}

TEST_F(Panel, ARefreshSetsEveryControlAndSendsNothing) {
    panel->CreateBlockControls();
    // 0x0C colours StatusFreeze and StatusBars red. The number values -7 and 29 show as -0.7 at
    // scale 0.1 and 0.29 at scale 0.01.
    panel->values[0] = 0x0C;
    panel->values[LampLine] = 1;
    panel->values[OnOffLine] = 0;
    panel->values[ToggleLine] = 0;
    panel->values[ListLine] = 2;
    panel->values[ReadOnlyNumberLine] = -7;
    panel->values[GroupLine] = 0;
    panel->values[NumberLine] = 29;
    panel->UpdateBlockControls();

    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(base(at<QLineEdit>(LampLine)), QColor(Qt::green));
    EXPECT_TRUE(checked(OnOffLine, 1));
    EXPECT_FALSE(checked(OnOffLine, 0));
    EXPECT_FALSE(checked(ToggleLine));
    EXPECT_EQ(at<MyList>(ListLine)->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(panel->spin(ReadOnlyNumberLine)->value(), -0.7);
    EXPECT_TRUE(checked(GroupLine, 0));
    EXPECT_DOUBLE_EQ(panel->spin(NumberLine)->value(), 0.29);
    EXPECT_EQ(base(panel->statusField(StatusFreeze)), QColor(Qt::red));
    EXPECT_EQ(base(panel->statusField(StatusBars)), QColor(Qt::red));
}

TEST_F(Panel, ValuesOutsideAControlsRangeChangeNothing) {
    panel->CreateBlockControls();
    struct Case {
        int lamp;
        int onOff;
        int list;
        int group;
    };
    // Lamp: 0, above 6 or an unknown letter; list: negative or 256 and above; group: bit 15
    // set or at/above the item count; ON/OFF: neither 0 nor 1.
    const std::vector<Case> cases = {{0, 2, 256, 3}, {7, -1, -1, 0x8001}, {3, 5, 300, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lamp);
        // The lamp is set back to red each round, so the Z case proves the colour is kept rather
        // than reset.
        panel->values[LampLine] = 2;
        panel->UpdateBlockControls();
        panel->values[LampLine] = c.lamp;
        panel->values[OnOffLine] = c.onOff;
        panel->values[ListLine] = c.list;
        panel->values[GroupLine] = c.group;
        panel->UpdateBlockControls();
        EXPECT_EQ(base(at<QLineEdit>(LampLine)),
                  QColor(c.lamp == 3 ? Qt::red : Qt::gray)); // unknown letter keeps red
        EXPECT_TRUE(checked(OnOffLine, 0));
        EXPECT_EQ(at<MyList>(ListLine)->currentIndex(), 1);
        EXPECT_TRUE(checked(GroupLine, 2));
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(Panel, AListBuiltWithAValueThatIsNoItemShowsItsFirstItem) {
    // A value that names no item builds the list at its first item. A later refresh with such a
    // value keeps whatever item is current.
    for (const int value : {-1, 256, 300}) {
        SCOPED_TRACE(value);
        panel->values[ListLine] = value;
        panel->values[ReadOnlyListLine] = value;
        panel->CreateBlockControls();
        EXPECT_EQ(at<MyList>(ListLine)->currentIndex(), 0);
        EXPECT_EQ(at<QComboBox>(ReadOnlyListLine)->currentIndex(), 0);
        panel->values[ListLine] = 2;
        panel->UpdateBlockControls();
        panel->values[ListLine] = value;
        panel->UpdateBlockControls();
        EXPECT_EQ(at<MyList>(ListLine)->currentIndex(), 2) << "a refresh keeps the current item";
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(Panel, OperatorChangesSendTheRegisterAtOnceAndShowPending) {
    panel->CreateBlockControls();
    auto *list = at<MyList>(ListLine);
    auto *atten = at<MyDspin>(NumberLine);
    auto *toggle = at<MyButton>(ToggleLine);

    struct Case {
        const char *what;
        std::function<void()> act;
        int reg;
        int value;
        QWidget *control;
        QPalette::ColorRole pendingRole;
    };
    // Each case writes its register at once and marks its control pending. Buttons get white text;
    // lists and fields get a gray background. The spin case writes 0.29 / 0.01 rounded to 29. The
    // toggle starts checked, so its two clicks write 0, then 1.
    const std::vector<Case> cases = {
        {"list index", [&] { list->activated(2); }, ListLine, 2, list, QPalette::Button},
        {"spin value / scale, rounded", [&] { atten->setValue(0.29); }, NumberLine, 29, atten,
         QPalette::Base},
        {"group position", [&] { at<MyButton>(GroupLine, 1)->click(); }, GroupLine, 1,
         at<MyButton>(GroupLine, 1), QPalette::ButtonText},
        {"OFF", [&] { at<MyButton>(OnOffLine, 1)->click(); }, OnOffLine, 0,
         at<MyButton>(OnOffLine, 1), QPalette::ButtonText},
        {"ON", [&] { at<MyButton>(OnOffLine, 0)->click(); }, OnOffLine, 1,
         at<MyButton>(OnOffLine, 0), QPalette::ButtonText},
        {"toggle unchecked", [&] { toggle->click(); }, ToggleLine, 0, toggle, QPalette::ButtonText},
        {"toggle checked", [&] { toggle->click(); }, ToggleLine, 1, toggle, QPalette::ButtonText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        c.act();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], setRegisterBytes(c.reg, c.value));
        const QColor pending = c.pendingRole == QPalette::ButtonText ? Qt::white : Qt::gray;
        EXPECT_EQ(c.control->palette().color(c.pendingRole), pending);
    }
    // Pending also whitens the text of the field and the list.
    EXPECT_EQ(atten->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(list->palette().color(QPalette::ButtonText), QColor(Qt::white));

    sent.clear();
    // A refresh restores the normal palettes and the toggle's checked style, and sends nothing.
    panel->UpdateBlockControls();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(list->palette(), list->normalPalette);
    EXPECT_EQ(atten->palette(), atten->normalPalette);
    EXPECT_EQ(toggle->palette(), toggle->normalPalette);
    EXPECT_EQ(toggle->styleSheet(), MyButton::CHECKED_STYLE);
    EXPECT_NE(list->palette().color(QPalette::Button), QColor(Qt::gray));
}

TEST_F(Panel, ValuesOutsideSixteenBitsAreClampedNeverWrapped) {
    // Without a range, the field's limits come from the 16-bit word: 32767 × 0.01 = 327.67. The
    // wide line asks for -40000, but its minimum stops at -32768.
    panel->lines[NumberLine - 1] = "Atten[0.01]";
    panel->CreateBlockControls();
    auto *atten = at<MyDspin>(NumberLine);
    auto *wide = at<MyDspin>(WideLine);
    EXPECT_DOUBLE_EQ(atten->maximum(), 327.67);
    EXPECT_DOUBLE_EQ(wide->minimum(), -32768.0);

    struct Case {
        MyDspin *spin;
        double shown;
        int reg;
        int value;
    };
    const std::vector<Case> cases = {
        {atten, 500.0, NumberLine, 32767},
        {atten, -500.0, NumberLine, -32768},
        {wide, 40000.0, WideLine, 32767},
        {wide, -40000.0, WideLine, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        sent.clear();
        // setValue is limited by the field's range, so 500 arrives as 327.67 and writes 32767.
        c.spin->setValue(c.shown);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], setRegisterBytes(c.reg, c.value));
        sent.clear();
        // slot_Get_Reg_Value receives values far beyond the word's range as well; they are
        // clamped, never wrapped.
        c.spin->slot_Get_Reg_Value(c.shown * 100);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], setRegisterBytes(c.reg, c.value));
    }
}

// The panel as a pane holds it.
class EmbeddedPanel : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        // The panel is built before it joins the page, so its controls are shown along with it.
        panel->CreateBlockControls();
        panel->setParent(&page);
        page.show();
        panel->show();
    }
    // Members are destroyed before the base class, so the page would otherwise delete the panel
    // that the unique_ptr deletes again.
    void TearDown() override { panel->setParent(nullptr); }
    QWidget page;
};

TEST_F(EmbeddedPanel, EscapeDoesNotHideIt) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &escape);
    EXPECT_TRUE(panel->isVisible());
    // Escape neither hides the embedded panel nor sets a result.
    EXPECT_EQ(panel->result(), 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(EmbeddedPanel, TheWheelWithoutFocusChangesNothing) {
    auto *list = at<MyList>(ListLine);
    auto *atten = at<MyDspin>(NumberLine);
    for (QWidget *control : std::initializer_list<QWidget *>{list, atten}) {
        SCOPED_TRACE(control->metaObject()->className());
        ASSERT_FALSE(control->hasFocus());
        // Controls take focus only from Tab or a click, so a wheel over an unfocused control
        // changes nothing.
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
        const QPointF at(5, 5);
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(atten->value(), 12.34);
    EXPECT_TRUE(sent.empty());
}

TEST_F(EmbeddedPanel, ANumberFieldWritesEachCommittedValueOnce) {
    // 500 at scale 0.01 shows 5.0; the shared steps start from there, and each one states its
    // write count.
    panel->values[NumberLine] = 500;
    panel->UpdateBlockControls();
    auto *atten = at<MyDspin>(NumberLine);
    ASSERT_TRUE(showActive(page));
    for (const SpinOperatorStep &step : spinOperatorSteps()) {
        SCOPED_TRACE(step.what);
        sent.clear();
        atten->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(atten->hasFocus());
        // The refresh callback runs UpdateBlockControls mid-step, standing for a server refresh
        // while the field is focused.
        step.act({*atten, *at<MyDspin>(WideLine), [&] { panel->UpdateBlockControls(); }});
        ASSERT_EQ(int(sent.size()), step.writes);
        if (step.writes == 1) {
            EXPECT_EQ(sent[0], setRegisterBytes(NumberLine, qRound(atten->value() * 100)));
        }
    }
    EXPECT_NEAR(atten->value(), 12.53, 1e-9);
    // The server's values show once the operator leaves the field.
    sent.clear();
    panel->UpdateBlockControls();
    // While the field holds the focus, a refresh keeps the operator's 12.53; once the focus
    // leaves, the server's 5.0 appears.
    EXPECT_NEAR(atten->value(), 12.53, 1e-9);
    at<MyDspin>(WideLine)->setFocus(Qt::MouseFocusReason);
    EXPECT_DOUBLE_EQ(atten->value(), 5.0);
    EXPECT_TRUE(sent.empty());
}

// The operator opens a list, and refreshes come while he moves its highlight: the list stays
// open, the highlight stays where he moved it, the item he picks is written, and a server's item
// that came while it was open shows once it closes without a pick.
TEST_F(EmbeddedPanel, ARefreshLeavesAnOpenListAndItsHighlightAlone) {
    panel->values[ListLine] = 0;
    panel->UpdateBlockControls();
    ASSERT_TRUE(showActive(page));
    auto *list = at<MyList>(ListLine);
    QAbstractItemView *view = list->view();
    list->setFocus(Qt::TabFocusReason);
    // Down opens the popup; the two Downs inside it move the highlight to row 2, while refreshes
    // come in.
    pressKey(*list, Qt::Key_Down);
    ASSERT_TRUE(view->isVisible());
    panel->UpdateBlockControls();
    pressKey(*view, Qt::Key_Down);
    panel->UpdateBlockControls();
    pressKey(*view, Qt::Key_Down);
    panel->values[ListLine] = 1;
    panel->UpdateBlockControls();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->currentIndex().row(), 2);
    // The server's item 1, which came while the popup was open, is not applied: the list still
    // shows 0.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(sent.empty());
    // Return picks the highlighted row 2 and writes it once.
    pressKey(*view, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(sent, std::vector<QByteArray>{setRegisterBytes(ListLine, 2)});
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), 2); // the pick stands until the server answers

    // Opened again and closed with Escape while the server's item changed: it shows then.
    sent.clear();
    pressKey(*list, Qt::Key_Down);
    ASSERT_TRUE(view->isVisible());
    panel->values[ListLine] = 0;
    panel->UpdateBlockControls();
    EXPECT_EQ(list->currentIndex(), 2);
    pressKey(*view, Qt::Key_Escape, QStringLiteral("\x1b"));
    // waitUntil polls, because the server's item appears only once the popup has closed.
    ASSERT_TRUE(waitUntil([&] { return list->currentIndex() == 0; }, 5000));
    EXPECT_TRUE(sent.empty());
}

// A refresh that comes while the operator holds a toggle down waits: the click toggles what he
// saw and writes that; a refresh while a group button is down shows once it is up.
TEST_F(EmbeddedPanel, ARefreshWaitsWhileAButtonIsHeldDown) {
    panel->values[ToggleLine] = 0;
    panel->UpdateBlockControls();
    ASSERT_TRUE(showActive(page));
    auto *toggle = at<MyButton>(ToggleLine);
    toggle->setFocus(Qt::TabFocusReason);
    // A key press alone holds the button down; the click happens on release.
    QKeyEvent spaceDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(toggle, &spaceDown);
    ASSERT_TRUE(toggle->isDown());
    panel->values[ToggleLine] = 1;
    panel->UpdateBlockControls();
    // A refresh to 1 during the hold is not applied, so the release toggles the 0 the operator saw
    // into 1 and writes that.
    EXPECT_FALSE(toggle->isChecked());
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(toggle, &spaceUp);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(sent, std::vector<QByteArray>{setRegisterBytes(ToggleLine, 1)});

    sent.clear();
    MyButton *lo = at<MyButton>(GroupLine, 0);
    const QPointF centre = lo->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, lo->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A group button writes on the mouse press itself, before any release.
    QApplication::sendEvent(lo, &press);
    EXPECT_EQ(sent, std::vector<QByteArray>{setRegisterBytes(GroupLine, 0)});
    panel->values[GroupLine] = 1;
    panel->UpdateBlockControls();
    EXPECT_TRUE(lo->isDown());
    // The refresh to 1 waits while Lo is down; on release it shows, and the release writes nothing
    // more.
    EXPECT_TRUE(checked(GroupLine, 2));
    QMouseEvent release(QEvent::MouseButtonRelease, centre, lo->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(lo, &release);
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked(GroupLine, 1));
    EXPECT_EQ(sent.size(), 1u);
}

// Tab walks the panel's controls; the scroll area that holds them is no stop of its own.
TEST_F(EmbeddedPanel, TabStopsOnlyAtControls) {
    ASSERT_TRUE(showActive(page));
    at<MyList>(ListLine)->setFocus(Qt::TabFocusReason);
    // Twelve Tabs pass through the rows; the focus never rests on the scroll area.
    for (int i = 0; i < 12; ++i) {
        pressKey(*QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
        EXPECT_NE(QApplication::focusWidget(), panel->scrollArea);
    }
}

// A toggle alone is a row of one button: arrow keys leave the focus on it and write nothing.
TEST_F(EmbeddedPanel, ArrowKeysLeaveTheFocusOnALoneToggle) {
    ASSERT_TRUE(showActive(page));
    auto *toggle = at<MyButton>(ToggleLine);
    toggle->setFocus(Qt::TabFocusReason);
    // Each arrow key must leave the focus on the toggle and send nothing.
    for (const int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        pressKey(*toggle, key);
        EXPECT_EQ(QApplication::focusWidget(), toggle);
    }
    EXPECT_TRUE(sent.empty());
}

// Under every locale, both marks and the keypad's decimal key type 206.5: a field with a
// decimal writes 2065 at scale 0.1 and shows 206.5 in the locale's form; a field without
// decimals takes the mark but not the digit after it and writes 206, never 2065.
TEST(PanelNumberField, EitherDecimalMarkKeepsTheTypedMagnitudeInEveryLocale) {
    std::vector<QByteArray> sent;
    QWidget page;
    // Parented to the page, which deletes it; no other owner holds it.
    auto *panel = new BlockDlg([&](const QByteArray &message) {
        sent.push_back(message);
        return true;
    });
    panel->setParent(&page);
    // The scale 0.1 gives this field one decimal; the count line has no scale and therefore no
    // decimals.
    panel->lines[0] = "Level[0.1](0,1000,0)";
    panel->lines[1] = "Count(0,1000,0)";
    panel->slotIndex = SLOT;
    panel->ipOctets = {127, 0, 0, 5};
    panel->state = 1;
    struct Field {
        int line;
        int written;
        double shown;
        int decimals;
    };
    const Field fields[] = {{1, 2065, 206.5, 1}, {2, 206, 206.0, 0}};
    for (const char *name : DECIMAL_LOCALES) {
        const QLocale locale(QString::fromLatin1(name));
        page.setLocale(locale);
        // Rebuilt for each locale so that the new fields take the page's locale.
        panel->CreateBlockControls();
        panel->show();
        ASSERT_TRUE(showActive(page));
        for (const DecimalTyping &typing : DECIMAL_TYPINGS) {
            for (const Field &f : fields) {
                SCOPED_TRACE(testing::Message()
                             << name << ", " << typing.what << ", line " << f.line);
                QDoubleSpinBox *field = panel->spin(f.line);
                // A focused field keeps the operator's value against a refresh, so the focus is
                // cleared before the reset to 0.
                field->clearFocus();
                panel->values[f.line] = 0;
                panel->UpdateBlockControls();
                field->setFocus(Qt::MouseFocusReason);
                sent.clear();
                typeDecimal(*field, typing);
                // 206.5 / 0.1 = 2065 for the level; the count drops the digit after the mark and
                // writes 206.
                EXPECT_EQ(sent, std::vector<QByteArray>{setRegisterBytes(f.line, f.written)});
                EXPECT_EQ(field->text(), locale.toString(f.shown, 'f', f.decimals));
            }
        }
    }
}

// The 15-pixel buttons and status fields lie whole inside their 19-pixel group box, and its
// frame shows around them.
TEST_F(EmbeddedPanel, RowControlsLieWholeInsideTheirBox) {
    page.resize(600, 700);
    QCoreApplication::processEvents();
    const std::vector<std::pair<int, int>> linesAndItems = {{0, 4}, {OnOffLine, 2}, {GroupLine, 3}};
    for (const auto &[line, items] : linesAndItems) {
        for (int item = 0; item < items; ++item) {
            SCOPED_TRACE(line * 10 + item);
            QWidget *control = panel->control(line, item);
            QWidget *box = control->parentWidget();
            ASSERT_EQ(box->height(), 19);
            EXPECT_EQ(control->height(), 15);
            EXPECT_TRUE(box->contentsRect().contains(control->geometry()));
            // The frame's bottom line lies below the control.
            const QImage image = box->grab().toImage();
            const QPoint below(control->geometry().center().x(), box->height() - 1);
            EXPECT_NE(image.pixelColor(below), image.pixelColor(below.x(), box->height() - 2));
        }
    }
}

// Arrow keys walk a button group, an ON/OFF pair and a list without writing; Space writes the
// focused button, a click writes as before, and a list writes only the item picked in it.
TEST_F(EmbeddedPanel, ArrowKeysMoveTheFocusOnlySpaceAndClicksWrite) {
    ASSERT_TRUE(showActive(page));
    auto *list = at<MyList>(ListLine);
    // Returns a callable, so a step can hold the key and press it later on whatever has the focus
    // then.
    const auto key = [](int k, const QString &text = QString()) {
        return [k, text] { pressKey(*QApplication::focusWidget(), k, text); };
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        QWidget *focused;
        std::vector<QByteArray> writes;
    };
    // The focus starts on the checked High. Left stops at Lo, the end of the group, and only Space
    // writes. Left from ON moves to OFF, and Space on ON writes 1. In the list, only the item
    // picked with Enter is written.
    const std::vector<Step> steps = {
        {"Left from the checked High", key(Qt::Key_Left), at<MyButton>(GroupLine, 1), {}},
        {"Left again", key(Qt::Key_Left), at<MyButton>(GroupLine, 0), {}},
        {"Left at the end of the group", key(Qt::Key_Left), at<MyButton>(GroupLine, 0), {}},
        {"Right", key(Qt::Key_Right), at<MyButton>(GroupLine, 1), {}},
        {"Space on Mid",
         key(Qt::Key_Space, QStringLiteral(" ")),
         at<MyButton>(GroupLine, 1),
         {setRegisterBytes(GroupLine, 1)}},
        {"Down", key(Qt::Key_Down), at<MyButton>(GroupLine, 2), {}},
        {"a click on Lo",
         [&] {
             MyButton *lo = at<MyButton>(GroupLine, 0);
             clickAt(*lo, lo->rect().center());
         },
         nullptr,
         {setRegisterBytes(GroupLine, 0)}},
        {"ON/OFF: Left from ON",
         [&] {
             at<MyButton>(OnOffLine, 0)->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Left)();
         },
         at<MyButton>(OnOffLine, 1),
         {}},
        {"ON/OFF: Right, Space on ON",
         [&] {
             key(Qt::Key_Right)();
             key(Qt::Key_Space, QStringLiteral(" "))();
         },
         at<MyButton>(OnOffLine, 0),
         {setRegisterBytes(OnOffLine, 1)}},
        {"list: Down opens it",
         [&] {
             list->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Down)();
             EXPECT_TRUE(list->view()->isVisible());
         },
         nullptr,
         {}},
        {"list: Down and Enter in it pick Off",
         [&] {
             pressKey(*list->view(), Qt::Key_Down);
             pressKey(*list->view(), Qt::Key_Return, QStringLiteral("\r"));
         },
         list,
         {setRegisterBytes(ListLine, 2)}},
    };
    // Starts on High, whose checked state the arrow keys never change.
    at<MyButton>(GroupLine, 2)->setFocus(Qt::TabFocusReason);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        sent.clear();
        step.act();
        EXPECT_EQ(sent, step.writes);
        if (step.focused) {
            EXPECT_EQ(QApplication::focusWidget(), step.focused);
        }
    }
    // Lo is checked because of the click, not because of the arrow keys that passed over it.
    EXPECT_TRUE(checked(GroupLine, 0)); // the click
    EXPECT_TRUE(checked(OnOffLine, 0));
    EXPECT_EQ(list->currentIndex(), 2);
}

// Enter in a number field confirms that field's value (Qt sends it again); it must not press
// a button of the panel as a dialog's default button.
TEST(StandalonePanel, EnterInANumberFieldPressesNoButton) {
    std::vector<QByteArray> sent;
    BlockDlg panel([&](const QByteArray &message) {
        sent.push_back(message);
        return true;
    });
    panel.lines[0] = "Band,Lo,Hi";
    panel.lines[1] = "Level";
    panel.state = 1;
    panel.CreateBlockControls();
    panel.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(panel.spin(2), &enter);
    for (const QByteArray &message : sent)
        EXPECT_EQ(message.mid(14, 2), QByteArray::fromHex("0002"));
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(Panel, ARefreshAfterTheTableChangedLeavesRowsOfAnotherKindAlone) {
    panel->CreateBlockControls();
    // After the build, the list line turns into a group definition and the group line loses items.
    // Rows keep the kind they were built with, and the list line's row, now of another kind, keeps
    // item 1. The one-item group rejects position 1 and stays checked at 2.
    panel->lines[ListLine - 1] = "Band,A,B,C,D,E";
    panel->lines[GroupLine - 1] = "Band,Lo";
    panel->values[ListLine] = 4;
    panel->values[GroupLine] = 1;
    panel->UpdateBlockControls();
    EXPECT_EQ(at<MyList>(ListLine)->currentIndex(), 1);
    EXPECT_TRUE(checked(GroupLine, 2)); // one item left: position 1 is out of range
    EXPECT_TRUE(sent.empty());
}

TEST_F(Panel, ARebuildReplacesAllRows) {
    panel->CreateBlockControls();
    QPointer<QWidget> oldContent = panel->content;
    panel->lines.fill(QString());
    panel->lines[0] = "$Only";
    panel->CreateBlockControls();
    // The second build deletes the old content widget and replaces it with new rows; the panel
    // still holds only one scroll area.
    EXPECT_TRUE(oldContent.isNull());
    EXPECT_EQ(panel->rowKind(1), ControlKind::OnOff);
    EXPECT_EQ(panel->rowKind(ListLine), ControlKind::Empty);
    EXPECT_EQ(panel->findChildren<QScrollArea *>().size(), 1);
}

} // namespace

int main(int argc, char **argv) {
    // The QApplication must exist before any panel is built; it also removes the Qt options it
    // knows from argv before gtest reads the rest.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
