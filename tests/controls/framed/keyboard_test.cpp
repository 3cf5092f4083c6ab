// Keys pressed at the edits, numeric edits and list boxes of a shown, active window as the X11
// platform delivers them, with the window's Default and Cancel buttons beside them.
#include "controls/framed/tkxbutton.h"
#include "controls/framed/tkxedit.h"
#include "controls/framed/tkxlistbox.h"
#include "controls/framed/tkxnumericedit.h"
#include "tests/controls/support/widgettesting.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A focus colour that differs from clWindow, so a test can tell a focused control's colour from
// the colour it returns to when focus leaves.
const TColor kYellow = TColor::FromRgb(255, 255, 0);

// A form as netsetup builds one: a plain edit, an octet edit, a port edit, a multi-select
// address list, and the form's Default and Cancel buttons.
class KeyForm : public ::testing::Test {
protected:
    // Builds a new form for each test and shows it active before any key is sent. By Qt's default
    // the tab order follows creation order (edit, octet, port, list, ok, cancel), and the entry
    // test's Tab and Shift+Tab cases rely on that order through nextInFocusChain and
    // previousInFocusChain.
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        edit = new TKxEdit(&window);
        octet = new TKxNumericEdit(&window);
        // Three characters, range checking and a maximum of 255;
        // ClearedFocusEndsTheFocusColourAndClampsAtOnce relies on these when it expects "300" to
        // become "255" as focus leaves.
        octet->setMaxLength(3);
        octet->SetCheckRange(true);
        octet->SetMax(255);
        port = new TKxNumericEdit(&window);
        // No display format, so the port shows its digits as typed; the entry test later gives it
        // a grouping format to see "5005" shown as "5,005".
        port->SetDisplayFormat(QString());
        list = new TKxListBox(&window);
        // Multi-select is what makes Escape keep the highlighted rows when no Cancel button is
        // set; the test switches it off to see the single-select behaviour.
        list->SetMultiSelect(true);
        for (const char *row : {"10.0.0.1", "10.0.0.2", "192.168.0.1"})
            list->AddListText(QString::fromLatin1(row));
        ok = new TKxButton(&window);
        // As the Default button, ok counts the Enter presses that the form routes to it; okClicks
        // records each one.
        ok->SetDefault(true);
        ok->OnClick = [this](QObject *) { ++okClicks; };
        cancel = new TKxButton(&window);
        // As the Cancel button, cancel counts the Escape presses that the form routes to it in
        // cancelClicks.
        cancel->SetCancel(true);
        cancel->OnClick = [this](QObject *) { ++cancelClicks; };
        for (QWidget *control :
             std::initializer_list<QWidget *>{edit, octet, port, list, ok, cancel})
            layout->addWidget(control);
        ShowActive(window);
    }

    // Settling after setFocus lets the focus events finish, so the caller reads text, selection
    // and colour only after the control has handled its entry.
    void Focus(QWidget &control, Qt::FocusReason reason = Qt::MouseFocusReason) {
        control.setFocus(reason);
        Settle();
    }

    // The window owns every control through its parent pointer, so the raw pointers below never
    // own anything and all of them die with the fixture.
    QWidget window;
    TKxEdit *edit = nullptr;
    TKxNumericEdit *octet = nullptr;
    TKxNumericEdit *port = nullptr;
    TKxListBox *list = nullptr;
    TKxButton *ok = nullptr;
    TKxButton *cancel = nullptr;
    int okClicks = 0;
    int cancelClicks = 0;
};

// Which of the form's controls a KeyCase or EntryCase acts on; List takes a separate path because
// it has no text or caret.
enum class Control { Edit, Octet, Port, List };

// One key pressed in one control, and what must follow: the shown text, the number of beeps, and
// how many times each form button was clicked.
struct KeyCase {
    const char *name;
    Control control;
    const char *text; // the edit's text before the key; for the list, ignored
    int cursor;       // the edit's caret; for the list, the current row
    int key;
    const char *shown; // the edit's text after the key; for the list, the current row's text
    // Beeps counted while the key is handled; 1 marks a refused key, such as a letter in a port.
    int beeps;
    int okClicks;
    int cancelClicks;
};

