/*
 * Applies the rack structure (20), block description (40) and rack name (161) messages to the rack
 * table, the block descriptions and the alarm entries, and mirrors them on the slot grid and
 * panes. Codes 20 and 40 read the current message's rack from currRackKnown and currnrack, and
 * they add a new rack through addRack, which gives it the next index. Showing and hiding racks
 * changes rackPanelHeight and sets the stale flags; refreshStaleViews then resizes the panel and
 * rebuilds the tree at most once each. Code 40 defines the slot's alarms from the alarm-init rows.
 */
#include "console/link/rackhandlers.h"

#include "console/link/consoletables.h"
#include "console/link/consoletext.h"
#include "console/link/consoleviews.h"
#include "console/link/moduleiconfiles.h"
#include "console/link/rings.h"

#include <QDebug>

#include <algorithm>

namespace {

// A rack seen for the first time takes the next free index; false when the table is full.
bool addRack(ConsoleTables &t, GridView &grid, const WireAddress &address,
             const char *fullMessage) {
    // At 40 racks the message is logged and dropped with currnrack unchanged.
    if (t.rackCount >= MAX_RACK_NUMBER) {
        qDebug() << fullMessage;
        return false;
    }
    // rackCount never decreases here, so a hidden rack keeps its index and addRack never hands out
    // an index twice.
    const int index = t.rackCount++;
    ++t.visibleRackCount;
    t.currnrack = index;
    RackRecord &record = t.rack[index];
    record.ipText = t.currIp;
    record.ip = lowByteOctets(address);
    record.number = index;
    record.absent = 0;
    grid.addRackRows(index, record.ipText);
    // Adding grows the panel by 166 and hiding shrinks it by 161, so a rack added and then hidden
    // leaves it 5 taller.
    t.rackPanelHeight += RACK_ROWS_SHOWN_HEIGHT;
    t.rackPanelStale = true;
    return true;
}

// The name of the rack's entry among the server's names; a later entry replaces an earlier
// one. Returns whether the name changed.
bool nameRack(RackRecord &record, const std::vector<RackNameEntry> &entries) {
    const QString before = record.name;
    for (const RackNameEntry &entry : entries) {
        // All four octets must match the rack's stored ip.
        bool same = true;
        for (int i = 0; i < 4; ++i)
            same = same && entry.address[i] == record.ip[i];
        if (same)
            record.name = cutRackName(entry.name);
    }
    // A name set again to the same text reports no change, so the tree is not marked stale for it.
    return record.name != before;
}

// The entries of the latest rack-name message.
std::vector<RackNameEntry> storedRackNames(const ConsoleTables &t) {
    // Word 0 plus one gives the length: a word 0 of 12 passes 13 words, a negative one passes
    // none, and a list never received passes its single zero word.
    const int words = std::clamp(int(t.rackNameList[0]) + 1, 0, SRV_BUFFER_WORDS);
    // A list that fails to decode names no rack, so the record keeps its name.
    return decodeRackNames(SrvWords(t.rackNameList.data(), size_t(words)))
        .value_or(std::vector<RackNameEntry>());
}

bool paneShows(const ConsoleTables &t, int pane, int rack, int slot) {
    // Selections are 1-based, hence the +1; any pane other than 1 reads pane 2's selection.
    return pane == 1 ? t.monitorRack1 == rack + 1 && t.monitorSlot1 == slot + 1
                     : t.monitorRack2 == rack + 1 && t.monitorSlot2 == slot + 1;
}

bool paneShowsRack(const ConsoleTables &t, int pane, int rack) {
    return (pane == 1 ? t.monitorRack1 : t.monitorRack2) == rack + 1;
}

void clearPaneSelection(ConsoleTables &t, int pane) {
    int &rack = pane == 1 ? t.monitorRack1 : t.monitorRack2;
    int &slot = pane == 1 ? t.monitorSlot1 : t.monitorSlot2;
    rack = -1;
    slot = -1;
}

} // namespace

