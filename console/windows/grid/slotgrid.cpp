/*
 * Builds and updates the console's slot-button grids: a header row and a slot row per rack in the
 * rack panel, two pane rows in the monitor column, and the selection frames. A rack's rows are
 * made by buildRackRows the first time any accessor names the rack, and the made flags let the
 * read-only queries answer for unmade racks without building them. A slot button's module label,
 * alarm LEDs and alarm labels are made on first use, so updaters skip children that do not exist
 * yet. Rows added by addRackRows stay hidden until showAddedRows shows them together.
 */
#include "console/windows/grid/slotgrid.h"

#include "console/windows/common/consolecolours.h"
#include "console/windows/grid/mymainbutton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Fixed pixel sizes; a slot button's children and frame strips are placed by coordinates inside
// the 96 by 123 slot button.
constexpr QSize RACK_BUTTON_SIZE{22, 123};
constexpr QSize SLOT_BUTTON_SIZE{96, 123};
constexpr QSize CORNER_SIZE{22, 22};
constexpr QSize NUMBER_BUTTON_SIZE{96, 22};
constexpr int RACK_ROWS_SPACING = 5;
constexpr int PANEL_WIDTH_EXTRA = 60;
constexpr int PANE_HEADER_HEIGHT = 26;
constexpr int PANE_ROW_HEIGHT = 127;
constexpr int PANE_ROWS_HEIGHT = 308;
constexpr int MONITOR_COLUMN_HEIGHT = 962;
// Thickness in pixels of each frame strip.
constexpr int STRIP = 6;

// Sizes in pixels rather than points, so the text keeps its size inside the fixed-size buttons.
QFont pixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

// A palette whose every face, the line edits' base included, is `colour`.
QPalette solidPalette(const QColor &colour) {
    // QPalette(colour) derives the palette from a button colour, but a line edit fills its face
    // with Base, so Base is set too or the LEDs and strips would not show the colour.
    QPalette palette(colour);
    palette.setColor(QPalette::Base, colour);
    return palette;
}

// Row buttons are packed with no margin and 2 pixels between them.
QBoxLayout *rowLayout(QWidget *box) {
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return layout;
}

// Four frameless, disabled, hidden strips framing a button of `size`.
std::array<QLineEdit *, FRAME_STRIPS> makeFrameStrips(QWidget *parent, QSize size,
                                                      const QPalette &palette) {
    const int w = size.width();
    const int h = size.height();
    // The top, right, bottom and left edges, in that order; frameSitsOn tests strip 0 only.
    const std::array<QRect, FRAME_STRIPS> rects = {
        QRect(0, 0, w, STRIP), QRect(w - STRIP, 0, STRIP, h), QRect(0, h - 4, w, STRIP),
        QRect(0, 0, STRIP, h)};
    std::array<QLineEdit *, FRAME_STRIPS> strips{};
    for (int i = 0; i < FRAME_STRIPS; ++i) {
        // Disabled so a strip takes no focus or typing; hidden until a caller shows it.
        auto *strip = new QLineEdit(parent);
        strip->setFrame(false);
        strip->setEnabled(false);
        strip->setGeometry(rects[i]);
        strip->setPalette(palette);
        strip->hide();
        strips[i] = strip;
    }
    return strips;
}

// Drawn vertical and mirrored in the 22-pixel column; its rack field holds the 1-based grid row,
// which neighbour turns back into a rack index.
MyMainButton *makeRackButton(int gridRow) {
    auto *button = new MyMainButton;
    button->setFixedSize(RACK_BUTTON_SIZE);
    button->setFont(pixelFont(9));
    button->setOrientation(Qt::Vertical);
    button->setMirrored(true);
    button->slot = 0;
    button->rack = gridRow;
    // Nothing happens on a press: the keyboard passes over it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A child made after others goes below them, as if made first: a selection frame placed on
// the button stays on top.
template <typename Child> Child *lowered(Child *child) {
    child->lower();
    return child;
}

// Panes are numbered 1 and 2; callers index the pane arrays with pane - 1 after this check.
bool isPane(int pane) {
    return pane == 1 || pane == 2;
}

} // namespace

