/*
 * Wraps QDoubleSpinBox so that valueChanged fires only for committed values. It keeps three pieces
 * of state: typing, a held step source with its starting value, and waiting, the server value held
 * back by showValue. Steps taken while a key or arrow button is held run with signals blocked, and
 * finishSteps emits the value they reached once. The keyReleased timer delays that commit for
 * keys, so auto-repeat's release and press pairs never commit midway. focusOutEvent and hideEvent
 * choose between committing and abandoning, then let showWaiting apply a held-back server value.
 * validate, fixup and valueFromText all pass the text through withLocaleDecimalMark first.
 */
#include "console/windows/common/committedspinbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

namespace {

// How long after an arrow key's release its value waits for the key's next press, which a
// held key's repeat sends at once.
constexpr int KEY_REPEAT_GAP_MS = 60;

// These are the keys that QAbstractSpinBox turns into stepBy calls.
bool isStepKey(const QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

CommittedSpinBox::CommittedSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // With keyboard tracking off, the base class reports typed text only on Enter or focus loss,
    // not on each digit.
    setKeyboardTracking(false);
    keyReleased.setSingleShot(true);
    keyReleased.setInterval(KEY_REPEAT_GAP_MS);
    connect(&keyReleased, &QTimer::timeout, this, &CommittedSpinBox::finishSteps);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typing = true; });
    // Enter and leaving the field end an edit, whether or not it changed the value.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { typing = false; });
    // Any emitted value, including the one finishSteps emits, is a commit, so a server value that
    // was waiting is dropped.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        typing = false;
        waiting.reset();
    });
}

void CommittedSpinBox::showValue(double value) {
    // Focus alone is enough to hold a server value back, even with no text typed.
    if (typing || isStepping() || hasFocus())
        waiting = value;
    else
        setValue(value);
}

void CommittedSpinBox::abandonEdit() {
    if (!typing)
        return;
    typing = false;
    // A waiting server value takes the edit's place; without one, the current value rewrites the
    // text.
    const double shown = waiting.value_or(this->value());
    waiting.reset();
    // Setting a value, even the same one, rewrites the text and forgets the edit.
    const QSignalBlocker blocker(this);
    setValue(shown);
}

void CommittedSpinBox::showWaiting() {
    // A held-back value stays held while the operator types or steps.
    if (!waiting || typing || isStepping())
        return;
    const double shown = *waiting;
    waiting.reset();
    const QSignalBlocker blocker(this);
    setValue(shown);
}

QString CommittedSpinBox::withLocaleDecimalMark(const QString &text, int *pos) const {
    const QString mark = locale().decimalPoint();
    QString marked;
    marked.reserve(text.size());
    int shift = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            marked += mark;
            // The position shifts only when the locale's mark is longer than one character. For
            // example, "1.5" with pos 3 in a locale using "," becomes "1,5" with pos still 3.
            if (pos && i < *pos)
                shift += int(mark.size()) - 1;
        } else {
            marked += c;
        }
    }
    if (pos)
        *pos += shift;
    return marked;
}

QValidator::State CommittedSpinBox::validate(QString &input, int &pos) const {
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;
    input = withLocaleDecimalMark(input, &pos);
    const QString mark = locale().decimalPoint();
    const qsizetype at = input.indexOf(mark);
    // With decimals, or with no mark typed, the base validator decides alone.
    if (decimals() > 0 || at < 0)
        return QDoubleSpinBox::validate(input, pos);
    // A field without decimals: the mark ends the number, a digit after it is refused.
    if (at + mark.size() < input.size())
        return QValidator::Invalid;
    // With no decimals, "12," in a "." locale arrives here as "12.". The whole part "12" passes,
    // so the text is Intermediate and stays until fixup chops the mark.
    QString whole = input.left(at);
    // The cursor is clamped into the shortened text.
    int wholePos = std::min(pos, int(at));
    return QDoubleSpinBox::validate(whole, wholePos) == QValidator::Invalid
               ? QValidator::Invalid
               : QValidator::Intermediate;
}

void CommittedSpinBox::fixup(QString &input) const {
    input = withLocaleDecimalMark(input);
    const QString mark = locale().decimalPoint();
    // This strips the trailing mark that validate allowed, so the base fixup sees a plain integer.
    if (decimals() == 0 && input.endsWith(mark))
        input.chop(mark.size());
    QDoubleSpinBox::fixup(input);
}