void handleRackNames(ConsoleTables &t, SrvWords msg) {
    qDebug() << "case 161:";
    const auto entries = decodeRackNames(msg);
    if (!entries) {
        qDebug() << "kod=161: an entry runs past the message's end, rack names dropped";
        return;
    }
    // Zeroing first keeps no word of an earlier, longer list past the new message's end.
    std::fill(t.rackNameList.begin(), t.rackNameList.end(), int16_t(0));
    std::copy(msg.begin(), msg.end(), t.rackNameList.begin());
    // The server holds the names: a rack already known takes its new name too.
    for (RackRecord &record : t.rack) {
        if (!record.ipText.isEmpty() && nameRack(record, *entries))
            t.treeStale = true;
    }
}

void hideRack(ConsoleTables &t, GridView &grid, int rack) {
    t.rack[rack].absent = 1;
    grid.setRackRowsVisible(rack, false);
    // The count stops at 0; hiding the last shown rack leaves no current rack.
    if (t.visibleRackCount > 0 && --t.visibleRackCount == 0)
        t.currnrack = -1;
    t.rackPanelHeight -= RACK_ROWS_HIDDEN_HEIGHT;
    t.rackPanelStale = true;
    t.treeStale = true;
}

// Each flag is cleared and acted on at most once per call, however many handlers set it.
void refreshStaleViews(ConsoleTables &t, GridView &grid, TreeView &tree) {
    if (t.rackPanelStale) {
        t.rackPanelStale = false;
        grid.resizeRackPanel(t.rackPanelHeight);
    }
    if (t.treeStale) {
        t.treeStale = false;
        tree.buildNetworkTree();
    }
}

void hideRacksAfterRingsReset(ConsoleTables &t, GridView &grid, TreeView &tree) {
    int reset = 1;
    // The flag is swapped for -1 atomically and only when it is 1, so one rings reset hides the
    // racks once, however often this runs.
    if (!srv_rings_reset.compare_exchange_strong(reset, -1))
        return;
    for (int r = 0; r < MAX_RACK_NUMBER; ++r) {
        if (t.rack[r].absent != 1)
            hideRack(t, grid, r);
    }
    refreshStaleViews(t, grid, tree);
}

void handleRackStructure(ConsoleTables &t, GridView &grid, PaneView &panes, SrvWords msg) {
    const auto decoded = decodeRackStructure(msg);
    if (!decoded) {
        qDebug() << "kod=20: malformed rack structure dropped";
        return;
    }
    const auto ids = decoded->moduleIds;
    // previousStructure keeps the last table so the slot loop can spot changed modules; slots past
    // moduleCount read 0, empty.
    const auto fill = [&](RackRecord &record) {
        record.previousStructure = record.nRackStructureTable;
        record.nRackStructureTable.fill(0);
        std::copy_n(ids.begin(), decoded->moduleCount, record.nRackStructureTable.begin());
    };

    // A new rack is filled and named from the stored rack-name list. The path below fills it
    // again, which copies the new table into previousStructure, so no slot of a new rack counts as
    // changed.
    if (t.currRackKnown == -1) {
        if (!addRack(t, grid, decoded->address, "kod=20: Error: currnrack > MAX_RACK_NUMBER"))
            return;
        RackRecord &record = t.rack[t.currnrack];
        fill(record);
        nameRack(record, storedRackNames(t));
    }

    const int r = t.currnrack;
    RackRecord &record = t.rack[r];
    // A known rack takes the address text and octets of each structure message.
    record.ipText = t.currIp;
    record.ip = lowByteOctets(decoded->address);
    fill(record);

    for (int s = 0; s < SLOTS_PER_RACK; ++s) {
        const uint32_t id = record.nRackStructureTable[s];
        if (id != record.previousStructure[s]) {
            // A pane that shows a changed slot is reset while its selection is still set, because
            // resetBlockSelection does nothing for a pane with nothing selected; it is then
            // cleared and closed. resetBlockSelection takes 1-based numbers.
            for (int pane = 1; pane <= 2; ++pane) {
                if (!paneShows(t, pane, r, s))
                    continue;
                panes.resetBlockSelection(pane, r + 1, s + 1);
                clearPaneSelection(t, pane);
                panes.closePane(pane);
            }
        }
        // An occupied slot is only enabled here; its icon or label is set by
        // handleBlockDescription.
        if (id != 0) {
            grid.enableSlotButton(r, s);
            continue;
        }
        // An empty slot drops its values and control lines and shows no alarms; an alarmCount of 0
        // gives a pane header none to show.
        t.block(r, s).valueCount = 0;
        t.block(r, s).entryCount = 0;
        grid.emptySlotButton(r, s);
        for (int a = 0; a < ALARMS_PER_SLOT; ++a)
            grid.hideSlotAlarm(r, s, a);
        t.alarm_table[r][s][0].alarmCount = 0;
    }

    // No table words for a known rack: panes showing any of its slots close and the rack is
    // hidden; with no rack left shown, currRackKnown goes back to -1.
    if (decoded->tableWords == 0 && t.currRackKnown == 1) {
        for (int pane = 1; pane <= 2; ++pane) {
            if (paneShowsRack(t, pane, r))
                panes.closePane(pane);
        }
        hideRack(t, grid, r);
        if (t.visibleRackCount == 0)
            t.currRackKnown = -1;
    }
    t.treeStale = true;
}

