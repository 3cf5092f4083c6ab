/*
 * Builds and refreshes a block panel. CreateBlockControls parses each non-empty control-table line
 * into one row of widgets: the status fields at grid row 0, register n at row n. These sit in a
 * scroll area with four hidden black border strips. UpdateBlockControls later rewrites only the
 * rows whose parsed kind still matches the build, with their signals blocked so that showing
 * values sends nothing. Sending controls get a RegisterTarget made from the sink, slot, IP octets
 * and line. A row whose button is held down is marked waiting, and showWaitingRow refreshes it
 * after the release.
 */
#include "console/windows/block/blockdlg.h"

#include "console/windows/block/mybutton.h"
#include "console/windows/block/mydspin.h"
#include "console/windows/block/mylist.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <type_traits>

namespace {

constexpr const char *STATUS_TEXTS[STATUS_FIELDS] = {"REF", "INPUT", "FREEZE", "BARS"};

// A register value that may be a list or group index: 0..255.
bool isItemIndex(int value) {
    // Example: 255 is an item index, while 256 and -1 are not; for those, fillList keeps the
    // current item.
    return value >= 0 && value < 256;
}

// A button group checks its button at `value` when bit 15 is clear and the value is below
// the number of buttons.
bool isGroupPosition(int value, qsizetype count) {
    // Example: with 3 buttons, 2 checks the third, while 3, -1 and 0x8002 (bit 15 set) check none.
    return value >= 0 && (value & 0x8000) == 0 && value < count;
}

void setSmallFont(QWidget *widget) {
    QFont font = widget->font();
    font.setPixelSize(9);
    widget->setFont(font);
}

// A group box of fixed height 19 with its buttons side by side. Its frame is one pixel wide
// and leaves no title margin, so the 15-pixel controls show whole inside it (the style's own
// frame keeps only 10 pixels for them).
QGroupBox *buttonBox(QHBoxLayout *&layout) {
    auto *box = new QGroupBox;
    box->setFixedHeight(19);
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin: 0px; "
        "padding: 0px; }"));
    layout = new QHBoxLayout(box);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

MyButton *panelButton(int value, const QString &text) {
    auto *button = new MyButton(value, text);
    setSmallFont(button);
    button->setCheckable(true);
    return button;
}

void setBase(QWidget *widget, Qt::GlobalColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// Fills a list's items when they differ from the line's (a refill would close nothing but
// lose the highlight of an open list); a value that is no item index keeps the current item,
// which for a list that had no items yet is its first.
void fillList(QComboBox *list, const ControlTableLine &line, int value) {
    // An empty list reports currentIndex -1, so 0 is taken instead, which selects the first item
    // once the list is filled.
    const int current = list->count() > 0 ? list->currentIndex() : 0;
    bool same = list->count() == line.items.size();
    for (int i = 0; same && i < list->count(); ++i)
        same = list->itemText(i) == line.items[i];
    if (!same) {
        list->clear();
        list->addItems(line.items);
    }
    const int index = isItemIndex(value) ? value : current;
    // A sending MyList shows the item through its own showItem, while a read-only QComboBox just
    // takes the index.
    if (auto *sender = qobject_cast<MyList *>(list))
        sender->showItem(index);
    else
        list->setCurrentIndex(index);
}

void setNumber(QDoubleSpinBox *spin, double scale, int raw) {
    // The shown value is the raw register word times the line's scale: raw 125 with scale 0.1
    // shows 12.5.
    spin->setValue(raw * scale);
}

} // namespace

BlockDlg::BlockDlg(MessageSink sink, QWidget *parent)
    : QDialog(parent)
    , sink(std::move(sink)) {
    // Every register's scale is 1 until a Number or ReadOnlyNumber row stores its own.
    scale.fill(1.0);
}

QWidget *BlockDlg::control(int line, int item) const {
    if (line < 0 || line >= int(rows.size()) || item < 0)
        return nullptr;
    const std::vector<QWidget *> &controls = rows[line].controls;
    return item < int(controls.size()) ? controls[item] : nullptr;
}

