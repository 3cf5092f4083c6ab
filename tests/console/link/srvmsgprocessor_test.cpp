/*
 * Drives the server-message processor's framing through the handler fixture: byte chunks go in
 * through feed or through the inbound ring, and the tests read back which log records were stored,
 * how many bytes wait as carry and which view calls were made. Log records are told apart by their
 * slot word, so handledSlots gives the order in which whole messages were handled. The cases cover
 * splits at every byte, several messages in one chunk, the largest allowed message, word 0 values
 * that cannot frame a message, and chunks that belong to an earlier connection. Fixture state
 * carries over between feeds, so some loops reset logRecIndex or the partial message themselves.
 */
#include "handlerfixture.h"

#include "console/link/rackhandlers.h"
#include "console/link/rings.h"

namespace {

// A log record whose slot word tells the messages apart.
QByteArray record(int slot) {
    return logRecordMsg({1, 2, 2026, 3, 4, 5}, 1, "ABCD", {10, 0, 0, 1}, "FRAM", slot, "MODU");
}

// Code 161 padded to `words` words in all, word 0 included.
QByteArray namesOfLength(int words) {
    // Word 0 comes from srvMsg, so the body holds the code and the words after it, words - 1 of
    // them; for example, namesOfLength(5) gives a body of 161, 0, 7, 7.
    Words body{161, 0};
    body.resize(size_t(words - 1), 7);
    return srvMsg(body);
}

class FramingTest : public HandlerTest {
protected:
    // The link thread empties the ring for a new connection, receives `bytes` as its first
    // chunk and announces it; the chunk is taken.
    void receiveAfterReconnect(const QByteArray &bytes) {
        // Raising srv_rings_reset is how the processor learns that a new connection began; the
        // rack test below expects it back at -1 once this chunk is processed.
        srv_rings_reset = 1;
        inboundRing().discardAll();
        char *chunk = inboundRing().reserveChunk();
        ASSERT_NE(chunk, nullptr);
        std::copy(bytes.begin(), bytes.end(), chunk);
        inboundRing().publishChunk(int(bytes.size()));
        processor.processInboundChunk(inboundRing().takeInboundChunk());
        processor.refreshViews();
    }

