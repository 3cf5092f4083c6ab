#pragma once

#include <QDoubleSpinBox>
#include <QTimer>

#include <optional>

class QFocusEvent;
class QHideEvent;
class QKeyEvent;
class QWheelEvent;

// A number field that writes to equipment: valueChanged(double) reports only values the
// operator commits (Enter, Tab or a click that takes the focus to another control after an
// edit, one arrow-button or wheel step, the value an arrow key reached when it is released),
// never the digits typed or the steps of a held key on the way. Escape abandons an edit: the
// field shows its value again and reports nothing. The window going inactive keeps an edit as
// it is, uncommitted; the field hidden (its pane closed) or its focus taken away otherwise
// abandons it. The wheel changes it only while it has focus, so scrolling past it never sends.
//
// "." and "," (the keypad's decimal key included) are both the decimal mark, whatever the
// locale, and show as the locale's; a field without decimals takes the mark but no digits after
// it, so a typed value is never read at another magnitude.
//
// A value from the server never changes the field while the operator works in it (it has the
// focus, holds typed text or an arrow key is held): it waits and shows when he leaves the field
// without committing; a commit drops it, since the server answers the new value.
class CommittedSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit CommittedSpinBox(QWidget *parent = nullptr);

    // Shows a value from the server unless the operator is working in the field.
    void showValue(double value);
    // Drops what the operator typed and not yet committed; nothing is reported.
    void abandonEdit();
    // True from an arrow or page key's press until its value is committed.
    bool isKeyStepping() const { return keyStepping; }

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    double valueFromText(const QString &text) const override;
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The text with every "." and "," as the locale's decimal mark; pos follows.
    QString withLocaleDecimalMark(const QString &text, int *pos = nullptr) const;
    // Commits the value that held arrow keys reached, if it changed.
    void finishKeySteps();
    // The server's newest value, when one waits and the operator is not working in the field.
    void showWaiting();

    bool typing = false;            // the operator changed the text and has not committed it yet
    bool keyStepping = false;       // an arrow or page key is down, or was just released
    double valueBeforeKeySteps = 0; // the value when that key went down
    // X11 repeats a held key as releases and presses that are not always marked as repeats: a
    // release commits only when no press of the key follows at once.
    QTimer keyReleased;
    std::optional<double> waiting; // the server's newest value, held back
};