TEST_F(KeyForm, EditingKeysEditAndEnterAndEscapeClickTheFormsButtonsOnce) {
    // For example, "Delete at the end of a port" puts the caret at 4, past the last character of
    // "5003", so there is nothing to delete and the text stays "5003" with no beep.
    const std::vector<KeyCase> cases{
        {"Delete in an edit", Control::Edit, "123", 0, Qt::Key_Delete, "23", 0, 0, 0},
        {"Delete in an octet", Control::Octet, "123", 0, Qt::Key_Delete, "23", 0, 0, 0},
        {"Delete in a port", Control::Port, "5003", 0, Qt::Key_Delete, "003", 0, 0, 0},
        {"Delete at the end of a port", Control::Port, "5003", 4, Qt::Key_Delete, "5003", 0, 0, 0},
        {"Backspace in a port", Control::Port, "5003", 4, Qt::Key_Backspace, "500", 0, 0, 0},
        {"Insert in a port", Control::Port, "5003", 1, Qt::Key_Insert, "5003", 0, 0, 0},
        {"Home in an octet", Control::Octet, "12", 2, Qt::Key_Home, "12", 0, 0, 0},
        {"Left in an octet", Control::Octet, "12", 2, Qt::Key_Left, "12", 0, 0, 0},
        {"F2 in a port", Control::Port, "1", 1, Qt::Key_F2, "1", 0, 0, 0},
        {"a letter in a port", Control::Port, "1", 1, Qt::Key_A, "1", 1, 0, 0},
        {"a digit in a port", Control::Port, "1", 1, Qt::Key_7, "17", 0, 0, 0},
        {"Enter in an edit", Control::Edit, "abc", 3, Qt::Key_Return, "abc", 0, 1, 0},
        {"Enter in an octet", Control::Octet, "12", 2, Qt::Key_Return, "12", 0, 1, 0},
        {"keypad Enter in a port", Control::Port, "12", 2, Qt::Key_Enter, "12", 0, 1, 0},
        {"Escape in an edit", Control::Edit, "abc", 3, Qt::Key_Escape, "abc", 0, 0, 1},
        {"Escape in a port", Control::Port, "12", 2, Qt::Key_Escape, "12", 0, 0, 1},
        {"Delete in a list", Control::List, "", 1, Qt::Key_Delete, "10.0.0.2", 0, 0, 0},
        {"Home in a list", Control::List, "", 1, Qt::Key_Home, "10.0.0.1", 0, 0, 0},
        {"a digit in a list", Control::List, "", 0, Qt::Key_1, "10.0.0.1", 0, 0, 0},
        {"a letter in a list", Control::List, "", 0, Qt::Key_X, "10.0.0.1", 1, 0, 0},
        {"Enter in a list", Control::List, "", 1, Qt::Key_Return, "10.0.0.2", 0, 1, 0},
        {"Escape in a list", Control::List, "", 1, Qt::Key_Escape, "10.0.0.2", 0, 0, 1},
    };
    // One form serves every case, so the counters, focus, text and caret are set again at the
    // start of each round.
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        okClicks = 0;
        cancelClicks = 0;
        // A new counter per case counts only the beeps caused by that case's key.
        BeepCounter beeps;
        // List maps to nullptr, and that selects the list branches below.
        TKxEdit *target = c.control == Control::Edit    ? edit
                          : c.control == Control::Octet ? octet
                          : c.control == Control::Port  ? port
                                                        : nullptr;
        if (target != nullptr) {
            Focus(*target);
            // Text and caret are set after focusing, so any selection or caret placement done on
            // entry cannot change the state the case starts from.
            target->setText(QString::fromLatin1(c.text));
            target->setCursorPosition(c.cursor);
        } else {
            Focus(*list);
            // Home ends the type-ahead of the case before.
            PressX11Key(window, Qt::Key_Home);
            // For the list, the cursor field is the row that becomes current before the key.
            list->SetItemIndex(c.cursor);
        }
        // The key goes to the window rather than the control, so the case checks how it reaches
        // the focused control and the Default and Cancel buttons.
        PressX11Key(window, c.key);
        Settle();
        if (target != nullptr) {
            EXPECT_EQ(target->text(), QString::fromLatin1(c.shown));
        } else {
            // A null current row would end the whole test here rather than be dereferenced, and
            // the remaining cases would not run.
            ASSERT_NE(list->currentItem(), nullptr);
            EXPECT_EQ(list->currentItem()->text(), QString::fromLatin1(c.shown));
        }
        EXPECT_EQ(beeps.Count(), c.beeps);
        EXPECT_EQ(okClicks, c.okClicks);
        EXPECT_EQ(cancelClicks, c.cancelClicks);
    }
}

