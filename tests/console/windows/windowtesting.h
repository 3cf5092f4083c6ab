#pragma once

#include "console/link/rings.h"
#include "console/link/settingsfile.h"
#include "console/windows/common/committedspinbox.h"

#include <QAbstractSpinBox>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <vector>

// Runs the event loop until done() holds; false when it still does not after timeoutMs.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 60000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A console settings file at path that names the server 127.0.0.1 at port.
inline bool writeLoopbackSettings(const QString &path, quint16 port) {
    SettingsFile settings;
    settings.ip_srv = {127, 0, 0, 1};
    settings.port_srv_text = QString::number(port);
    settings.settingFileName = path;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(formatSettingsFile(settings)) > 0;
}

// Everything queued for the server since the last call, oldest first.
inline QList<QByteArray> takeSent() {
    QList<QByteArray> sent;
    for (QByteArrayView m = outboundRing().waitingMessage(); !m.isEmpty();
         m = outboundRing().waitingMessage()) {
        sent.append(m.toByteArray());
        outboundRing().freeMessage();
    }
    return sent;
}

// One key pressed and released on the widget, carrying its text as X11 delivers it (Enter
// "\r", Backspace "\x08", Delete "\x7f", Escape "\x1b"; arrows carry none).
inline void pressKey(QWidget &widget, int key, const QString &text = QString(),
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}

