/*
 * Every whole message in the server's stream is carried through the carry buffer held in the
 * tables and converted there into words. It is tagged with its code and rack and passed to the
 * handler for its code. Handlers read the current message, rack and connection from the tables.
 * The rack panel and tree are only marked stale here; refreshViews rebuilds them. A framing error
 * sets the shared reconnect request and stops all framing until discardPartial clears the wait.
 */
#include "console/link/srvmsgprocessor.h"

#include "console/link/alarmhandlers.h"
#include "console/link/consoletables.h"
#include "console/link/consoleviews.h"
#include "console/link/linkhandlers.h"
#include "console/link/rackhandlers.h"
#include "console/link/rings.h"
#include "console/link/srvmessage.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

// A carried remainder is shorter than one message, so these keep the room computed in cutMessages
// above zero and let any accepted message fit the word buffer.
static_assert(2 * MAX_SRV_MSG_WORDS < SRV_BUFFER_BYTES, "a whole message fits the carry buffer");
static_assert(MAX_SRV_MSG_WORDS <= SRV_BUFFER_WORDS);

SrvMsgProcessor::SrvMsgProcessor(ConsoleTables &tables, const ConsoleViews &views, QString iconRoot)
    : t(tables)
    , views(views)
    , iconFiles(std::move(iconRoot)) {}

void SrvMsgProcessor::processInboundChunk(const InboundChunk &chunk) {
    t.connection = chunk.connection();
    if (chunk.dropPartial()) {
        discardPartial();
        // The old connection's racks go before the new connection's messages show theirs.
        hideRacksAfterRingsReset(t, views.grid, views.tree);
        views.panes.connectionChanged();
    }
    // Lets cutMessages check, before each message, whether the chunk belongs to an old connection;
    // it is cleared afterwards, so direct processChunk calls never make that check.
    chunkInHand = &chunk;
    cutMessages(chunk.bytes());
    chunkInHand = nullptr;
}

void SrvMsgProcessor::refreshViews() {
    refreshStaleViews(t, views.grid, views.tree);
    iconFiles.forget();
}

void SrvMsgProcessor::discardPartial() {
    // Also lifts the stop set by dropStream, so framing resumes with the next input.
    t.rxCarry = 0;
    waitingForReconnect = false;
}

void SrvMsgProcessor::processChunk(QByteArrayView bytes) {
    cutMessages(bytes);
    refreshViews();
}

void SrvMsgProcessor::cutMessages(QByteArrayView bytes) {
    qsizetype offset = 0;
    // Stops as soon as dropStream asks for a reconnect; the bytes still left in the chunk are
    // ignored.
    while (offset < bytes.size() && !waitingForReconnect) {
        // Take as much of the chunk as the carry buffer holds; a remainder left after cutting
        // is always shorter than one message, so every round makes room for more.
        const qsizetype room = SRV_BUFFER_BYTES - t.rxCarry;
        const qsizetype taken = std::min(room, bytes.size() - offset);
        std::memcpy(t.AccumBuffer.data() + t.rxCarry, bytes.data() + offset, size_t(taken));
        offset += taken;
        const int avail = t.rxCarry + int(taken);

        int p = 0;
        while (avail - p >= 2) {
            // Word 0 is a signed count sent high byte first, and a message spans that count plus
            // one words: bytes 00 03 give n = 3 and an 8-byte message.
            const int n = int16_t(uint16_t(t.AccumBuffer[p] << 8 | t.AccumBuffer[p + 1]));
            if (n < 1 || n + 1 > MAX_SRV_MSG_WORDS) {
                qDebug() << "server message of" << n
                         << "words cannot be framed: dropping the stream";
                dropStream();
                return;
            }
            const int size = 2 * (n + 1);
            // An unfinished message stays in the buffer for the next take.
            if (avail - p < size)
                break;
            if (chunkInHand && chunkInHand->fromOldConnection()) {
                // The next take drops the partial message and starts the new connection.
                t.rxCarry = 0;
                return;
            }
            ConvertByteToShortBuffer(reinterpret_cast<const char *>(t.AccumBuffer.data() + p), size,
                                     t.n_srv.data(), n + 1);
            t.msgWordCount = n + 1;
            handleMessage();
            p += size;
        }
        // The unfinished tail moves to the front, so the next take appends behind it.
        t.rxCarry = avail - p;
        if (p > 0 && t.rxCarry > 0)
            std::memmove(t.AccumBuffer.data(), t.AccumBuffer.data() + p, size_t(t.rxCarry));
    }
}

