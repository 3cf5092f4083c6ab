/*
 * Builds and runs the address pop-up: four numeric edits for the octets, bold colons between them,
 * and Ok and Cancel buttons, all on one raised panel. The dialog installs itself as the event
 * filter of the panel, of every edit and of both buttons. As a result Enter and Escape end it
 * wherever the focus is. Each octet edit also gets its own dot, paste and context-menu handling
 * through octetKey, pasteAt and showOctetMenu. AddressText reads the result once exec returns.
 */
#include "setup/tformaddr.h"

#include "controls/framed/tkxbutton.h"
#include "controls/framed/tkxnumericedit.h"
#include "controls/framework/controlservices.h"
#include "setup/formfont.h"
#include "setup/textrules.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

constexpr int kClientWidth = 144;
constexpr int kClientHeight = 76;
constexpr int kOctetLefts[] = {8, 42, 76, 110};
constexpr int kColonLefts[] = {37, 71, 105};
constexpr int kInitialOctets[] = {192, 168, 0, 1};
static_assert(std::size(kOctetLefts) == 4 && std::size(kInitialOctets) == 4);

} // namespace

TFormAddr::TFormAddr(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // A fixed size in pixels; the octets, colons and buttons are placed at absolute coordinates
    // inside it.
    setFixedSize(kClientWidth, kClientHeight);
    // The octet edits are sized for three digits in this font.
    setFont(FormFont());
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
    // The filter turns a left press on the panel into a window move, because the frameless pop-up
    // has no title bar.
    Panel1->installEventFilter(this);

    QFont colonFont = font();
    colonFont.setBold(true);
    for (int i = 0; i < 4; ++i) {
        auto *edit = new TKxNumericEdit(Panel1);
        edit->setGeometry(kOctetLefts[i], 10, 25, 22);
        // Three characters and a range check up to 255 keep each octet within 0..255.
        edit->setMaxLength(3);
        edit->SetCheckRange(true);
        edit->SetMax(255);
        edit->SetFrameHotTrack(true);
        edit->SetFrameVisible(true);
        edit->SetDisplayFormat(QStringLiteral(",0;(,0)"));
        // Starting values only; the pop-up is reused, so later uses show whatever was entered
        // last.
        edit->SetValueAsInteger(kInitialOctets[i]);
        edit->installEventFilter(this);
        Edits[i] = edit;
    }
    for (int left : kColonLefts) {
        auto *colon = new QLabel(QStringLiteral(":"), Panel1);
        colon->setFont(colonFont);
        colon->move(left, 14);
    }

    const struct {
        // A reference to the member pointer, so the loop below assigns BtnCoreGuiAdd and KxButton1
        // themselves.
        TKxButton *&button;
        const char *caption;
        QRect geometry;
        int modalResult;
    } buttons[] = {{BtnCoreGuiAdd, "Ok", QRect(26, 46, 41, 19), kModalOk},
                   {KxButton1, "Cancel", QRect(74, 46, 47, 19), kModalCancel}};
    for (const auto &entry : buttons) {
        entry.button = new TKxButton(Panel1);
        entry.button->SetCaption(QString::fromLatin1(entry.caption));
        entry.button->setGeometry(entry.geometry);
        // Closes the pop-up with this result.
        entry.button->SetModalResult(entry.modalResult);
        entry.button->installEventFilter(this);
    }
}

QString TFormAddr::AddressText() {
    QStringList parts;
    // The edits' integer values are joined, not their texts.
    for (TKxNumericEdit *edit : Edits)
        parts.append(QString::number(edit->ValueAsInteger()));
    return parts.join(u'.');
}

void TFormAddr::WMFocusFirst() {
    Edits[0]->setFocus();
}

bool TFormAddr::eventFilter(QObject *watched, QEvent *event) {
    // Checked first and for every watched object, so Enter or Escape in an octet or on a button
    // closes the pop-up before that widget sees the key.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    // Only the four octet edits get the handling below; an event handled there returns true so the
    // edit does not process it.
    const auto octet = std::find(Edits.begin(), Edits.end(), watched);
    if (octet != Edits.end()) {
        const int index = int(octet - Edits.begin());
        switch (event->type()) {
        case QEvent::KeyPress:
            if (octetKey(index, *static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::MouseButtonRelease:
            // The X11 selection, pasted with the middle button.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
                pasteAt(index, QApplication::clipboard()->text(QClipboard::Selection)))
                return true;
            break;
        case QEvent::ContextMenu:
            // The edit's own menu is replaced by one whose Paste goes through pasteAt.
            showOctetMenu(index, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            break;
        }
    }
    if (watched == Panel1 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAddr::keyPressEvent(QKeyEvent *event) {
    // Keys sent to the dialog itself: Enter and Escape end it, all others get QDialog's handling.
    if (!FormKeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

void TFormAddr::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Once shown, so the focus is not taken back by the window's activation.
    QTimer::singleShot(0, this, [this] { WMFocusFirst(); });
}

bool TFormAddr::FormKeyDown(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // done with kModalOk makes exec return that code, as the Ok button does.
        done(kModalOk);
        return true;
    case Qt::Key_Escape:
        done(kModalCancel);
        return true;
    default:
        return false;
    }
}

bool TFormAddr::octetKey(int octet, const QKeyEvent &event) {
    // Paste keys go through pasteAt, so a whole address lands across the four octets.
    if (event.matches(QKeySequence::Paste))
        return pasteAt(octet, QApplication::clipboard()->text());
    if (event.text() != QStringLiteral(".") && event.text() != QStringLiteral(" "))
        return false;
    // As address fields do: the dot (or a blank) ends this octet and goes on to the next one,
    // its whole text selected; after the last it does nothing.
    if (octet + 1 < int(Edits.size()))
        Edits[octet + 1]->setFocus(Qt::TabFocusReason);
    // The dot or blank is consumed in every case, so it never reaches the edit's text.
    return true;
}

bool TFormAddr::pasteAt(int octet, const QString &text) {
    const QString pasted = TrimText(text);
    std::array<int, 4> octets{};
    if (IpTextToOctets(pasted, octets)) {
        for (size_t i = 0; i < Edits.size(); ++i)
            Edits[i]->SetValueAsInteger(octets[i]);
        Edits.back()->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Failing a whole address, up to three digits such as "25" are inserted at this octet's
    // cursor; "abc" or "1.2" beeps.
    const bool digits =
        !pasted.isEmpty() && pasted.size() <= 3 &&
        std::all_of(pasted.begin(), pasted.end(), [](QChar c) { return c.isDigit(); });
    if (digits)
        Edits[octet]->insert(pasted);
    else
        SystemBeep();
    // True in every case, so the edit's own paste never runs.
    return true;
}

void TFormAddr::showOctetMenu(int octet, const QPoint &globalPosition) {
    std::unique_ptr<QMenu> menu(Edits[octet]->createStandardContextMenu());
    // The menu's Paste (the line edit's own, found by its text) pastes as the keys do.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(paste)) {
            // The action's own connection is dropped so that only pasteAt runs.
            action->disconnect();
            connect(action, &QAction::triggered, this,
                    [this, octet] { pasteAt(octet, QApplication::clipboard()->text()); });
        }
    }
    // Runs modally; the unique_ptr deletes the menu on return.
    menu->exec(globalPosition);
}