// A key held down for `repeats` repeats, as X11 delivers it: the press, a release and a press
// per repeat, then the release. Qt marks the repeat's events as auto-repeat when it sees the
// press behind the release in time, and often does not.
inline void holdKey(QWidget &widget, int key, int repeats, bool markedAsRepeats) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    for (int i = 0; i < repeats; ++i) {
        QKeyEvent repeatRelease(QEvent::KeyRelease, key, Qt::NoModifier, QString(),
                                markedAsRepeats);
        QApplication::sendEvent(&widget, &repeatRelease);
        QKeyEvent repeatPress(QEvent::KeyPress, key, Qt::NoModifier, QString(), markedAsRepeats);
        QApplication::sendEvent(&widget, &repeatPress);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Runs the event loop until the value an arrow key reached in a number field is committed: a
// release commits when no press of a held key's repeat follows at once.
inline void settleKeySteps(QAbstractSpinBox &spin) {
    if (const auto *field = qobject_cast<CommittedSpinBox *>(&spin))
        waitUntil([field] { return !field->isStepping(); }, 5000);
}

// One arrow key on a number field, until its value is committed.
inline void stepByKey(QAbstractSpinBox &spin, int key) {
    pressKey(spin, key);
    settleKeySteps(spin);
}

// Types printable ASCII text key by key.
inline void typeText(QWidget &widget, const QString &text) {
    for (const QChar c : text)
        pressKey(widget, c.toUpper().unicode(), QString(c));
}

// Shows the widget's window and makes it the active one; false when it did not become active.
inline bool showActive(QWidget &widget) {
    QWidget *window = widget.window();
    window->show();
    window->activateWindow();
    return waitUntil([window] { return window->isActiveWindow(); }, 5000);
}

// The left mouse button pressed (down) or released at pos of the widget.
inline void mouseButton(QWidget &widget, const QPoint &pos, bool down) {
    const QPointF local(pos);
    QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local,
                      widget.mapToGlobal(local), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A mouse press and release of the left button at pos of the widget.
inline void clickAt(QWidget &widget, const QPoint &pos) {
    mouseButton(widget, pos, true);
    mouseButton(widget, pos, false);
}

// One wheel notch (away from the operator) over the middle of the widget.
inline void wheelStep(QWidget &widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

// The centre of a spin box's up-arrow button, as its style lays it out.
inline QPoint spinUpButton(const QAbstractSpinBox &spin) {
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = spin.buttonSymbols();
    option.frame = spin.hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return spin.style()
        ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &spin)
        .center();
}

// A number field under test: `elsewhere` is another field of its window that the operator
// clicks (the window system's click focuses it as setFocus does here); `refresh` shows the
// server's values again as register values arriving do.
struct SpinField {
    QAbstractSpinBox &spin;
    QWidget &elsewhere;
    std::function<void()> refresh;
};

// What an operator does to a number field that has the focus, in this order, and how many
// writes each makes: only a committed value is written, never the digits typed on the way,
// and a refresh while typing keeps what was typed. The field must accept 12.34 and 7.5.
struct SpinOperatorStep {
    const char *what;
    std::function<void(const SpinField &field)> act;
    int writes;
};

inline std::vector<SpinOperatorStep> spinOperatorSteps() {
    const auto retype = [](QAbstractSpinBox &spin, const QString &text) {
        pressKey(spin, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        typeText(spin, text);
    };
    const auto enter = [](QAbstractSpinBox &spin) {
        pressKey(spin, Qt::Key_Return, QStringLiteral("\r"));
    };
    const auto leave = [](const SpinField &f) { f.elsewhere.setFocus(Qt::MouseFocusReason); };

    return {
        {"typing 12.34 and Enter",
         [=](const SpinField &f) {
             retype(f.spin, QStringLiteral("12.34"));
             enter(f.spin);
         },
         1},
        {"Enter again on the same value", [=](const SpinField &f) { enter(f.spin); }, 0},
        {"typing 7.5 while values arrive, then Enter",
         [=](const SpinField &f) {
             retype(f.spin, QStringLiteral("7"));
             f.refresh();
             typeText(f.spin, QStringLiteral(".5"));
             f.refresh();
             enter(f.spin);
         },
         1},
        {"typing 12.34 without committing",
         [=](const SpinField &f) { retype(f.spin, QStringLiteral("12.34")); }, 0},
        {"leaving the field after typing", leave, 1},
        {"leaving the field without a change", leave, 0},
        {"one arrow key", [](const SpinField &f) { stepByKey(f.spin, Qt::Key_Up); }, 1},
        {"Up held for five repeats marked as such",
         [](const SpinField &f) {
             holdKey(f.spin, Qt::Key_Up, 5, true);
             settleKeySteps(f.spin);
         },
         1},
        {"Up held for five repeats not marked as such",
         [](const SpinField &f) {
             holdKey(f.spin, Qt::Key_Up, 5, false);
             settleKeySteps(f.spin);
         },
         1},
        {"one click on the arrow button",
         [](const SpinField &f) { clickAt(f.spin, spinUpButton(f.spin)); }, 1},
        {"the arrow button held until it stepped three times",
         [](const SpinField &f) {
             auto &spin = static_cast<QDoubleSpinBox &>(f.spin);
             const double reached = spin.value() + 3 * spin.singleStep();
             mouseButton(f.spin, spinUpButton(f.spin), true);
             waitUntil([&] { return spin.value() >= reached - spin.singleStep() / 2; }, 5000);
             mouseButton(f.spin, spinUpButton(f.spin), false);
         },
         1},
        {"one wheel step", [](const SpinField &f) { wheelStep(f.spin); }, 1},
    };
}

// The locales a number field is tried under: their decimal marks are ".", "," and ",".
inline const std::vector<const char *> DECIMAL_LOCALES = {"C", "de_DE", "ru_RU"};

// The ways an operator types the value 206.5 into the focused number field and commits it with
// Enter: either mark on the main keys, or the keypad's decimal key as X11 delivers it with a US
// layout (".") and a German one (",").
struct DecimalTyping {
    const char *what;
    QString mark;
    Qt::KeyboardModifiers modifiers;
};

inline const std::vector<DecimalTyping> DECIMAL_TYPINGS = {
    {"206.5", QStringLiteral("."), Qt::NoModifier},
    {"206,5", QStringLiteral(","), Qt::NoModifier},
    {"206, keypad decimal (US), 5", QStringLiteral("."), Qt::KeypadModifier},
    {"206, keypad decimal (German), 5", QStringLiteral(","), Qt::KeypadModifier},
};

inline void typeDecimal(QWidget &field, const DecimalTyping &typing) {
    pressKey(field, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    typeText(field, QStringLiteral("206"));
    pressKey(field, typing.mark == QLatin1String(".") ? Qt::Key_Period : Qt::Key_Comma, typing.mark,
             typing.modifiers);
    typeText(field, QStringLiteral("5"));
    pressKey(field, Qt::Key_Return, QStringLiteral("\r"));
}