// With the Default and Cancel roles removed, Enter and Escape reach the focused control instead of
// any button.
TEST_F(KeyForm, WithoutDefaultAndCancelButtonsEnterAndEscapeKeepTheirOwnMeaning) {
    ok->SetDefault(false);
    cancel->SetCancel(false);
    BeepCounter beeps;
    Focus(*octet);
    octet->setText(QStringLiteral("12"));
    PressX11Key(window, Qt::Key_Return);
    EXPECT_EQ(beeps.Count(), 1) << "a numeric edit refuses Enter as a character";
    Focus(*list);
    list->SetItemIndex(1);
    // Exactly one row is selected, so the selection count of 1 checked below shows that Escape
    // kept it.
    list->item(1)->setSelected(true);
    PressX11Key(window, Qt::Key_Escape);
    EXPECT_EQ(list->ItemIndex(), 1) << "a multi-select list keeps its highlighted rows and caret";
    EXPECT_EQ(list->selectedItems().size(), 1);
    // The same Escape in single-select mode clears the current row, so ItemIndex becomes -1.
    list->SetMultiSelect(false);
    list->SetItemIndex(1);
    PressX11Key(window, Qt::Key_Escape);
    EXPECT_EQ(list->ItemIndex(), -1) << "a single-select list is deselected";
    EXPECT_EQ(okClicks + cancelClicks, 0);
}

// A second Cancel button checks that Escape clicks only one of them, and that Enter on a focused
// button clicks that button rather than the Default one.
TEST_F(KeyForm, EnterClicksTheFocusedButtonAndEscapeOneCancelButtonOnly) {
    auto *secondCancel = new TKxButton(&window);
    secondCancel->SetCancel(true);
    int secondCancelClicks = 0;
    secondCancel->OnClick = [&](QObject *) { ++secondCancelClicks; };
    window.layout()->addWidget(secondCancel);
    // Settling lets the newly added button take its place in the shown layout before focus moves.
    Settle();
    Focus(*cancel, Qt::TabFocusReason);
    PressX11Key(window, Qt::Key_Return);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 0);
    Focus(*edit);
    PressX11Key(window, Qt::Key_Escape);
    // Enter has already clicked cancel once, so the sum is 1 + 1 = 2 only when Escape clicked
    // exactly one of the two Cancel buttons.
    EXPECT_EQ(cancelClicks + secondCancelClicks, 2);
}

enum class Entry { Tab, Backtab, Program, Click };

// selected is the text selected right after entry; typed supplies one character pressed next;
// after is the resulting text.
struct EntryCase {
    const char *name;
    Control target; // Edit, Octet or Port
    bool autoSelect;
    const char *before;
    Entry entry; // Tab from the control before, Shift+Tab from the one after, setFocus, a click
    const char *selected;
    const char *typed;
    const char *after;
};