QDoubleSpinBox *BlockDlg::spin(int line) const {
    const ControlKind kind = rowKind(line);
    if (kind != ControlKind::Number && kind != ControlKind::ReadOnlyNumber)
        return nullptr;
    // Number and ReadOnlyNumber rows push their spin box (MyDspin or plain) as control 0, so the
    // kind check decides the cast.
    return static_cast<QDoubleSpinBox *>(control(line, 0));
}

ControlKind BlockDlg::rowKind(int line) const {
    return (line > 0 && line < int(rows.size())) ? rows[line].kind : ControlKind::Empty;
}

QLineEdit *BlockDlg::statusField(int field) const {
    return (field >= 0 && field < STATUS_FIELDS) ? statusFields[field] : nullptr;
}

void BlockDlg::keyPressEvent(QKeyEvent *event) {
    // The panel lives inside a pane; Escape must not hide it as it would a dialog.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BlockDlg::makeFrame() {
    scrollArea = new QScrollArea(this);
    scrollArea->setMinimumSize(575, 634);
    // Tab goes from control to control, the area scrolling to each; a stop of its own would show
    // its focus under the pane's frame.
    scrollArea->setFocusPolicy(Qt::NoFocus);
    // The strips are 6 pixels wide and run along the top, right, bottom and left of a 580 by 673
    // area; they stay hidden here.
    const QRect edges[4] = {{0, 0, 580, 6}, {574, 0, 6, 673}, {0, 667, 580, 6}, {0, 0, 6, 673}};
    QPalette black;
    // Black is set in every colour group because the strips are disabled and draw with the
    // Disabled group.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        black.setColor(group, QPalette::Base, Qt::black);
        black.setColor(group, QPalette::Window, Qt::black);
    }
    for (int i = 0; i < 4; ++i) {
        auto *strip = new QLineEdit(this);
        strip->setFrame(false);
        strip->setEnabled(false);
        strip->setPalette(black);
        strip->setGeometry(edges[i]);
        strip->hide();
        borderStrips[i] = strip;
    }
}

void BlockDlg::CreateBlockControls() {
    // The frame is made once. A later call builds new content, and setWidget puts it in place of
    // the previous content.
    if (!scrollArea)
        makeFrame();
    content = new QWidget;
    grid = new QGridLayout(content);
    // rows is indexed by panel line and reset here, so no control of an earlier build stays in it.
    rows.assign(PANEL_LINES, Row{});

    buildStatusRow();
    // Line n shows register n; the table's last entry has no register of its own.
    for (int n = 1; n < PANEL_LINES; ++n) {
        // An empty line leaves its grid row blank and its row Empty, so UpdateBlockControls skips
        // it as well.
        if (lines[n - 1].isEmpty())
            continue;
        const ControlTableLine line = ControlTableLine::parse(lines[n - 1]);
        QWidget *widget = buildRow(n, line);
        // buildRow returns null for the Empty kind; such a row also gets no caption.
        if (!widget)
            continue;
        grid->addWidget(new QLabel(line.caption), n, 0, Qt::AlignLeft);
        grid->addWidget(widget, n, 1, Qt::AlignLeft);
    }

    grid->setContentsMargins(30, 30, 30, 30);
    grid->setVerticalSpacing(4);
    content->setMinimumSize(570, 628);
    scrollArea->setWidget(content);
}

void BlockDlg::buildStatusRow() {
    grid->addWidget(new QLabel("STATUS"), 0, 0, Qt::AlignLeft);
    QHBoxLayout *layout = nullptr;
    QGroupBox *box = buttonBox(layout);
    for (int f = 0; f < STATUS_FIELDS; ++f) {
        auto *field = new QLineEdit(STATUS_TEXTS[f]);
        field->setEnabled(false);
        field->setFixedSize(50, 15);
        field->setAlignment(Qt::AlignCenter);
        statusPalettes[f] = field->palette();
        statusFields[f] = field;
        rows[0].controls.push_back(field);
        layout->addWidget(field);
    }
    // Before any values arrive (state -1), the stored palettes are gray and are not applied, so
    // the fields keep the palette they were made with.
    colourStatusFields(state != -1);
    if (state != -1) {
        for (int f = 0; f < STATUS_FIELDS; ++f)
            statusFields[f]->setPalette(statusPalettes[f]);
    }
    grid->addWidget(box, 0, 1, Qt::AlignLeft);
}

