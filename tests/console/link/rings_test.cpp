/*
 * Unit tests for the two message rings between the console's link thread and its GUI thread, and
 * for the process-wide helpers beside them. The outbound tests queue, read and free fixed-size
 * message slots in order, including a full ring and the size limits. The inbound tests reserve,
 * fill and publish chunks the way the link thread does, then take, hold and release them as the
 * GUI thread does. They cover the wrap, the signal handshake through announceChunk() and
 * takeNotice(), the read-ahead byte limit, page release and discardAll().
 */
#include "console/link/rings.h"

#include "debuglog.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

// Builds a message that identifies n: every byte holds n's low byte and the first byte its high
// byte, so n = 300 (0x012C) with size 6 gives 01 2C 2C 2C 2C 2C. Different n below 65536 give
// different contents as long as size is at least 2.
QByteArray numbered(int n, int size = 6) {
    QByteArray bytes(size, char(n & 0xff));
    bytes[0] = char(n >> 8);
    return bytes;
}

void fillChunk(InboundRing &ring, const QByteArray &bytes) {
    // Follows the link thread's three steps in order: reserve a slot, write into it, then publish
    // the length. The ASSERT on a null slot ends only this helper, not the calling test.
    char *chunk = ring.reserveChunk();
    ASSERT_NE(chunk, nullptr);
    std::memcpy(chunk, bytes.constData(), size_t(bytes.size()));
    ring.publishChunk(int(bytes.size()));
}

TEST(OutboundRing, SendsMessagesInQueueOrderAndFreesEachSlot) {
    auto ring = std::make_unique<OutboundRing>();
    // 2 * RING_ENTRIES + 3 rounds carry the read and write positions around the ring twice and
    // three slots further. Each message is freed before the next is queued, and sizes cycle from 4
    // to 303 bytes.
    for (int i = 0; i < 2 * RING_ENTRIES + 3; ++i) {
        SCOPED_TRACE(i);
        const QByteArray message = numbered(i, 4 + i % 300);
        ASSERT_TRUE(ring->queue(message.constData(), int(message.size())));
        EXPECT_EQ(ring->waitingMessage().toByteArray(), message);
        ring->freeMessage();
        EXPECT_TRUE(ring->waitingMessage().isEmpty());
    }
}

TEST(OutboundRing, FullRingDropsTheNewMessageAndKeepsTheWaitingOne) {
    DebugLog log;
    auto ring = std::make_unique<OutboundRing>();
    for (int i = 0; i < RING_ENTRIES; ++i) {
        const QByteArray message = numbered(i);
        ASSERT_TRUE(ring->queue(message.constData(), int(message.size())));
    }
    const QByteArray extra = numbered(9999, 10);
    // With every slot taken, the new message is refused and logged exactly once, and the oldest
    // message stays at the head.
    EXPECT_FALSE(ring->queue(extra.constData(), int(extra.size())));
    EXPECT_EQ(log.count("outbound ring full"), 1);

    EXPECT_EQ(ring->waitingMessage().toByteArray(), numbered(0));
    ring->freeMessage();
    // Freeing one slot makes room, and the extra message comes out only after the RING_ENTRIES - 1
    // older ones, so queue order holds across a full ring.
    ASSERT_TRUE(ring->queue(extra.constData(), int(extra.size())));
    for (int i = 1; i < RING_ENTRIES; ++i) {
        ASSERT_EQ(ring->waitingMessage().toByteArray(), numbered(i)) << i;
        ring->freeMessage();
    }
    EXPECT_EQ(ring->waitingMessage().toByteArray(), extra);
}

TEST(OutboundRing, RefusesMessagesThatDoNotFitASlot) {
    DebugLog log;
    auto ring = std::make_unique<OutboundRing>();
    const QByteArray tooLong(NUM_MSG_TO_SRV_BYTES + 1, 'x');
    EXPECT_FALSE(ring->queue(tooLong.constData(), int(tooLong.size())));
    // A zero length is refused like an oversize one; the two refusals give the two "dropped" log
    // lines, and the ring stays empty.
    EXPECT_FALSE(ring->queue(tooLong.constData(), 0));
    EXPECT_EQ(log.count("dropped"), 2);
    EXPECT_TRUE(ring->waitingMessage().isEmpty());

    const QByteArray full(NUM_MSG_TO_SRV_BYTES, 'y');
    ASSERT_TRUE(ring->queue(full.constData(), int(full.size())));
    EXPECT_EQ(ring->waitingMessage().toByteArray(), full);
}