// An edit entered by keyboard or by the program selects its whole (formatted) text, so typing
// replaces it; a click places the caret where it lands (here past the last character).
TEST_F(KeyForm, EntryOtherThanByAClickSelectsTheWholeFormattedText) {
    octet->SetDisplayFormat(QString());
    // With this format, 5005 is shown as "5,005", and that whole formatted text is what Tab or
    // program focus must select.
    port->SetDisplayFormat(QStringLiteral(",0;(,0)"));
    const std::vector<EntryCase> cases{
        {"Tab into an octet", Control::Octet, true, "192", Entry::Tab, "192", "1", "1"},
        {"Shift+Tab into an octet", Control::Octet, true, "10", Entry::Backtab, "10", "7", "7"},
        {"Tab into a formatted port", Control::Port, true, "5005", Entry::Tab, "5,005", "6", "6"},
        {"program focus into an octet", Control::Octet, true, "192", Entry::Program, "192", "1",
         "1"},
        {"program focus into a formatted port", Control::Port, true, "5005", Entry::Program,
         "5,005", "6", "6"},
        {"program focus into an edit", Control::Edit, true, "abc", Entry::Program, "abc", "x", "x"},
        {"click into an octet", Control::Octet, true, "12", Entry::Click, "", "3", "123"},
        {"click into an edit", Control::Edit, true, "abc", Entry::Click, "", "x", "abcx"},
        {"Tab into an edit without AutoSelect", Control::Edit, false, "abc", Entry::Tab, "", "x",
         "abcx"},
        {"program focus into an octet without AutoSelect", Control::Octet, false, "12",
         Entry::Program, "", "3", "123"},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        TKxEdit *target = c.target == Control::Edit    ? edit
                          : c.target == Control::Octet ? static_cast<TKxEdit *>(octet)
                                                       : port;
        target->SetAutoSelect(c.autoSelect);
        target->setText(QString::fromLatin1(c.before));
        // The control to start from is the neighbour in the focus chain, so Tab from the previous
        // control or Shift+Tab from the next one lands on the target. For Program and Click
        // entries it only makes sure focus really moves.
        QWidget *from =
            c.entry == Entry::Backtab ? target->nextInFocusChain() : target->previousInFocusChain();
        Focus(*from);
        switch (c.entry) {
        case Entry::Tab:
            PressX11Key(window, Qt::Key_Tab);
            break;
        case Entry::Backtab:
            PressX11Key(window, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Entry::Program:
            target->setFocus();
            break;
        case Entry::Click:
            // The click lands 4 pixels inside the right edge, so the caret goes past the last
            // character; for example "12" followed by a typed "3" gives "123".
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                              QPoint(target->width() - 4, target->height() / 2));
            break;
        }
        Settle();
        ASSERT_TRUE(target->hasFocus());
        EXPECT_EQ(target->selectedText(), QString::fromLatin1(c.selected));
        // Only the first character of typed is pressed.
        PressX11Key(window, QChar::fromLatin1(c.typed[0]).unicode());
        EXPECT_EQ(target->text(), QString::fromLatin1(c.after));
        // Restores AutoSelect to on after each case, whatever the case set.
        target->SetAutoSelect(true);
    }
}

TEST_F(KeyForm, ClearedFocusEndsTheFocusColourAndClampsAtOnce) {
    octet->SetFocusColor(kYellow);
    edit->SetFocusColor(kYellow);
    Focus(*octet);
    ASSERT_EQ(octet->Color(), kYellow);
    octet->setText(QStringLiteral("300"));
    // clearFocus is expected to clamp at once: "300" exceeds the maximum of 255, so it must read
    // "255" after a single settle.
    octet->clearFocus();
    Settle();
    EXPECT_EQ(octet->text(), QStringLiteral("255"));
    EXPECT_EQ(octet->Color(), clWindow);

    Focus(*edit);
    ASSERT_EQ(edit->Color(), kYellow);
    edit->clearFocus();
    Settle();
    EXPECT_EQ(edit->Color(), clWindow);
    // Both the reported Color and the palette base, where clWindow is resolved against that
    // palette, must return to the window colour.
    EXPECT_EQ(edit->palette().color(QPalette::Base), clWindow.Resolve(edit->palette()));
}

// Activating another window must not count as leaving the control: the octet keeps the unclamped
// "300" and its focus colour while away and after coming back.
TEST_F(KeyForm, AnotherActiveWindowLeavesTheFocusedControlAsItWas) {
    octet->SetFocusColor(kYellow);
    Focus(*octet);
    octet->setText(QStringLiteral("300"));
    QWidget other;
    ShowActive(other);
    EXPECT_EQ(octet->text(), QStringLiteral("300"));
    EXPECT_EQ(octet->Color(), kYellow);
    ShowActive(window);
    EXPECT_EQ(octet->Color(), kYellow);
}

TEST_F(KeyForm, TheDefaultLookStaysWithinItsForm) {
    Focus(*cancel, Qt::TabFocusReason);
    // The focused Cancel button takes the default look from ok while it has focus.
    ASSERT_TRUE(cancel->DefaultLook());
    ASSERT_FALSE(ok->DefaultLook());
    // Another window takes the activation and has no control to focus.
    QWidget other;
    TKxButton otherDefault(&other);
    otherDefault.SetDefault(true);
    // With NoFocus, the other window has nothing that could take focus, so only its activation is
    // tested.
    otherDefault.setFocusPolicy(Qt::NoFocus);
    ShowActive(other);
    EXPECT_TRUE(otherDefault.DefaultLook());
    EXPECT_TRUE(cancel->DefaultLook());
    EXPECT_FALSE(ok->DefaultLook());
    ShowActive(window);
    // Back in the form, Enter still clicks the button that kept the default look.
    PressX11Key(window, Qt::Key_Return);
    EXPECT_EQ(cancelClicks, 1);
    EXPECT_EQ(okClicks, 0);
}

} // namespace