void BlockDlg::colourStatusFields(bool coloured) {
    std::array<Qt::GlobalColor, STATUS_FIELDS> colours;
    colours.fill(Qt::gray);
    // Slot index 0 keeps all four fields gray even with values; otherwise the register-0 value
    // picks each field's colour.
    if (coloured && slotIndex != 0)
        colours = statusFieldColours(values[0]);
    for (int f = 0; f < STATUS_FIELDS; ++f)
        statusPalettes[f].setColor(QPalette::Base, colours[f]);
}

void BlockDlg::setLampColour(QWidget *lamp, const ControlTableLine &line, int value, bool atBuild) {
    // When the value has no colour, a refresh keeps the lamp's last colour and a build shows gray.
    const std::optional<Qt::GlobalColor> colour = line.lampColour(value);
    if (colour)
        setBase(lamp, *colour);
    else if (atBuild)
        setBase(lamp, Qt::gray);
}

QWidget *BlockDlg::buildRow(int n, const ControlTableLine &line) {
    Row &row = rows[n];
    const int value = values[n];
    // Without values, buttons are built unchecked and without the checked style, and lamps
    // uncoloured.
    const bool hasValues = state != -1;
    // Sending controls learn their register and keep the palette they were built with.
    const auto addSender = [&](auto *control) {
        control->target = RegisterTarget{sink, slotIndex, ipOctets, n};
        // Without values, a default QPalette is stored instead of the control's current one.
        control->normalPalette = hasValues ? control->palette() : QPalette();
        row.controls.push_back(control);
        // Only buttons get the release handling; the type of the generic lambda's pointer argument
        // picks it at compile time.
        if constexpr (std::is_same_v<decltype(control), MyButton *>)
            holdWhileDown(control, n);
    };

    QWidget *widget = nullptr;
    switch (line.kind) {
    case ControlKind::Empty:
        return nullptr;
    case ControlKind::Lamp: {
        auto *lamp = new QLineEdit;
        lamp->setFixedSize(10, 10);
        lamp->setEnabled(false);
        if (hasValues)
            setLampColour(lamp, line, value, true);
        row.controls.push_back(lamp);
        widget = lamp;
        break;
    }
    case ControlKind::OnOff: {
        QHBoxLayout *layout = nullptr;
        widget = buttonBox(layout);
        MyButton *on = panelButton(1, "ON");
        MyButton *off = panelButton(0, "OFF");
        // Laid out OFF then ON; values other than 0 and 1 leave both buttons unchecked.
        for (MyButton *button : {off, on}) {
            const QSignalBlocker blocker(button);
            button->setFixedSize(35, 15);
            button->setAutoExclusive(true);
            if (hasValues)
                button->setStyleSheet(MyButton::CHECKED_STYLE);
            layout->addWidget(button);
        }
        {
            const QSignalBlocker blockOn(on);
            const QSignalBlocker blockOff(off);
            if (value == 1)
                on->setChecked(true);
            else if (value == 0)
                off->setChecked(true);
        }
        // ON must be pushed first: updateRow checks controls[0] for value 1 and controls[1] for
        // value 0.
        addSender(on);
        addSender(off);
        break;
    }
    case ControlKind::Toggle: {
        // The TOGGLE value makes holdWhileDown add the click handler that clears the waiting
        // refresh.
        MyButton *toggle = panelButton(MyButton::TOGGLE, line.toggleText);
        const QSignalBlocker blocker(toggle);
        toggle->setFixedSize(45, 15);
        if (hasValues) {
            toggle->setStyleSheet(MyButton::CHECKED_STYLE);
            // Only 0 or 1 sets the check state; any other value leaves the toggle unchecked.
            if (value == 1 || value == 0)
                toggle->setChecked(value == 1);
        }
        addSender(toggle);
        widget = toggle;
        break;
    }
    case ControlKind::List:
    case ControlKind::ReadOnlyList: {
        const bool sends = line.kind == ControlKind::List;
        // Only a sending list is a MyList; a read-only one is a plain, disabled QComboBox with no
        // target.
        QComboBox *list = sends ? new MyList : new QComboBox;
        const QSignalBlocker blocker(list);
        list->setFixedWidth(200);
        list->setEnabled(sends);
        fillList(list, line, value);
        if (sends)
            addSender(static_cast<MyList *>(list));
        else
            row.controls.push_back(list);
        widget = list;
        break;
    }
    case ControlKind::Number:
    case ControlKind::ReadOnlyNumber: {
        const bool sends = line.kind == ControlKind::Number;
        QDoubleSpinBox *spin = sends ? new MyDspin : new QDoubleSpinBox;
        const QSignalBlocker blocker(spin);
        spin->setDecimals(line.decimals);
        // A read-only field takes the default range instead of the line's minimum and maximum.
        if (sends)
            spin->setRange(line.minimum, line.maximum);
        else
            spin->setRange(DEFAULT_NUMBER_MINIMUM, DEFAULT_NUMBER_MAXIMUM);
        // One step moves the value by one raw unit: with scale 0.5, a step is 0.5.
        spin->setSingleStep(line.scale);
        spin->setFixedWidth(60);
        spin->setEnabled(sends);
        // scale[n] keeps register n's factor for this panel, and a sending field also holds its
        // own copy.
        scale[n] = line.scale;
        setNumber(spin, line.scale, value);
        if (sends) {
            auto *field = static_cast<MyDspin *>(spin);
            field->scale = line.scale;
            addSender(field);
        } else {
            row.controls.push_back(spin);
        }
        widget = spin;
        break;
    }
    case ControlKind::ButtonGroup: {
        QHBoxLayout *layout = nullptr;
        widget = buttonBox(layout);
        qsizetype longest = 0;
        for (const QString &item : line.items)
            longest = std::max(longest, item.size());
        // Every button of the group is as wide as the longest item needs, 5 pixels a character
        // plus 20: items "LOW" and "HIGH" give 5 * 4 + 20 = 40.
        const int width = int(5 * longest + 20);
        for (int i = 0; i < int(line.items.size()); ++i) {
            MyButton *button = panelButton(i, line.items[i]);
            const QSignalBlocker blocker(button);
            button->setAutoExclusive(true);
            button->setStyleSheet(MyButton::CHECKED_STYLE);
            button->setFixedSize(width, 15);
            layout->addWidget(button);
            // Button i carries value i and is controls[i], so a register value indexes its button
            // directly.
            addSender(button);
        }
        // Without values, or with a value outside the group, no button is checked.
        if (hasValues && isGroupPosition(value, line.items.size())) {
            const QSignalBlocker blocker(row.controls[value]);
            static_cast<MyButton *>(row.controls[value])->setChecked(true);
        }
        break;
    }
    }
    // The kind is stored only for built rows; a refresh then touches the row only while its line's
    // parsed kind matches.
    row.kind = line.kind;
    return widget;
}