// pressed is copied into each rack slot button as its row is made; menuRequested is called through
// the grid from each button's context-menu connection.
SlotGrid::SlotGrid(SlotPressed pressed, SlotMenuRequested menuRequested)
    : pressed(std::move(pressed))
    , menuRequested(std::move(menuRequested))
    , normalPalette(normalColor)
    , whitePalette(QColor(Qt::white))
    , grayPalette(QColor(Qt::gray))
    , alarmLabelFont(pixelFont(8, true))
    , ledPalettes{solidPalette(Qt::gray), solidPalette(Qt::red), solidPalette(Qt::green)}
    , panePalettes{QPalette(paneColor1), QPalette(paneColor2)} {
    // ledPalettes is indexed by int(LedColour), so a reordered enum would swap colours without
    // this check.
    static_assert(int(LedColour::Gray) == 0 && int(LedColour::Red) == 1 &&
                  int(LedColour::Green) == 2);
    gridColumn = new QWidget;
    gridColumnLayout = new QVBoxLayout(gridColumn);
    gridColumnLayout->setContentsMargins(2, 5, 2, 5);
    gridColumnLayout->setSpacing(0);
    gridColumn->hide();
    // With 17 slots of 96 pixels, the panel is 17 * 96 + 60 = 1692 pixels wide.
    rackPanelWidth = SLOTS_PER_RACK * SLOT_BUTTON_SIZE.width() + PANEL_WIDTH_EXTRA;

    // The frames wait, hidden, in the rack panel until a slot is selected: a slot button
    // need not exist for them.
    for (int p = 0; p < PANES; ++p)
        selectionStrips[p] =
            makeFrameStrips(gridColumn, SLOT_BUTTON_SIZE, solidPalette(paneColor[p]));
    // Also makes monitorColumn, so it exists before placeIn hands it to the monitor area.
    buildPaneRows();
}

void SlotGrid::placeIn(QScrollArea *rackArea, QScrollArea *monitorArea) {
    rackArea->setWidget(gridColumn);
    // The scroll area shows its widget; the rack panel stays hidden until a rack is reported.
    gridColumn->hide();
    monitorArea->setWidget(monitorColumn);
}

// Only hides: rows, made flags and pending rowsToShow marks stay, and resizeRackPanel shows the
// panel again.
void SlotGrid::hideRows() {
    gridColumn->hide();
    paneRowsWidget->hide();
}

// rack must be 0 .. MAX_RACK_NUMBER - 1: it indexes made and the row arrays directly.
SlotRow &SlotGrid::rackRow(int rack) {
    buildRackRows(rack);
    return rackRows[rack];
}

HeaderRow &SlotGrid::rackHeader(int rack) {
    buildRackRows(rack);
    return rackHeaders[rack];
}

void SlotGrid::buildRackRows(int rack) {
    // The accessors call this on every lookup, so the flag keeps each rack's rows from being built
    // twice.
    if (made[rack])
        return;
    made[rack] = true;
    SlotRow &row = rackRows[rack];
    // Rack 0's buttons carry rack 1, the grid row.
    buildSlotRow(row, rack + 1);
    // Fixed widths keep each number above its 96-pixel slot button.
    buildHeaderRow(rackHeaders[rack], true);
    for (int s = 1; s < GRID_COLUMNS; ++s) {
        MyMainButton *button = row.buttons[s];
        // Starts in the state resetRowAlarms returns it to: no alarm mark, normal palette.
        button->alarmMark = -1;
        button->normalPalette = normalPalette;
        button->setPalette(normalPalette);
        if (pressed)
            button->selected = pressed;
        // The lambda captures this, so arrow keys on the button rely on the grid outliving it.
        button->neighbour = [this](const MyMainButton *from, int key) {
            return neighbour(from, key);
        };
        // The button is the connection's context object, so the connection ends when the button is
        // destroyed.
        if (menuRequested)
            QObject::connect(button, &QWidget::customContextMenuRequested, button,
                             [this, button](const QPoint &pos) { menuRequested(button, pos); });
    }
}

void SlotGrid::buildSlotRow(SlotRow &row, int gridRow) {
    row.box = new QGroupBox;
    QBoxLayout *layout = rowLayout(row.box);
    // Column 0 is the rack button and slot s sits at index s, so a 0-based slot maps to column
    // slot + 1.
    row.buttons[0] = makeRackButton(gridRow);
    layout->addWidget(row.buttons[0]);
    for (int s = 1; s < GRID_COLUMNS; ++s) {
        auto *button = new MyMainButton;
        button->setFixedSize(SLOT_BUTTON_SIZE);
        button->slot = s;
        button->rack = gridRow;
        // Makes a right click emit customContextMenuRequested, connected by buildRackRows for rack
        // rows only.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        row.buttons[s] = button;
        layout->addWidget(button);
    }
}

