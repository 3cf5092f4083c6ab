#pragma once

#include <QDialog>

#include <array>

class QFrame;
class TKxButton;
class TKxNumericEdit;

// The borderless pop-up that asks for one IPv4 address as four octets. The octets keep their
// values between uses, so it offers the last address entered. Enter accepts it like "Ok",
// Escape cancels it, wherever the focus is; pressing on its panel drags it. A dot or a blank
// moves to the next octet, and a dotted address pasted into any octet fills all four (any other
// text that is no octet is refused).
class TFormAddr : public QDialog {
    Q_OBJECT

public:
    static constexpr int kModalOk = 1;
    static constexpr int kModalCancel = 2;

    explicit TFormAddr(QWidget *parent = nullptr);

    // The four octets as typed, joined by ".".
    QString AddressText();
    // Moves the focus to the first octet.
    void WMFocusFirst();

    QFrame *Panel1 = nullptr;
    std::array<TKxNumericEdit *, 4> Edits{};
    TKxButton *BtnCoreGuiAdd = nullptr;
    TKxButton *KxButton1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Enter or Escape end the pop-up; true when the key was one of them.
    bool FormKeyDown(int key);
    // A key or a paste at an octet edit that the pop-up handles itself; true when handled.
    bool octetKey(int octet, const QKeyEvent &event);
    // Pastes text at an octet: a whole address fills the four octets, digits go in as typed
    // (false, so the edit pastes them), anything else is refused with a beep.
    bool pasteAt(int octet, const QString &text);
    void showOctetMenu(int octet, const QPoint &globalPosition);
};