    // Slots of the stored log records in storage order; only the first logRecIndex entries count,
    // so resetting logRecIndex forgets earlier ones.
    std::vector<int> handledSlots() const {
        std::vector<int> handled;
        for (int i = 0; i < t.logRecIndex; ++i)
            handled.push_back(t.logRecords[i].slot);
        return handled;
    }
};

TEST_F(FramingTest, WholeMessageInOneChunkIsHandledAndNothingIsCarried) {
    feed(record(1));
    EXPECT_EQ(handledSlots(), std::vector<int>{1});
    EXPECT_EQ(t.rxCarry, 0);
    EXPECT_EQ(views.calls("addLogRow").size(), 1);
}

TEST_F(FramingTest, MessageSplitAnywhereIsHandledWhenItsLastByteArrives) {
    const QByteArray bytes = record(3);
    // Every cut from 1 to size - 1 bytes: until the last byte arrives nothing is stored, and every
    // byte received so far waits as carry.
    for (int cut = 1; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Forgets the record from the previous cut so that handledSlots reads only this one.
        t.logRecIndex = 0;
        feed(bytes.left(cut));
        EXPECT_EQ(t.logRecIndex, 0);
        EXPECT_EQ(t.rxCarry, cut);
        feed(bytes.mid(cut));
        EXPECT_EQ(handledSlots(), std::vector<int>{3});
        EXPECT_EQ(t.rxCarry, 0);
    }
}

TEST_F(FramingTest, HeaderSplitOneAndThreeBytes) {
    // A pulse answer with code 130; the first feed holds one byte, not even all of word 0.
    const QByteArray pulse = srvMsg({130});
    // With the pulse marked answered, handling this message requests the log, and that request is
    // what shows the message was handled.
    srv_pulse_answered = 1;
    srv_log_requested = -1;
    feed(pulse.left(1));
    EXPECT_EQ(srv_log_requested, -1);
    feed(pulse.mid(1));
    EXPECT_EQ(srv_log_requested, 1) << "the answer was handled";
}

TEST_F(FramingTest, EveryWholeMessageOfAChunkIsHandledInThatCall) {
    // A long message, a short one and the start of another long one: the short one must not
    // wait for the next chunk because it is shorter than the message before it.
    const QByteArray third = record(3);
    // Code 60 is passed over, and the first 20 bytes of record 3 stay as carry.
    feed(record(1) + srvMsg({60, 1, 2}) + record(2) + third.left(20));
    EXPECT_EQ(handledSlots(), (std::vector<int>{1, 2}));
    EXPECT_EQ(t.rxCarry, 20);
    feed(third.mid(20));
    EXPECT_EQ(handledSlots(), (std::vector<int>{1, 2, 3}));
}

TEST_F(FramingTest, ShortMessageBeforeAPartialOneIsHandledOnce) {
    srv_pulse_answered = 1;
    srv_log_requested = -1;
    const QByteArray next = record(4);
    feed(srvMsg({130}) + next.left(10));
    EXPECT_EQ(takeSent().size(), 1u) << "the answer requested the log";
    // Reset so that a second handling of the answer would show up as a new sent message.
    srv_log_requested = -1;
    feed(next.mid(10));
    EXPECT_TRUE(takeSent().empty()) << "the answer is not handled again";
    EXPECT_EQ(handledSlots(), std::vector<int>{4});
}

TEST_F(FramingTest, UnknownCodeIsPassedOver) {
    // Four words of an unknown code are skipped whole, and record 5 is still framed after them.
    feed(srvMsg({60, 1, 2, 3}) + record(5));
    EXPECT_EQ(handledSlots(), std::vector<int>{5});
}

TEST_F(FramingTest, LargestMessageIsHandledAcrossChunksAndFollowersToo) {
    const QByteArray largest = namesOfLength(MAX_SRV_MSG_WORDS);
    // At two bytes per word, 49998 bytes means MAX_SRV_MSG_WORDS is 24999 words.
    ASSERT_EQ(largest.size(), 49998);
    QByteArray followers;
    int count = 0;
    // At least 40000 bytes of log records follow, so the later chunks hold many whole messages
    // after the largest one ends.
    while (followers.size() < 40000)
        followers += record(count++);
    const QByteArray stream = largest + followers;
    // Chunks of at most a ring chunk's size, so carry and chunk together exceed the buffer.
    feed(stream.left(30000));
    feed(stream.mid(30000, RX_CHUNK_BYTES));
    feed(stream.mid(30000 + RX_CHUNK_BYTES));
    EXPECT_EQ(t.rackNameList[0], MAX_SRV_MSG_WORDS - 1);
    EXPECT_EQ(t.logRecIndex, count);
    EXPECT_EQ(t.rxCarry, 0);
    // No reconnect is asked for, so a message of exactly MAX_SRV_MSG_WORDS words can still be
    // framed.
    EXPECT_EQ(srv_reconnect, -1);
}

TEST_F(FramingTest, UnframeableStreamIsDroppedAndTheLinkRebuilt) {
    struct Case {
        const char *name;
        QByteArray bad;
    };
    // The first 100 bytes are enough, because word 0 already names a message one word over the
    // limit.
    const std::vector<Case> cases = {
        {"oversized", namesOfLength(MAX_SRV_MSG_WORDS + 1).left(100)},
        {"word 0 is 0", rawWords({0, 140})},
        {"word 0 is -1", rawWords({-1, 140})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        srv_reconnect = -1;
        t.logRecIndex = 0;
        // Each case starts without carry and without the previous case's stopped framing.
        processor.discardPartial();
        feed(record(1) + c.bad + record(2));
        EXPECT_EQ(handledSlots(), std::vector<int>{1}) << "nothing after the bad word 0";
        EXPECT_EQ(srv_reconnect, 1);
        EXPECT_EQ(t.rxCarry, 0);
        feed(record(3));
        EXPECT_EQ(t.logRecIndex, 1) << "the old connection's bytes wait for the reconnect";
        // discardPartial resumes framing, so record 4 is handled while record 3 stays unhandled.
        processor.discardPartial();
        feed(record(4));
        EXPECT_EQ(handledSlots(), (std::vector<int>{1, 4}));
    }
}

TEST_F(FramingTest, DiscardingThePartialMessageStartsFramingAfresh) {
    // 40 bytes of record 1 wait as carry until they are discarded; record 2 is then framed from
    // its own word 0.
    feed(record(1).left(40));
    processor.discardPartial();
    EXPECT_EQ(t.rxCarry, 0);
    feed(record(2));
    EXPECT_EQ(handledSlots(), std::vector<int>{2});
}

TEST_F(FramingTest, ChunkFromTheRingReportsAReconnect) {
    feed(record(1).left(40));
    // The chunk after a ring reset drops the 40 carried bytes of record 1, so only record 2 is
    // stored.
    receiveAfterReconnect(record(2));
    EXPECT_EQ(handledSlots(), std::vector<int>{2});
}

TEST_F(FramingTest, ChunkTakenBeforeAReconnectIsNotHandledAfterIt) {
    // The window thread holds the old connection's chunk when the link is rebuilt; its pulse
    // answer and log record must not count for the new connection.
    char *bytes = inboundRing().reserveChunk();
    ASSERT_NE(bytes, nullptr);
    const QByteArray old = srvMsg({130}) + record(1);
    std::copy(old.begin(), old.end(), bytes);
    inboundRing().publishChunk(int(old.size()));
    // Taken before the reset, the chunk still belongs to the current connection.
    InboundChunk held = inboundRing().takeInboundChunk();
    EXPECT_FALSE(held.fromOldConnection());
    inboundRing().discardAll();
    srv_log_requested = -1; // as each connect sets them
    srv_pulse_answered = -1;
    // discardAll turned the held chunk into one of the old connection.
    EXPECT_TRUE(held.fromOldConnection());
    processor.processInboundChunk(held);
    held.release();
    // Neither the log record nor the pulse answer had any effect; the answer would otherwise have
    // sent a log request.
    EXPECT_TRUE(handledSlots().empty());
    EXPECT_TRUE(takeSent().empty());

    srv_pulse_answered = 1; // the link thread saw the new connection's answer
    receiveAfterReconnect(srvMsg({130}) + record(2));
    EXPECT_EQ(handledSlots(), std::vector<int>{2});
    EXPECT_EQ(takeSent().size(), 1u) << "the new connection's answer requests the log";
}

TEST_F(FramingTest, FirstChunkOfANewConnectionHidesTheOldRacksBeforeItsMessagesShowTheirs) {
    addRack({10, 0, 0, 1}, {0x11});
    addRack({10, 0, 0, 2}, {0x22});
    const int height = t.rackPanelHeight;

    receiveAfterReconnect(rackStructureMsg({10, 0, 0, 2}, {0x22}));
    EXPECT_EQ(t.rack[0].absent, 1);
    EXPECT_EQ(t.rack[1].absent, 0) << "shown again by the new connection's message";
    EXPECT_EQ(t.visibleRackCount, 1);
    // Both racks hide first and then rack 1 shows again: the height loses two
    // RACK_ROWS_HIDDEN_HEIGHT and gains one RACK_ROWS_SHOWN_HEIGHT, in the order the three
    // setRackRowsVisible calls show.
    EXPECT_EQ(t.rackPanelHeight, height - 2 * RACK_ROWS_HIDDEN_HEIGHT + RACK_ROWS_SHOWN_HEIGHT);
    // Processing the new connection's first chunk consumed the reset notice.
    EXPECT_EQ(srv_rings_reset, -1);
    EXPECT_EQ(views.calls("setRackRowsVisible"),
              (QStringList{"setRackRowsVisible(0,0)", "setRackRowsVisible(1,0)",
                           "setRackRowsVisible(1,1)"}));

    // The link notice that comes after the new connection's messages hides nothing.
    views.clear();
    hideRacksAfterRingsReset(t, views, views);
    EXPECT_EQ(t.rack[1].absent, 0);
    EXPECT_TRUE(views.calls().isEmpty());
}

TEST_F(FramingTest, MessagesOfANewConnectionComeAfterThePanesHeardOfItAndCarryIt) {
    addRack({10, 0, 0, 1}, {0x11});
    receiveAfterReconnect(rackStructureMsg({10, 0, 0, 1}, {0x11}) +
                          registerValuesMsg({10, 0, 0, 1}, 0, {1, 2}));
    const QStringList calls = views.calls();
    ASSERT_TRUE(calls.contains("connectionChanged()"));
    EXPECT_LT(calls.indexOf("connectionChanged()"), calls.indexOf("blockValuesArrived(0,0)"));
    // Both the model and the block's values are tagged with the ring's current connection.
    EXPECT_EQ(t.connection, inboundRing().currentConnection());
    EXPECT_EQ(t.block(0, 0).valuesConnection, inboundRing().currentConnection());

    views.clear();
    // A reset with no new bytes: the empty chunk still reports the new connection.
    inboundRing().discardAll();
    processor.processInboundChunk(inboundRing().takeInboundChunk());
    EXPECT_EQ(views.calls("connectionChanged"), QStringList{"connectionChanged()"})
        << "also before the new connection's first bytes";
    // The values arrived before this reset, so their tag no longer matches the current connection.
    EXPECT_NE(t.block(0, 0).valuesConnection, inboundRing().currentConnection());
}

TEST_F(FramingTest, LookupNamesTheRackOfTheMessage) {
    addRack({10, 0, 0, 1}, {0x11});
    addRack({10, 0, 0, 2}, {0x22});
    feed(registerValuesMsg({10, 0, 0, 1}, 0, {5}));
    EXPECT_EQ(t.currIp, "10.0.0.1");
    EXPECT_EQ(t.currnrack, 0);
    EXPECT_TRUE(t.currRackMatched);
    feed(registerValuesMsg({266, 0, 0, 2}, 0, {5})); // the low byte names 10.0.0.2
    EXPECT_EQ(t.currnrack, 1);
    feed(srvMsg({130}));
    EXPECT_EQ(t.currIp, "0.0.0.0") << "a short message has no address words";
    EXPECT_FALSE(t.currRackMatched);
}

} // namespace