TEST(OutboundRing, SlotOfAShortMessageHoldsNoBytesOfAnEarlierOne) {
    auto ring = std::make_unique<OutboundRing>();
    const QByteArray longMessage(NUM_MSG_TO_SRV_BYTES, 'L');
    // RING_ENTRIES queue-and-free rounds fill every slot with 'L' once, so the short message lands
    // in a slot that held a full-length one.
    for (int i = 0; i < RING_ENTRIES; ++i) {
        ring->queue(longMessage.constData(), int(longMessage.size()));
        ring->freeMessage();
    }
    const QByteArray shortMessage("ab");
    ring->queue(shortMessage.constData(), 2);
    const QByteArrayView waiting = ring->waitingMessage();
    ASSERT_EQ(waiting.size(), 2);
    // The byte right after the two message bytes is zero, not an 'L' left from the earlier
    // message.
    EXPECT_EQ(waiting.data()[2], '\0');
}

TEST(InboundRing, ChunksAreTakenInOrderAcrossTheWrap) {
    auto ring = std::make_unique<InboundRing>();
    // 3 * RING_ENTRIES / 2 chunks, with at most two waiting at a time, carry the positions past
    // the end of the ring and back to its start; sizes cycle from 2 to 51 bytes.
    for (int i = 0; i < 3 * RING_ENTRIES / 2; ++i) {
        SCOPED_TRACE(i);
        fillChunk(*ring, numbered(i, 2 + i % 50));
        if (i % 2 == 1) {
            for (int j = i - 1; j <= i; ++j) {
                const InboundChunk chunk = ring->takeInboundChunk();
                EXPECT_FALSE(chunk.dropPartial());
                EXPECT_EQ(chunk.bytes().toByteArray(), numbered(j, 2 + j % 50));
            }
        }
    }
    // Taking from an empty ring gives a chunk with no bytes and no drop flag, which is how the
    // drain loops below know to stop.
    const InboundChunk none = ring->takeInboundChunk();
    EXPECT_TRUE(none.bytes().isEmpty());
    EXPECT_FALSE(none.dropPartial());
}

TEST(InboundRing, ChunksPublishedWhileASignalIsPendingAreNotSignalledAgain) {
    auto ring = std::make_unique<InboundRing>();
    fillChunk(*ring, numbered(0));
    // Only the first publish asks for a signal. While that signal is pending, later publishes
    // return false, so the consumer is not woken once per chunk.
    EXPECT_TRUE(ring->announceChunk());
    for (int i = 1; i < RING_ENTRIES; ++i) {
        fillChunk(*ring, numbered(i));
        EXPECT_FALSE(ring->announceChunk()) << i;
    }
    // takeNotice() re-arms the signal; the chunks published in the meantime are all still there to
    // take.
    ring->takeNotice();
    for (int i = 0; i < RING_ENTRIES; ++i)
        ASSERT_EQ(ring->takeInboundChunk().bytes().toByteArray(), numbered(i)) << i;
    fillChunk(*ring, numbered(7));
    EXPECT_TRUE(ring->announceChunk()) << "taken notice: the next chunk is signalled";
    EXPECT_FALSE(ring->announceChunk());
}

// A consumer that drains the ring at each signal never misses a chunk, however the two threads
// interleave.
TEST(InboundRing, ADrainAtEverySignalTakesEveryChunk) {
    // Twenty times the ring size, so the producer fills the ring many times over and must wait for
    // slots the consumer frees. The consumer never calls release(), so this relies on a taken
    // chunk's slot being freed once the chunk object is replaced or destroyed.
    constexpr int CHUNKS = 20 * RING_ENTRIES;
    auto ring = std::make_unique<InboundRing>();
    std::binary_semaphore signal(0);
    std::thread producer([&] {
        for (int i = 0; i < CHUNKS; ++i) {
            char *chunk = nullptr;
            // A full ring gives null, so the producer yields and retries instead of blocking.
            while (!(chunk = ring->reserveChunk()))
                std::this_thread::yield();
            const QByteArray bytes = numbered(i);
            std::memcpy(chunk, bytes.constData(), size_t(bytes.size()));
            ring->publishChunk(int(bytes.size()));
            // Releases the semaphore only when announceChunk() asks for a signal, so one release
            // can stand for many chunks.
            if (ring->announceChunk())
                signal.release();
        }
    });
    int taken = 0;
    bool inOrder = true;
    // Waits up to ten seconds for each signal, so a missed signal ends the loop with taken short
    // of CHUNKS instead of hanging the test.
    while (taken < CHUNKS && signal.try_acquire_for(std::chrono::seconds(10))) {
        // As the GUI thread does: take all, take the notice, and take what came meanwhile.
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                ring->takeNotice();
            for (InboundChunk chunk = ring->takeInboundChunk(); !chunk.bytes().isEmpty();
                 chunk = ring->takeInboundChunk())
                inOrder = inOrder && chunk.bytes().toByteArray() == numbered(taken++);
        }
    }
    producer.join();
    EXPECT_EQ(taken, CHUNKS);
    EXPECT_TRUE(inOrder);
}