namespace {

// Copies the alarm definitions of the slot's module type from the alarm-init files.
void defineSlotAlarms(ConsoleTables &t, GridView &grid, int r, int s) {
    const uint32_t id = t.rack[r].nRackStructureTable[s];
    const AlarmInitRow *row = nullptr;
    // The first row whose fname parses as hexadecimal and equals the module id wins: fname 1A
    // matches id 26; rows with an unparsable fname are skipped.
    for (int i = 0; i < t.num_init_file_all && !row; ++i) {
        bool ok = false;
        const uint32_t fileId = t.alarm_init_file[i][0].fname.toUInt(&ok, 16);
        if (ok && fileId == id) {
            qDebug() << "alarm_init_file[i][0]->fname.toInt(0, 16) = " << fileId;
            qDebug() << "rack[currnrack].nRackStructureTable[n_srv[6]] = " << id;
            row = &t.alarm_init_file[i];
        }
    }
    if (!row)
        return;

    const BlockDescription &block = t.block(r, s);
    SlotAlarms &alarms = t.alarm_table[r][s];
    // Record 0 of the row holds the count, clamped to the six entries a slot has.
    const int records = std::clamp((*row)[0].recordCount, 0, ALARMS_PER_SLOT);
    for (int k = 0; k < records; ++k) {
        const AlarmInitRecord &definition = (*row)[k];
        if (definition.reg < 0 || definition.reg > block.entryCount)
            continue;
        // reg n names control line n-1, so reg 3 checks captions[2]; reg 0 is checked by name
        // alone. Only a match counts toward alarmCount, but any named definition still fills entry
        // k.
        if (definition.reg != 0 ? block.captions[definition.reg - 1] == definition.name
                                : isStatusAlarmName(definition.name))
            ++alarms[0].alarmCount;
        if (definition.name.isEmpty())
            continue;
        AlarmEntry &entry = alarms[k];
        entry.name = definition.name;
        entry.reg = definition.reg;
        entry.kind = definition.kind;
        // The value goes back to the equipment in code 70: clamp it, never wrap it.
        entry.value = int16_t(std::clamp(definition.value, -32768, 32767));
        // Limits are copied only for an "L" pair; other kinds keep the entry's current limits.
        if (definition.kind == QLatin1String("L")) {
            entry.upper = definition.upper;
            entry.lower = definition.lower;
            entry.decimals = 0;
        }
        grid.showSlotAlarm(r, s, k, definition.name);
    }
}

} // namespace