double CommittedSpinBox::valueFromText(const QString &text) const {
    QString marked = withLocaleDecimalMark(text);
    const QString mark = locale().decimalPoint();
    if (decimals() == 0 && marked.endsWith(mark))
        marked.chop(mark.size());
    // Here too a trailing mark is dropped, so "7." in a field without decimals reads as 7.
    return QDoubleSpinBox::valueFromText(marked);
}

void CommittedSpinBox::stepBy(int steps) {
    // Outside a held key or button, steps such as a wheel notch go through unblocked and commit at
    // once.
    if (!isStepping()) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    // A held key's or button's steps show; the value reached is committed at its release.
    const QSignalBlocker blocker(this);
    QDoubleSpinBox::stepBy(steps);
}

void CommittedSpinBox::keyPressEvent(QKeyEvent *event) {
    // Escape is taken only while an edit is pending; otherwise the base class handles it.
    if (event->key() == Qt::Key_Escape && typing) {
        abandonEdit();
        event->accept();
        return;
    }
    if (isStepKey(event)) {
        // A press that arrives within the gap cancels the pending commit. startSteps then returns
        // early because held is still Key, so the first press's starting value stays the baseline.
        keyReleased.stop();
        startSteps(Held::Key);
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void CommittedSpinBox::keyReleaseEvent(QKeyEvent *event) {
    QDoubleSpinBox::keyReleaseEvent(event);
    // Only a release not flagged as a repeat starts the timer, and finishSteps runs once the gap
    // passes with no new press.
    if (isStepKey(event) && !event->isAutoRepeat() && held == Held::Key)
        keyReleased.start();
}

void CommittedSpinBox::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        // The hit test makes sure a click in the text part starts no step session.
        const QStyle::SubControl hit = style()->hitTestComplexControl(
            QStyle::CC_SpinBox, &option, event->position().toPoint(), this);
        if (hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown)
            startSteps(Held::ArrowButton);
    }
    QDoubleSpinBox::mousePressEvent(event);
}

void CommittedSpinBox::mouseReleaseEvent(QMouseEvent *event) {
    QDoubleSpinBox::mouseReleaseEvent(event);
    // A button release commits at once, since mouse buttons do not auto-repeat as keys do.
    if (event->button() == Qt::LeftButton && held == Held::ArrowButton)
        finishSteps();
}

void CommittedSpinBox::startSteps(Held by) {
    // A second press during a session keeps the first one's baseline.
    if (held != Held::Nothing)
        return;
    held = by;
    valueBeforeSteps = value();
}

void CommittedSpinBox::finishSteps() {
    keyReleased.stop();
    if (held == Held::Nothing)
        return;
    held = Held::Nothing;
    const double reached = value();
    // Stepping from 5 up to 8 and back to 5 emits nothing.
    if (reached != valueBeforeSteps)
        emit valueChanged(reached);
}

void CommittedSpinBox::focusOutEvent(QFocusEvent *event) {
    // Held steps are committed before the reason decides what happens to the typed text.
    finishSteps();
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        // The operator moved on to another control: that commits.
        QDoubleSpinBox::focusOutEvent(event);
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        // The window went inactive or a menu opened: the edit waits, the text stays.
        QApplication::sendEvent(lineEdit(), event);
        // Calling QWidget's handler instead of the spin box's skips the base focus-out, which
        // would interpret and commit the text.
        QWidget::focusOutEvent(event);
        // With a menu open, the function returns before showWaiting, so a server value cannot
        // replace the text behind the menu.
        if (event->reason() == Qt::PopupFocusReason)
            return;
        break;
    default:
        // Any other reason, such as focus moved by code, abandons the edit before the base handler
        // can commit it.
        abandonEdit();
        QDoubleSpinBox::focusOutEvent(event);
        break;
    }
    showWaiting();
}

void CommittedSpinBox::hideEvent(QHideEvent *event) {
    if (isStepping()) {
        // A held key's or button's value was never committed: it is abandoned as typed text is.
        keyReleased.stop();
        held = Held::Nothing;
        const QSignalBlocker blocker(this);
        // The field falls back to a waiting server value if there is one, else to the value it had
        // before the steps.
        setValue(waiting.value_or(valueBeforeSteps));
        waiting.reset();
    }
    abandonEdit();
    showWaiting();
    QDoubleSpinBox::hideEvent(event);
}

void CommittedSpinBox::wheelEvent(QWheelEvent *event) {
    // The ignored event passes on to the parent, so a scroll area under the pointer still scrolls.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QDoubleSpinBox::wheelEvent(event);
}
