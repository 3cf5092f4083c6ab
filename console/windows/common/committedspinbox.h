#pragma once

#include <QDoubleSpinBox>
#include <QTimer>

#include <optional>

class QFocusEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// A number field that writes to equipment: valueChanged(double) reports only values the
// operator commits (Enter, Tab or a click that takes the focus to another control after an
// edit, one wheel step, the value an arrow key or arrow button reached when it is released),
// never the digits typed or the steps of a held key or button on the way. Escape abandons an edit:
// the field shows its value again and reports nothing. The window going inactive keeps an edit as
// it is, uncommitted; the field hidden (its pane closed) or its focus taken away otherwise
// abandons it. The wheel changes it only while it has focus, so scrolling past it never sends.
//
// "." and "," (the keypad's decimal key included) are both the decimal mark, whatever the
// locale, and show as the locale's; a field without decimals takes the mark but no digits after
// it, so a typed value is never read at another magnitude.
//
// A value from the server never changes the field while the operator works in it (it has the
// focus, holds typed text or an arrow key or button is held): it waits and shows when he leaves the
// field without committing; a commit drops it, since the server answers the new value.
class CommittedSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit CommittedSpinBox(QWidget *parent = nullptr);

    // Shows a value from the server unless the operator is working in the field.
    void showValue(double value);
    // Drops what the operator typed and not yet committed; nothing is reported.
    void abandonEdit();
    // True from an arrow or page key's or an arrow button's press until its value is committed.
    bool isStepping() const { return held != Held::Nothing; }

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    double valueFromText(const QString &text) const override;
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The text with every "." and "," as the locale's decimal mark; pos follows.
    QString withLocaleDecimalMark(const QString &text, int *pos = nullptr) const;
    enum class Held { Nothing, Key, ArrowButton };
    void startSteps(Held by);
    // Commits the value that a held key or button reached, if it changed.
    void finishSteps();
    // The server's newest value, when one waits and the operator is not working in the field.
    void showWaiting();

    bool typing = false;         // the operator changed the text and has not committed it yet
    Held held = Held::Nothing;   // what steps the value until its release commits it
    double valueBeforeSteps = 0; // the value when that key or button went down
    // X11 repeats a held key as releases and presses that are not always marked as repeats: a
    // release commits only when no press of the key follows at once.
    QTimer keyReleased;
    std::optional<double> waiting; // the server's newest value, held back
};