void handleBlockDescription(ConsoleTables &t, GridView &grid, BlockPanelView &blockPanels,
                            AlarmCellView &alarmCells, SrvWords msg, ModuleIconFiles &iconFiles) {
    const auto decoded = decodeBlockDescription(msg);
    qDebug() << "case 40:";
    qDebug() << "kod=40 rack = " << t.currnrack << " slot = " << (decoded ? decoded->slot : -1)
             << " len = " << (decoded ? int(decoded->text.size()) : -1);
    if (!decoded) {
        qDebug() << "kod=40: malformed block description dropped";
        return;
    }
    const int s = decoded->slot;
    if (s < 0 || s >= SLOTS_PER_RACK) {
        qDebug().nospace() << "kod=40: slot " << s << " out of range, message dropped";
        return;
    }
    const BlockDescriptionText text = splitBlockDescription(decoded->text);
    // A table of more than 256 lines drops the message before any table or rack changes.
    if (text.controlTable.size() > MAX_CONTROL_LINES) {
        qDebug() << "ERROR DATA FROM SERVER: kod = 40 Error ControlTable lebn = "
                 << MAX_CONTROL_LINES + 1;
        return;
    }

    // A description may be the first message of its rack, so it adds the rack as code 20 does.
    const bool currRackNew = t.currRackKnown == -1;
    if (currRackNew &&
        !addRack(t, grid, decoded->address, "kod=40: Error: currnrack > MAX_RACK_NUMBER"))
        return;
    const int r = t.currnrack;

    BlockDescription &block = t.block(r, s);
    // The tree shows the slot's NAME and DESCRIPTION_ENG, and the rack.
    if (currRackNew || block.name != text.name || block.descriptionEng != text.descriptionEng)
        t.treeStale = true;
    block.ip = lowByteOctets(decoded->address);
    block.slot = uint8_t(s);
    block.ipText = t.currIp;
    block.name = text.name;
    block.description = text.description;
    block.descriptionEng = text.descriptionEng;
    block.entryCount = int(text.controlTable.size());
    // Lines past the table read "not_defined", which also ends its last line; a block without
    // a table reads empty lines.
    static const QString notDefined = QStringLiteral("not_defined");
    const QString beyond = block.entryCount > 0 ? notDefined : QString();
    // fill discards the lines written for the previous module and sets the value beyond them;
    // reserve keeps the writes below from moving lines.
    for (ControlLines<QString> *lines : {&block.entries, &block.captions}) {
        lines->fill(beyond);
        lines->reserve(block.entryCount);
    }
    for (int i = 0; i < block.entryCount; ++i) {
        block.entries[i] = text.controlTable[i];
        // Captions derive from their entries; defineSlotAlarms compares alarm names with them.
        block.captions[i] = controlLineCaption(block.entries[i]);
    }
    if (block.entryCount > 0) {
        block.entries[block.entryCount - 1] += notDefined;
        block.captions[block.entryCount - 1] += notDefined;
    }
    // The old module's values are discarded, and its panel is rebuilt when next shown.
    block.valueCount = 0;
    blockPanels.invalidateBlockPanel(r, s);

    const QString &iconPath = iconFiles.fileOf(block.name);
    // A module with an icon shows only the icon; one without shows its name as the label.
    if (!iconPath.isEmpty())
        grid.setSlotModule(r, s, iconPath, QString());
    else
        grid.setSlotModule(r, s, QString(), block.name);

    SlotAlarms &alarms = t.alarm_table[r][s];
    // Every entry is cleared before the alarms are defined; widgetsLoaded is left as it is, so the
    // check below still sees an open alarm page.
    for (int a = 0; a < ALARMS_PER_SLOT; ++a) {
        grid.hideSlotAlarm(r, s, a);
        AlarmEntry &entry = alarms[a];
        entry.reg = -1;
        entry.state = -1;
        entry.ipText.clear();
        entry.spareText.clear();
        entry.name.clear();
        entry.kind.clear();
        entry.value = 0;
        entry.alarmCount = 0;
        entry.viewState1 = 0;
        entry.viewState2 = 0;
        entry.viewState3 = 0;
        entry.upper = 0.0;
        entry.lower = 0.0;
        entry.decimals = 0;
        entry.alarm_set = 0;
        entry.alarmSetOld = 0;
    }
    defineSlotAlarms(t, grid, r, s);
    if (alarms[0].widgetsLoaded == 1)
        alarmCells.reloadAlarmPage(r, s);

    // Pane headers are refreshed only while monitoring is on.
    if (t.monitoringOn != 1)
        return;
    for (int pane = 1; pane <= 2; ++pane) {
        const int slot = pane == 1 ? t.monitorSlot1 : t.monitorSlot2;
        // Each pane that shows a slot of this rack refreshes its header with that slot's alarm
        // count, the slot converted from 1-based.
        if (paneShowsRack(t, pane, r) && slot >= 1 && slot <= SLOTS_PER_RACK)
            grid.refreshPaneHeader(pane, r, slot - 1, t.alarm_table[r][slot - 1][0].alarmCount);
    }
}