TEST(InboundRing, FullRingRefusesTheNextChunkUntilOneIsFreed) {
    auto ring = std::make_unique<InboundRing>();
    for (int i = 0; i < RING_ENTRIES; ++i)
        fillChunk(*ring, numbered(i));
    // With all RING_ENTRIES slots published, reserve gives null rather than overwriting the oldest
    // chunk.
    EXPECT_EQ(ring->reserveChunk(), nullptr);
    EXPECT_EQ(ring->waitingChunks(), RING_ENTRIES);

    InboundChunk held = ring->takeInboundChunk();
    EXPECT_EQ(held.bytes().toByteArray(), numbered(0));
    // Still held by the consumer: not free for the link thread.
    EXPECT_EQ(ring->reserveChunk(), nullptr);
    // Only the release hands the slot back; the refill, numbered RING_ENTRIES, then comes out
    // after the RING_ENTRIES - 1 chunks still waiting.
    held.release();
    fillChunk(*ring, numbered(RING_ENTRIES));

    for (int i = 1; i <= RING_ENTRIES; ++i)
        ASSERT_EQ(ring->takeInboundChunk().bytes().toByteArray(), numbered(i)) << i;
}

// The link thread reads no further while READ_AHEAD_BYTES wait for the GUI thread, however few
// chunks hold them, and reads on once a chunk is freed.
TEST(InboundRing, ReadsNoFurtherWhileTheReadAheadWaits) {
    auto ring = std::make_unique<InboundRing>();
    const QByteArray whole(RX_CHUNK_BYTES, 'w');
    for (int i = 0; i < READ_AHEAD_BYTES / RX_CHUNK_BYTES; ++i)
        fillChunk(*ring, whole);
    EXPECT_EQ(ring->waitingBytes(), READ_AHEAD_BYTES);
    EXPECT_EQ(ring->reserveChunk(), nullptr);

    InboundChunk first = ring->takeInboundChunk();
    EXPECT_EQ(ring->reserveChunk(), nullptr) << "a chunk still held keeps its bytes waiting";
    first.release();
    // Releasing the taken chunk lowers the waiting total by one full chunk, and that is room
    // enough for the five-byte "after".
    EXPECT_EQ(ring->waitingBytes(), READ_AHEAD_BYTES - RX_CHUNK_BYTES);
    fillChunk(*ring, "after");
    for (int i = 1; i < READ_AHEAD_BYTES / RX_CHUNK_BYTES; ++i)
        ASSERT_EQ(ring->takeInboundChunk().bytes().size(), RX_CHUNK_BYTES) << i;
    EXPECT_EQ(ring->takeInboundChunk().bytes().toByteArray(), "after");
    EXPECT_EQ(ring->waitingBytes(), 0);
}

// A freed chunk's memory goes back to the system, so a flood leaves no resident pages behind;
// the slot reads as new when it is filled again.
TEST(InboundRing, FreedChunkKeepsNoResidentPages) {
    const long page = sysconf(_SC_PAGESIZE);
    const auto residentPages = [page](const char *chunk) {
        // One flag byte for each page the chunk spans, rounded up: a 5000-byte chunk on 4096-byte
        // pages spans 2.
        std::vector<unsigned char> pages(std::size_t((RX_CHUNK_BYTES + page - 1) / page));
        // mincore() takes a page-aligned start; a chunk starts on a page.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % std::uintptr_t(page), 0u);
        if (mincore(const_cast<char *>(chunk), RX_CHUNK_BYTES, pages.data()) != 0)
            return -1;
        int resident = 0;
        for (const unsigned char p : pages)
            resident += p & 1;
        return resident;
    };
    auto ring = std::make_unique<InboundRing>();
    const char *first = ring->reserveChunk();
    ASSERT_NE(first, nullptr);
    fillChunk(*ring, QByteArray(RX_CHUNK_BYTES, 'f'));
    EXPECT_EQ(residentPages(first), int((RX_CHUNK_BYTES + page - 1) / page));
    ring->takeInboundChunk().release();
    // After the release, none of the chunk's pages stay resident.
    EXPECT_EQ(residentPages(first), 0);
    // The next reserve moves on to the following slot, which starts at the first slot plus its
    // size rounded up to whole pages, so slots lie back to back on page boundaries.
    EXPECT_EQ(ring->reserveChunk(), first + ((RX_CHUNK_BYTES + page - 1) / page) * page);
}