void BlockDlg::UpdateBlockControls() {
    if (!content)
        return;
    // The status fields now take their colours from values[0], whatever state held at build time.
    colourStatusFields(true);
    for (int f = 0; f < STATUS_FIELDS; ++f) {
        QLineEdit *field = statusFields[f];
        // Each field ends disabled, as it was built, after its font and palette are set.
        field->setEnabled(true);
        field->setAlignment(Qt::AlignCenter);
        setSmallFont(field);
        field->setPalette(statusPalettes[f]);
        field->setEnabled(false);
    }
    for (int n = 1; n < PANEL_LINES; ++n) {
        if (lines[n - 1].isEmpty())
            continue;
        const ControlTableLine line = ControlTableLine::parse(lines[n - 1]);
        // A line whose kind changed since the build is skipped, since its controls no longer fit
        // it.
        if (line.kind == rows[n].kind)
            updateRow(n, line);
    }
}

void BlockDlg::showValuesNotLive() {
    if (!content)
        return;
    // Gray marks the status fields and lamps as not live; every other control keeps its last
    // value.
    for (QLineEdit *field : statusFields)
        setBase(field, Qt::gray);
    for (const Row &row : rows)
        if (row.kind == ControlKind::Lamp)
            setBase(row.controls.front(), Qt::gray);
}