void SrvMsgProcessor::dropStream() {
    t.rxCarry = 0;
    waitingForReconnect = true;
    // Setting srv_reconnect to 1 makes the link thread rebuild the connection; until
    // discardPartial runs, waitingForReconnect keeps the rest of the stream unframed.
    srv_reconnect = 1;
}

void SrvMsgProcessor::handleMessage() {
    // Word 1 carries the message code; word 0 was its length.
    t.kod = t.n_srv[1];
    findRack();
    dispatch();
}

void SrvMsgProcessor::findRack() {
    // Address words past the end of a short message read as 0.
    WireAddress address{};
    for (int i = 0; i < 4; ++i)
        address[i] = 2 + i < t.msgWordCount ? t.n_srv[2 + i] : 0;
    t.currIp = lowByteAddressText(address);

    int found = -1;
    for (int r = 0; r < MAX_RACK_NUMBER; ++r) {
        if (t.rack[r].ipText == t.currIp) {
            found = r;
            break;
        }
    }
    t.currRackMatched = found >= 0;
    // An unmatched address leaves currnrack at -1 if it was -1, and otherwise points it at the
    // last counted rack.
    if (found >= 0)
        t.currnrack = t.rack[found].number;
    else if (t.currnrack != -1)
        t.currnrack = t.rackCount - 1;

    // Only rack structures and block descriptions mark the rack as known or bring back its hidden
    // rows.
    if (t.kod != msgRackStructure && t.kod != msgBlockDescription)
        return;
    t.currRackKnown = -1;
    if (found < 0)
        return;
    RackRecord &record = t.rack[found];
    // A rack hidden as absent comes back: its rows, panel height and visible count return, and
    // both views are marked for the next refreshViews.
    if (record.absent == 1) {
        views.grid.setRackRowsVisible(found, true);
        record.absent = 0;
        t.rackPanelHeight += RACK_ROWS_SHOWN_HEIGHT;
        t.rackPanelStale = true;
        ++t.visibleRackCount;
        t.treeStale = true;
    }
    t.currRackKnown = 1;
}

void SrvMsgProcessor::dispatch() {
    const SrvWords msg(t.n_srv.data(), size_t(t.msgWordCount));
    switch (t.kod) {
    case msgRackNames:
        handleRackNames(t, msg);
        break;
    case msgRackStructure:
        handleRackStructure(t, views.grid, views.panes, msg);
        break;
    case msgBlockDescription:
        handleBlockDescription(t, views.grid, views.blockPanels, views.alarmCells, msg, iconFiles);
        break;
    case msgRegisterValues:
        handleRegisterValues(t, views.blockPanels, views.panes, views.alarmCells, msg);
        break;
    case msgAlarmSettings:
        handleAlarmSettings(t, views.alarmCells, views.grid, views.tree, msg);
        break;
    case msgAlarmRaised:
    // Raised and cleared alarms share one handler; codes not listed fall through and are ignored.
    case msgAlarmCleared:
        handleAlarmEvent(t, views.grid, views.tree, msg);
        break;
    case msgAlarmInitFiles:
        handleAlarmInitFiles(t, msg);
        break;
    case msgAlarmReset:
        handleAlarmReset(t, views.grid, views.alarmCells, views.log, msg);
        break;
    case msgRackSelection:
        handleRackSelection(t, views.grid, views.settings, msg);
        break;
    case msgPulse:
        handlePulseAnswer(t, views.log, msg);
        break;
    case msgLogRecord:
        handleLogRecord(t, views.log, msg);
        break;
    default:
        break;
    }
}