QLabel *SlotGrid::moduleLabel(SlotRow &row, int column) {
    // A reference into the row, so the label made here is stored there and returned by later
    // calls.
    QLabel *&label = row.moduleLabels[column];
    if (!label) {
        label = lowered(new QLabel(row.buttons[column]));
        label->setGeometry(7, 10, 85, 30);
        label->setPalette(whitePalette);
        label->show();
    }
    return label;
}

QLineEdit *SlotGrid::alarmLed(SlotRow &row, int column, int alarm) {
    QLineEdit *&led = row.alarmLeds[column][alarm];
    if (!led) {
        led = lowered(new QLineEdit(row.buttons[column]));
        // LEDs stack 9 pixels apart: alarm 0 at y 68, alarm 2 at y 86.
        led->move(5, 68 + 9 * alarm);
        led->setFixedSize(10, 7);
        // Made gray, disabled and hidden, the state hideSlotAlarm and resetRowAlarms return it to.
        led->setPalette(ledPalettes[0]);
        led->setEnabled(false);
        led->hide();
    }
    return led;
}

QLabel *SlotGrid::alarmLabel(SlotRow &row, int column, int alarm) {
    QLabel *&label = row.alarmLabels[column][alarm];
    if (!label) {
        label = lowered(new QLabel(row.buttons[column]));
        // Each label starts 5 pixels above its LED: alarm 1's label at y 72, its LED at y 77.
        label->setGeometry(18, 63 + 9 * alarm, 75, 16);
        label->setFont(alarmLabelFont);
        label->hide();
    }
    return label;
}

void SlotGrid::buildHeaderRow(HeaderRow &header, bool fixedWidths) {
    header.box = new QGroupBox;
    QBoxLayout *layout = rowLayout(header.box);
    auto *corner = new MyMainButton;
    corner->setFixedSize(CORNER_SIZE);
    // The corner sits above the rack-button column and cannot be pressed.
    corner->setEnabled(false);
    corner->setPalette(grayPalette);
    header.buttons[0] = corner;
    layout->addWidget(corner);
    const QFont numberFont = pixelFont(9);
    for (int s = 1; s < GRID_COLUMNS; ++s) {
        auto *number = new MyMainButton;
        // Pane headers pass false and take their widths from the layout.
        if (fixedWidths)
            number->setFixedSize(NUMBER_BUTTON_SIZE);
        number->setFont(numberFont);
        // Column 1 reads 0, matching the 0-based slot index callers use.
        number->setText(QString::number(s - 1));
        // A number only labels its column: the keyboard passes over it.
        number->setFocusPolicy(Qt::NoFocus);
        header.buttons[s] = number;
        layout->addWidget(number);
    }
}