void BlockDlg::holdWhileDown(MyButton *button, int n) {
    // Shown after the click that the release makes: a toggle's click writes and drops the
    // waiting refresh, since the server answers the new state.
    connect(button, &QAbstractButton::released, this,
            [this, n] { QTimer::singleShot(0, this, [this, n] { showWaitingRow(n); }); });
    if (button->value == MyButton::TOGGLE)
        connect(button, &QAbstractButton::clicked, this, [this, n] { rows[n].waiting = false; });
}

void BlockDlg::showWaitingRow(int n) {
    // Nothing happens when no refresh was deferred, or when the rows were rebuilt with fewer lines
    // than n.
    if (n >= int(rows.size()) || !rows[n].waiting)
        return;
    rows[n].waiting = false;
    // The line is parsed again, so the row shows the current line text and values[n].
    const ControlTableLine line = ControlTableLine::parse(lines[n - 1]);
    if (line.kind == rows[n].kind)
        updateRow(n, line);
}

void BlockDlg::updateRow(int n, const ControlTableLine &line) {
    const std::vector<QWidget *> &controls = rows[n].controls;
    const int value = values[n];
    // Each control's signals stay blocked until the function returns, so showing a value sends
    // nothing back.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(controls.size());
    for (QWidget *control : controls)
        blockers.emplace_back(control);

    switch (line.kind) {
    case ControlKind::Empty:
        break;
    case ControlKind::Lamp:
        setLampColour(controls[0], line, value, false);
        break;
    case ControlKind::OnOff:
    case ControlKind::Toggle:
    case ControlKind::ButtonGroup:
        // While any button of the row is held down, the row is left as it is and marked waiting;
        // the release then calls showWaitingRow.
        rows[n].waiting = std::any_of(controls.begin(), controls.end(), [](QWidget *control) {
            return static_cast<MyButton *>(control)->isDown();
        });
        if (rows[n].waiting)
            break;
        for (QWidget *control : controls)
            static_cast<MyButton *>(control)->restoreNormalPalette();
        if (line.kind == ControlKind::OnOff) {
            if (value == 1 || value == 0)
                static_cast<MyButton *>(controls[value == 1 ? 0 : 1])->setChecked(true);
        } else if (line.kind == ControlKind::Toggle) {
            if (value == 1 || value == 0)
                static_cast<MyButton *>(controls[0])->setChecked(value == 1);
        } else if (isGroupPosition(value,
                                   std::min(line.items.size(), qsizetype(controls.size())))) {
            static_cast<MyButton *>(controls[value])->setChecked(true);
        }
        break;
    case ControlKind::List:
    case ControlKind::ReadOnlyList:
        fillList(static_cast<QComboBox *>(controls[0]), line, value);
        if (line.kind == ControlKind::List)
            static_cast<MyList *>(controls[0])->restoreNormalPalette();
        break;
    case ControlKind::ReadOnlyNumber:
        scale[n] = line.scale;
        setNumber(static_cast<QDoubleSpinBox *>(controls[0]), line.scale, value);
        break;
    case ControlKind::Number: {
        auto *field = static_cast<MyDspin *>(controls[0]);
        scale[n] = line.scale;
        field->scale = line.scale;
        // The value shown is the raw word times the scale: value 40 with scale 0.25 shows 10.
        field->showValue(value * line.scale);
        field->restoreNormalPalette();
        break;
    }
    }
}