TEST(InboundRing, DiscardDropsWaitingChunksAndReportsThePartialDropOnce) {
    struct Case {
        const char *name;
        bool chunkAfterDiscard;
    };
    // Two orders: a new chunk published before the first take after the discard, and that take
    // arriving before any new chunk.
    for (const Case &c : {Case{"new chunk waits", true}, Case{"nothing new yet", false}}) {
        SCOPED_TRACE(c.name);
        auto ring = std::make_unique<InboundRing>();
        fillChunk(*ring, "old-1");
        fillChunk(*ring, "old-2");
        fillChunk(*ring, "old-3");
        EXPECT_EQ(ring->takeInboundChunk().bytes().toByteArray(), "old-1");
        // old-2 and old-3 were published but not taken, and discardAll() drops them; old-1 was
        // already taken.
        ring->discardAll();
        if (c.chunkAfterDiscard)
            fillChunk(*ring, "new-1");

        InboundChunk first = ring->takeInboundChunk();
        // The first take after the discard carries the drop flag whether or not it has bytes, so
        // even an empty take tells the consumer of the drop.
        EXPECT_TRUE(first.dropPartial());
        EXPECT_EQ(first.bytes().toByteArray(), c.chunkAfterDiscard ? "new-1" : "");
        first.release();
        if (!c.chunkAfterDiscard) {
            fillChunk(*ring, "new-1");
            const InboundChunk next = ring->takeInboundChunk();
            // The flag is reported once: the next chunk comes without it.
            EXPECT_FALSE(next.dropPartial());
            EXPECT_EQ(next.bytes().toByteArray(), "new-1");
        }
        EXPECT_EQ(ring->waitingChunks(), 0);
        const InboundChunk none = ring->takeInboundChunk();
        EXPECT_FALSE(none.dropPartial());
        EXPECT_TRUE(none.bytes().isEmpty());
    }
}

TEST(InboundRing, ChunkHeldAcrossADiscardStaysValid) {
    auto ring = std::make_unique<InboundRing>();
    fillChunk(*ring, "held");
    const InboundChunk held = ring->takeInboundChunk();
    EXPECT_FALSE(held.fromOldConnection());
    ring->discardAll();
    // A chunk taken before discardAll() reports fromOldConnection() afterwards, and its bytes stay
    // readable after new chunks are published.
    EXPECT_TRUE(held.fromOldConnection());
    fillChunk(*ring, "next");
    EXPECT_EQ(held.bytes().toByteArray(), "held");
    const InboundChunk next = ring->takeInboundChunk();
    // The drop flag still goes to the next take, even though the only chunk waiting before the
    // discard had already been taken.
    EXPECT_TRUE(next.dropPartial());
    EXPECT_EQ(next.bytes().toByteArray(), "next");
}

TEST(PulseCounter, AnswersCountDownToNoLessThanMinusOne) {
    struct Case {
        int before;
        int answers;
        int after;
    };
    // Each case is before, answers and after: {2, 5, -1} gives 2 - 5 = -3, held at -1, and {-1, 1,
    // -1} shows that -1 is a floor.
    const Case cases[] = {{1, 1, 0}, {0, 1, -1}, {-1, 1, -1}, {3, 2, 1}, {2, 5, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " - " << c.answers);
        to_srv_130 = c.before;
        countPulseAnswers(c.answers);
        EXPECT_EQ(to_srv_130, c.after);
    }
    // to_srv_130 is a global, so it is reset for the tests that follow.
    to_srv_130 = 0;
}

TEST(QueueToSrv, QueuesIntoTheProcessOutboundRing) {
    const QByteArray message("\x00\x01\x00\x0a", 4);
    ASSERT_TRUE(queueToSrv(message.constData(), 4));
    // queueToSrv() puts the message into outboundRing(), the single ring shared by the whole
    // process.
    EXPECT_EQ(outboundRing().waitingMessage().toByteArray(), message);
    // Freed so the shared ring is empty for later tests.
    outboundRing().freeMessage();
}

} // namespace
