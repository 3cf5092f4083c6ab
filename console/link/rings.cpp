/*
 * Implements the two rings between the link thread and the GUI thread, plus the shared link flags
 * and pulse counter. Inbound chunks are page-aligned slots in one anonymous mapping. The link
 * thread publishes a slot by storing its length, and the GUI thread takes slots in order, wrapping
 * each in a move-only InboundChunk whose destruction frees the slot and gives its pages back. A
 * generation counter tags each published chunk, so takes skip chunks of an older connection and
 * report the change once. Outbound messages are copied into fixed heap slots, published by a ready
 * flag and cleared by the link thread after sending.
 */
#include "console/link/rings.h"

#include <QDebug>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

// Every flag starts clear (-1); only the pulse counter starts at zero.
std::atomic<int> srv_reconnect = -1;
std::atomic<int> srv_link_shown = -1;
std::atomic<int> srv_rings_reset = -1;
std::atomic<int> srv_log_requested = -1;
std::atomic<int> srv_pulse_answered = -1;
std::atomic<int> to_srv_130 = 0;

namespace {

// Wraps at the ring's end: with 1000 entries, index 999 is followed by 0.
int nextIndex(int index) {
    return index + 1 == RING_ENTRIES ? 0 : index + 1;
}

std::size_t pageSize() {
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Rounds up to whole pages: with 4096-byte pages, 50000 bytes give 13 pages, 53248 bytes.
std::size_t wholePages(std::size_t bytes) {
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

} // namespace

// compare_exchange_weak reloads `pulses` on failure, so the loop retries until no other thread
// changed the count in between. For example, 2 pulses and 5 answers leave -1, not -3.
void countPulseAnswers(int answers) {
    int pulses = to_srv_130.load();
    while (!to_srv_130.compare_exchange_weak(pulses, std::max(pulses - answers, -1))) {
    }
}

InboundChunk::InboundChunk(InboundRing *ring, int index, QByteArrayView bytes, bool dropPartial,
                           std::uint32_t generation)
    : m_ring(ring)
    , m_index(index)
    , m_generation(generation)
    , m_bytes(bytes)
    , m_dropPartial(dropPartial) {}

// The moved-from chunk gets a null ring, so its destructor frees nothing.
InboundChunk::InboundChunk(InboundChunk &&other) noexcept
    : m_ring(std::exchange(other.m_ring, nullptr))
    , m_index(std::exchange(other.m_index, -1))
    , m_generation(other.m_generation)
    , m_bytes(std::exchange(other.m_bytes, {}))
    , m_dropPartial(std::exchange(other.m_dropPartial, false)) {}

InboundChunk &InboundChunk::operator=(InboundChunk &&other) noexcept {
    if (this != &other) {
        // The slot this chunk held is freed before another is taken over, or it would never be
        // given back.
        release();
        m_ring = std::exchange(other.m_ring, nullptr);
        m_index = std::exchange(other.m_index, -1);
        m_generation = other.m_generation;
        m_bytes = std::exchange(other.m_bytes, {});
        m_dropPartial = std::exchange(other.m_dropPartial, false);
    }
    return *this;
}

InboundChunk::~InboundChunk() {
    release();
}

// An empty chunk has no ring, so it never counts as old.
bool InboundChunk::fromOldConnection() const {
    return m_ring && m_ring->generation.load(std::memory_order_acquire) != m_generation;
}

void InboundChunk::release() {
    if (m_ring)
        m_ring->freeChunk(m_index);
    // Cleared after freeing, so a second release() or the destructor frees nothing again.
    m_ring = nullptr;
    m_index = -1;
    m_bytes = {};
}

InboundRing::InboundRing()
    : chunkStride(wholePages(RX_CHUNK_BYTES)) {
    // Anonymous pages: none is resident until a chunk is filled.
    void *pages = mmap(nullptr, std::size_t(RING_ENTRIES) * chunkStride, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    rxbuf = static_cast<char *>(pages);
}

InboundRing::~InboundRing() {
    munmap(rxbuf, std::size_t(RING_ENTRIES) * chunkStride);
}

char *InboundRing::reserveChunk() {
    // Relaxed is enough: only the link thread writes rxwrite.
    const int index = rxwrite.load(std::memory_order_relaxed);
    if (rxlen[index].load(std::memory_order_acquire) != 0 ||
        waiting.load(std::memory_order_acquire) >= READ_AHEAD_BYTES)
        return nullptr;
    return chunkAt(index);
}

void InboundRing::publishChunk(int length) {
    Q_ASSERT(length > 0 && length <= RX_CHUNK_BYTES);
    const int index = rxwrite.load(std::memory_order_relaxed);
    // Tagged before the length store, which is what makes the slot visible to takeInboundChunk().
    rxgeneration[index] = generation.load(std::memory_order_relaxed);
    // Counted before the slot is published, so waiting never lags what a take can find.
    waiting.fetch_add(length, std::memory_order_release);
    // Sequentially consistent, as the notice flag is: a chunk published before a notice
    // that found a signal pending is seen by the take that follows takeNotice().
    rxlen[index].store(length, std::memory_order_seq_cst);
    rxwrite.store(nextIndex(index), std::memory_order_release);
}

bool InboundRing::announceChunk() {
    // True only for the call that turns a clear flag on.
    return !noticePending.exchange(true);
}

void InboundRing::takeNotice() {
    noticePending.store(false);
}

void InboundRing::discardAll() {
    // Chunks already published keep the old tag, so the next takes free them unseen.
    generation.fetch_add(1, std::memory_order_release);
}

InboundChunk InboundRing::takeInboundChunk() {
    for (;;) {
        const int index = rxread.load(std::memory_order_relaxed);
        const int length = rxlen[index].load(std::memory_order_seq_cst);
        // Read after the chunk's length, so a chunk is never newer than this generation.
        const std::uint32_t current = generation.load(std::memory_order_acquire);
        if (length == 0) {
            // Even an empty take records the new generation, so dropPartial() is reported exactly
            // once.
            const bool drop = current != consumerGeneration;
            consumerGeneration = current;
            return InboundChunk(nullptr, -1, {}, drop, current);
        }
        // The read index moves on before a stale slot is freed; the loop then tries the next slot.
        rxread.store(nextIndex(index), std::memory_order_release);
        if (rxgeneration[index] != current) {
            freeChunk(index);
            continue;
        }
        const bool drop = current != consumerGeneration;
        consumerGeneration = current;
        return InboundChunk(this, index, QByteArrayView(chunkAt(index), length), drop, current);
    }
}

std::uint32_t InboundRing::currentConnection() const {
    return generation.load(std::memory_order_acquire);
}

// Scans every slot, so chunks still held by the GUI thread count too.
int InboundRing::waitingChunks() const {
    int count = 0;
    for (const auto &length : rxlen)
        count += length.load(std::memory_order_acquire) != 0;
    return count;
}

void InboundRing::freeChunk(int index) {
    // Given back before the slot is free: the link thread may fill it at once after the store.
    const int length = rxlen[index].load(std::memory_order_relaxed);
    // The rounded length stays inside the slot, because chunkStride is itself whole pages.
    madvise(chunkAt(index), wholePages(std::size_t(length)), MADV_DONTNEED);
    waiting.fetch_sub(length, std::memory_order_release);
    rxlen[index].store(0, std::memory_order_release);
}

OutboundRing::OutboundRing()
    : msgtosrv(new char[std::size_t(RING_ENTRIES) * NUM_MSG_TO_SRV_BYTES]()) {}

bool OutboundRing::queue(const char *bytes, int length) {
    if (length <= 0 || length > NUM_MSG_TO_SRV_BYTES) {
        qDebug() << "queueToSrv(): message of" << length << "bytes dropped";
        return false;
    }
    const int index = nwrite.load(std::memory_order_relaxed);
    if (readymsgtosrv[index].load(std::memory_order_acquire) == 1) {
        qDebug() << "queueToSrv(): outbound ring full, message dropped; slot" << index
                 << "still waits";
        return false;
    }
    char *slot = msgtosrv.get() + std::size_t(index) * NUM_MSG_TO_SRV_BYTES;
    // The whole slot is zeroed, so bytes past `length` are always zero.
    std::memset(slot, 0, NUM_MSG_TO_SRV_BYTES);
    std::memcpy(slot, bytes, std::size_t(length));
    lenmsgtosrv[index] = length;
    // The release pairs with the acquire in waitingMessage(), so the link thread sees the bytes
    // and length.
    readymsgtosrv[index].store(1, std::memory_order_release);
    nwrite.store(nextIndex(index), std::memory_order_relaxed);
    return true;
}

QByteArrayView OutboundRing::waitingMessage() const {
    const int index = nread.load(std::memory_order_relaxed);
    if (readymsgtosrv[index].load(std::memory_order_acquire) != 1)
        return {};
    return QByteArrayView(msgtosrv.get() + std::size_t(index) * NUM_MSG_TO_SRV_BYTES,
                          lenmsgtosrv[index]);
}

void OutboundRing::freeMessage() {
    const int index = nread.load(std::memory_order_relaxed);
    std::memset(msgtosrv.get() + std::size_t(index) * NUM_MSG_TO_SRV_BYTES, 0,
                NUM_MSG_TO_SRV_BYTES);
    lenmsgtosrv[index] = 0;
    // Published last, so the GUI thread's acquire in queue() sees the slot already cleared.
    readymsgtosrv[index].store(0, std::memory_order_release);
    nread.store(nextIndex(index), std::memory_order_relaxed);
}

InboundRing &inboundRing() {
    // A function-local static, so it is created on the first call and its initialization is
    // thread-safe.
    static const std::unique_ptr<InboundRing> ring = std::make_unique<InboundRing>();
    return *ring;
}

OutboundRing &outboundRing() {
    static const std::unique_ptr<OutboundRing> ring = std::make_unique<OutboundRing>();
    return *ring;
}

bool queueToSrv(const char *bytes, int length) {
    return outboundRing().queue(bytes, length);
}