void SlotGrid::buildPaneRows() {
    paneRowsWidget = new QWidget;
    paneRowsWidget->setFixedHeight(PANE_ROWS_HEIGHT);
    auto *rows = new QVBoxLayout(paneRowsWidget);
    rows->setContentsMargins(1, 2, 1, 0);
    rows->setSpacing(0);
    for (int p = 0; p < PANES; ++p) {
        buildHeaderRow(paneHeaders[p], false);
        paneHeaders[p].box->setFixedHeight(PANE_HEADER_HEIGHT);
        // gridRow 0 stays only on the pane row's rack button; slot buttons are renumbered -1 or -2
        // below, which neighbour rejects.
        buildSlotRow(paneRows[p], 0);
        paneRows[p].box->setFixedHeight(PANE_ROW_HEIGHT);
        for (int s = 1; s < GRID_COLUMNS; ++s) {
            MyMainButton *button = paneRows[p].buttons[s];
            button->rack = -(p + 1);
            button->setIconSize(QSize(94, 119));
            // Each pane slot button gets its own hidden frame in the pane's colour, parented to
            // it; the selection frames instead move between buttons.
            paneRowStrips[p][s] =
                makeFrameStrips(button, SLOT_BUTTON_SIZE, solidPalette(paneColor[p]));
        }
        // Four pixels separate pane 1's rows from pane 2's header.
        if (p == 1)
            rows->addSpacing(4);
        rows->addWidget(paneHeaders[p].box);
        rows->addWidget(paneRows[p].box);
    }
    monitorColumn = new QWidget;
    monitorColumn->setFixedHeight(MONITOR_COLUMN_HEIGHT);
    auto *column = new QVBoxLayout(monitorColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(paneRowsWidget);
}

void SlotGrid::addRackRows(int rack, const QString &ipText) {
    // The server describes a rack's blocks after its structure and before the next rack's.
    showAddedRows();
    // rackButton builds the rack's rows if this is the rack's first mention.
    rackButton(rack)->setText(ipText);
    for (QGroupBox *box : {rackHeader(rack).box, rackRow(rack).box}) {
        // Hidden until the next rack comes or the panel takes its next size, which counts the
        // rows: each widget shown on its own in a shown row costs an enter-leave check, a round
        // trip to the X server.
        box->hide();
        gridColumnLayout->addWidget(box);
    }
    // The next showAddedRows shows both boxes at once unless setRackRowsVisible clears this mark
    // first.
    rowsToShow[rack] = true;
    gridColumnLayout->addSpacing(RACK_ROWS_SPACING);
}

void SlotGrid::setRackRowsVisible(int rack, bool visible) {
    // Clearing the mark keeps a later showAddedRows from showing rows hidden here.
    rowsToShow[rack] = false;
    rackHeader(rack).box->setVisible(visible);
    rackRow(rack).box->setVisible(visible);
}

void SlotGrid::showAddedRows() {
    for (int rack = 0; rack < MAX_RACK_NUMBER; ++rack) {
        // std::exchange reads and clears the mark in one step, so each added row is shown once.
        if (std::exchange(rowsToShow[rack], false)) {
            rackHeader(rack).box->show();
            rackRow(rack).box->show();
        }
    }
}

void SlotGrid::resizeRackPanel(int height) {
    showAddedRows();
    // Pending rows are shown first so adjustSize counts them in the panel's size.
    gridColumn->resize(rackPanelWidth, height);
    gridColumn->adjustSize();
    gridColumn->show();
}

void SlotGrid::setRackButton(int rack, const QString &ipText, int treeRow) {
    MyMainButton *button = rackButton(rack);
    button->setText(ipText);
    button->treeItemRow = treeRow;
}

void SlotGrid::enableSlotButton(int rack, int slot) {
    slotButton(rack, slot)->setEnabled(true);
}

bool SlotGrid::isSlotButtonEnabled(int rack, int slot) const {
    // A button not made yet is enabled, as every button starts.
    return !made[rack] || rackRows[rack].buttons[slot + 1]->isEnabled();
}

void SlotGrid::clickSlotButton(int rack, int slot) {
    // Runs the press as a user's click would; Qt ignores click() on a disabled button.
    slotButton(rack, slot)->click();
}

int SlotGrid::slotAlarmMark(int rack, int slot) const {
    // An unmade row answers -1, the mark every button starts with.
    return made[rack] ? rackRows[rack].buttons[slot + 1]->alarmMark : -1;
}

void SlotGrid::emptySlotButton(int rack, int slot) {
    MyMainButton *button = slotButton(rack, slot);
    // An empty slot takes the rack button's palette instead of the normal one.
    button->setPalette(rackButton(rack)->palette());
    button->setIcon(QIcon());
    // A label not made is already empty, so none is made just to be cleared.
    if (QLabel *label = rackRow(rack).moduleLabels[slot + 1])
        label->clear();
    button->setEnabled(false);
    // A slot without a module has no alarm to show: the tree's icons follow this mark.
    button->alarmMark = -1;
}

void SlotGrid::setSlotModule(int rack, int slot, const QString &iconPath, const QString &label) {
    QIcon icon;
    // An empty path leaves the icon null, which clears the button's icon.
    if (!iconPath.isEmpty()) {
        auto found = moduleIcons.constFind(iconPath);
        if (found == moduleIcons.constEnd())
            found = moduleIcons.insert(iconPath, QIcon(QPixmap(iconPath)));
        icon = *found;
    }
    slotButton(rack, slot)->setIcon(icon);
    SlotRow &row = rackRow(rack);
    // An empty label is written only to a label that exists, so clearing never makes one.
    if (!label.isEmpty() || row.moduleLabels[slot + 1])
        moduleLabel(row, slot + 1)->setText(label);
}

void SlotGrid::setSlotButtonAlarm(int rack, int slot, bool alarm) {
    MyMainButton *button = slotButton(rack, slot);
    button->setPalette(alarm ? QPalette(alarmColor) : normalPalette);
    // The values slotAlarmMark reports: 1 while alarmed, -1 otherwise.
    button->alarmMark = alarm ? 1 : -1;
}

void SlotGrid::hideSlotAlarm(int rack, int slot, int alarm) {
    SlotRow &row = rackRow(rack);
    // Only indicators already made are touched; others are already hidden, gray and empty.
    if (QLineEdit *led = row.alarmLeds[slot + 1][alarm]) {
        led->hide();
        led->setPalette(ledPalettes[0]);
    }
    if (QLabel *label = row.alarmLabels[slot + 1][alarm]) {
        label->hide();
        label->clear();
    }
}

void SlotGrid::showSlotAlarm(int rack, int slot, int alarm, const QString &name) {
    SlotRow &row = rackRow(rack);
    QLabel *label = alarmLabel(row, slot + 1, alarm);
    label->setText(name);
    // The LED keeps the colour setSlotAlarmLed last gave it, gray when new.
    alarmLed(row, slot + 1, alarm)->show();
    label->show();
}

void SlotGrid::setSlotAlarmLed(int rack, int slot, int alarm, LedColour colour) {
    // Makes the LED hidden if needed, so a colour can be set before showSlotAlarm shows it.
    alarmLed(rackRow(rack), slot + 1, alarm)->setPalette(ledPalettes[int(colour)]);
}

void SlotGrid::setPaneAlarmLed(int pane, int alarm, LedColour colour) {
    if (!isPane(pane) || alarm < 0 || alarm >= ALARMS_PER_SLOT)
        return;
    // Pane 2, alarm 0 sets LED 0 of paneRows[1]'s column 1, the pane header.
    alarmLed(paneRows[pane - 1], 1, alarm)->setPalette(ledPalettes[int(colour)]);
}

void SlotGrid::setPaneHeaderAlarm(int pane, bool alarm) {
    if (!isPane(pane))
        return;
    paneHeader(pane)->setPalette(alarm ? QPalette(alarmColor) : normalPalette);
}

void SlotGrid::refreshPaneHeader(int pane, int rack, int slot, int alarmCount) {
    if (!isPane(pane) || rack < 0 || rack >= MAX_RACK_NUMBER || slot < 0 || slot >= SLOTS_PER_RACK)
        return;
    MyMainButton *header = paneHeader(pane);
    const MyMainButton *source = slotButton(rack, slot);
    SlotRow &paneRow = paneRows[pane - 1];
    // Builds the source rack's rows if they were not made.
    const SlotRow &row = rackRow(rack);
    header->setIcon(source->icon());
    header->setPalette(source->palette());
    const QLabel *sourceLabel = row.moduleLabels[slot + 1];
    if (sourceLabel || paneRow.moduleLabels[1])
        moduleLabel(paneRow, 1)->setText(sourceLabel ? sourceLabel->text() : QString());
    // alarmCount 2 shows indicators 0 and 1 with the source's colour and text; -1 shows none; the
    // rest become hidden, gray and empty.
    const int shown = std::clamp(alarmCount, 0, ALARMS_PER_SLOT);
    for (int a = 0; a < ALARMS_PER_SLOT; ++a) {
        const QLineEdit *sourceLed = row.alarmLeds[slot + 1][a];
        const QLabel *sourceAlarm = row.alarmLabels[slot + 1][a];
        const bool on = a < shown;
        // An indicator never made is hidden, gray and empty already.
        if (!on && !paneRow.alarmLeds[1][a] && !paneRow.alarmLabels[1][a])
            continue;
        QLineEdit *led = alarmLed(paneRow, 1, a);
        QLabel *label = alarmLabel(paneRow, 1, a);
        led->setVisible(on);
        label->setVisible(on);
        // A source indicator never made counts as gray and empty.
        led->setPalette(on && sourceLed ? sourceLed->palette() : ledPalettes[0]);
        label->setText(on && sourceAlarm ? sourceAlarm->text() : QString());
    }
}

void SlotGrid::resetRowAlarms(SlotRow &row, int firstColumn, int lastColumn) {
    // Rack rows pass 1..17; pane rows pass 1..1, their header column only.
    for (int s = firstColumn; s <= lastColumn; ++s) {
        for (int a = 0; a < ALARMS_PER_SLOT; ++a) {
            if (QLineEdit *led = row.alarmLeds[s][a]) {
                led->setPalette(ledPalettes[0]);
                led->setEnabled(false);
                led->hide();
            }
            if (QLabel *label = row.alarmLabels[s][a]) {
                label->clear();
                label->hide();
            }
        }
        MyMainButton *button = row.buttons[s];
        button->alarmMark = -1;
        // The stored normal palette is reset too, not only the palette shown.
        button->normalPalette = normalPalette;
        button->setPalette(normalPalette);
    }
}

void SlotGrid::resetAlarmIndicators() {
    // Rows not made yet will be made as a reset leaves them.
    for (int r = 0; r < MAX_RACK_NUMBER; ++r)
        if (made[r])
            resetRowAlarms(rackRows[r], 1, SLOTS_PER_RACK);
    // Pane rows are made in the constructor, so they need no made check.
    for (SlotRow &row : paneRows)
        resetRowAlarms(row, 1, 1);
}

void SlotGrid::placeSelectionFrame(int pane, int rack, int slot) {
    MyMainButton *button = slotButton(rack, slot);
    for (QLineEdit *strip : selectionStrips[pane - 1]) {
        // setParent hides a widget, so each strip is shown again; its geometry is kept, now
        // relative to the button.
        strip->setParent(button);
        strip->show();
    }
}

void SlotGrid::hideSelectionFrame(int pane) {
    // The strips stay children of their last button, so frameSitsOn still reports it after hiding.
    for (QLineEdit *strip : selectionStrips[pane - 1])
        strip->hide();
}

bool SlotGrid::frameSitsOn(int pane, const MyMainButton *button) const {
    return selectionStrips[pane - 1][0]->parentWidget() == button;
}

void SlotGrid::markSlotHeader(int pane, int rack, int slot) {
    headerButton(rack, slot)->setPalette(panePalettes[pane - 1]);
}

void SlotGrid::restoreSlotHeader(int rack, int slot) {
    // The header's plain face comes from the rack button, not from normalPalette.
    headerButton(rack, slot)->setPalette(rackButton(rack)->palette());
}

MyMainButton *SlotGrid::neighbour(const MyMainButton *from, int key) {
    // Pane buttons carry -1 or -2 and unmade racks have no rows, so both give null and the focus
    // stays.
    const int fromRack = from->rack - 1;
    if (fromRack < 0 || fromRack >= MAX_RACK_NUMBER || !made[fromRack])
        return nullptr;
    const auto takesFocus = [](const MyMainButton *button) {
        // Steps over disabled buttons and NoFocus ones such as the rack buttons.
        return button->isEnabled() && button->focusPolicy() != Qt::NoFocus;
    };
    MyMainButton *found = nullptr;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const int step = key == Qt::Key_Left ? -1 : 1;
        // Left from slot 5 tries 4, 3, down to 1 and stops at the first that takes focus; null if
        // none.
        for (int s = from->slot + step; !found && s >= 1 && s < GRID_COLUMNS; s += step)
            if (takesFocus(rackRows[fromRack].buttons[s]))
                found = rackRows[fromRack].buttons[s];
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // The shown rows above or below, nearest first.
        const int fromY = rackRows[fromRack].box->y();
        std::vector<const SlotRow *> rows;
        for (int r = 0; r < MAX_RACK_NUMBER; ++r) {
            const SlotRow &row = rackRows[r];
            // isVisibleTo(gridColumn) counts a row as shown even while the panel itself is hidden.
            if (!made[r] || !row.box->isVisibleTo(gridColumn))
                continue;
            if (key == Qt::Key_Up ? row.box->y() < fromY : row.box->y() > fromY)
                rows.push_back(&row);
        }
        std::sort(rows.begin(), rows.end(), [fromY](const SlotRow *a, const SlotRow *b) {
            return std::abs(a->box->y() - fromY) < std::abs(b->box->y() - fromY);
        });
        for (const SlotRow *row : rows) {
            for (int d = 0; !found && d < GRID_COLUMNS; ++d) {
                // Searches outward from the same column: d 0 tries 5, d 1 tries 4 then 6, so the
                // left one wins a tie.
                for (const int s : {from->slot - d, from->slot + d}) {
                    if (!found && s >= 1 && s < GRID_COLUMNS && takesFocus(row->buttons[s]))
                        found = row->buttons[s];
                }
            }
            if (found)
                break;
        }
    }
    if (found) {
        // After placeIn, gridColumn's parent is the viewport and its parent the scroll area;
        // otherwise nothing scrolls.
        QWidget *viewport = gridColumn->parentWidget();
        if (auto *area = qobject_cast<QScrollArea *>(viewport ? viewport->parentWidget() : nullptr))
            area->ensureWidgetVisible(found);
    }
    return found;
}
