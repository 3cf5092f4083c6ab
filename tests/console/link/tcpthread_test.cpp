#include "console/link/tcpthread.h"

#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/link/srvmessage.h"
#include "debuglog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int WAIT_MS = 30000;

// Polls done until it holds, handling Qt events in slices of up to 5 ms so that server sockets and
// the link's queued signals run on this thread meanwhile; returns false once timeoutMs passes with
// done still false.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = WAIT_MS) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QByteArray pattern(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The i / 251 term shifts the sequence every 251 bytes, so it does not repeat every 256 bytes
    // and a lost, doubled or reordered chunk changes the bytes; for example, byte 251 is (1757 +
    // 1) & 0xff = 222.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// The core server's side of the link, on 127.0.0.1: records what each connection received.
class LinkServer {
public:
    // Port 0 lets the system pick a free port, which port() reads back; the accept handler is
    // connected only once listening works.
    bool listen(quint16 port = 0) {
        if (!server.listen(QHostAddress::LocalHost, port))
            return false;
        QObject::connect(&server, &QTcpServer::newConnection, [this] { accept(); });
        return true;
    }
    void close() {
        // Disconnecting every handler lets a later listen on the same port connect accept without
        // it running twice.
        QObject::disconnect(&server, nullptr, nullptr, nullptr);
        server.close();
    }
    quint16 port() const { return server.serverPort(); }
    int connections() const { return int(sockets.size()); }
    QTcpSocket &socket(int i) { return *sockets.at(size_t(i)); }
    // Returns a copy, since the inbox keeps growing while events are handled.
    QByteArray received(int i) const { return inbox.at(size_t(i)); }
    // Stays false until connection i has been accepted, so it can be polled before the link
    // connects.
    bool receivedAtLeast(int i, int bytes) const {
        return connections() > i && inbox[size_t(i)].size() >= bytes;
    }

    // Connections from this index on answer each pulse.
    int answerPulsesFrom = 1 << 30;
    // Each connection is sent messages without pause (its answers queue behind them).
    bool flooding = false;

private:
    void accept() {
        // index is the socket's position in sockets and inbox, fixed at accept, so each readyRead
        // handler appends to its own inbox.
        while (QTcpSocket *s = server.nextPendingConnection()) {
            const size_t index = sockets.size();
            sockets.emplace_back(s);
            inbox.emplace_back();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s, index] {
                const QByteArray bytes = s->readAll();
                inbox[index] += bytes;
                // Answers with as many pulses as the bytes just read contain.
                if (int(index) >= answerPulsesFrom)
                    for (int i = 0; i < bytes.count(buildPulse()); ++i)
                        s->write(buildPulse());
            });
            if (flooding) {
                // Each completed write refills the backlog, so the console is sent messages
                // without pause.
                QObject::connect(s, &QTcpSocket::bytesWritten, [s] { topUp(*s); });
                topUp(*s);
            }
        }
    }

    static void topUp(QTcpSocket &s) {
        // Messages of a code the console passes over, whose words look like pulse answers.
        static const QByteArray message = [] {
            // Word 0 is 1999, the number of words after it, and word 1 is code 60; words 2 to 1999
            // are 999 pairs of 1 and msgPulse, 4000 bytes in all.
            std::vector<int16_t> words(FLOOD_MESSAGE_WORDS, 0);
            words[0] = FLOOD_MESSAGE_WORDS - 1;
            words[1] = 60;
            for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
                words[i] = 1;
                words[i + 1] = msgPulse;
            }
            QByteArray bytes(2 * FLOOD_MESSAGE_WORDS, Qt::Uninitialized);
            ConvertShortToByteBuffer(words.data(), FLOOD_MESSAGE_WORDS, bytes.data(),
                                     int(bytes.size()));
            return bytes;
        }();
        // Writes until 256 KiB wait unsent or the socket is no longer connected, which bounds the
        // memory the flood takes.
        while (s.state() == QAbstractSocket::ConnectedState && s.bytesToWrite() < FLOOD_BACKLOG)
            s.write(message);
    }
    static constexpr int FLOOD_MESSAGE_WORDS = 2000;
    static constexpr qint64 FLOOD_BACKLOG = 256 * 1024;

    QTcpServer server;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> inbox;
};

// A core server that refuses the console: it accepts each connection and closes it, at once
// or once the hello has come. Its own thread waits in accept, so the times it notes are the
// link's, whatever the test thread is doing.
class RefusingServer {
public:
    explicit RefusingServer(bool readsHello)
        : readsHello(readsHello) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(listener, 64) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        listeningPort = ntohs(address.sin_port);
        // Started only after listening works, which is why the destructor checks joinable.
        acceptor = std::thread([this] { acceptAll(); });
    }
    ~RefusingServer() {
        ::shutdown(listener, SHUT_RDWR); // ends the waiting accept
        if (acceptor.joinable())
            acceptor.join();
        ::close(listener);
    }
    RefusingServer(const RefusingServer &) = delete;
    RefusingServer &operator=(const RefusingServer &) = delete;

    quint16 port() const { return listeningPort; }
    // Copies the times under the lock, since the acceptor thread appends to them.
    std::vector<std::chrono::steady_clock::time_point> accepted() const {
        const std::lock_guard lock(mutex);
        return acceptTimes;
    }

private:
    void acceptAll() {
        for (;;) {
            // accept4 fails once the destructor shuts the listener down, and that ends the loop.
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            {
                const std::lock_guard lock(mutex);
                // The time is noted before the hello is read, so it marks when the link connected.
                acceptTimes.push_back(std::chrono::steady_clock::now());
            }
            char hello[4];
            // MSG_WAITALL keeps the connection open until four bytes have arrived or the peer has
            // closed.
            if (readsHello)
                ::recv(connection, hello, sizeof hello, MSG_WAITALL);
            ::close(connection);
        }
    }

    const bool readsHello;
    int listener = -1;
    quint16 listeningPort = 0;
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> acceptTimes;
};

class TcpThreadTest : public ::testing::Test {
protected:
    // Globals and rings outlive a test, so each test starts from the idle flags, an empty inbound
    // ring with no pending notice, and an empty outbound queue.
    void SetUp() override {
        srv_reconnect = -1;
        srv_link_shown = -1;
        srv_rings_reset = -1;
        srv_log_requested = -1;
        srv_pulse_answered = -1;
        to_srv_130 = 0;
        while (!inboundRing().takeInboundChunk().bytes().isEmpty()) {
        }
        inboundRing().takeNotice();
        while (!outboundRing().waitingMessage().isEmpty())
            outboundRing().freeMessage();
        ASSERT_TRUE(server.listen());
        setServer("127.0.0.1", server.port());
        // Short waits keep the link loop turning quickly; the one-hour pulse period keeps pulses
        // out of any test that does not lower it.
        intervals.connectWaitMs = 2000;
        intervals.connectPacingMs = 20;
        intervals.readWaitMs = 10;
        intervals.writeWaitMs = 2000;
        intervals.pulseMs = 3600 * 1000;
    }

    // The link thread ends before the fixture's members are destroyed.
    void TearDown() override { link.reset(); }

    static void setServer(const QString &address, int port) {
        // The link thread reads the address under the same lock.
        const QMutexLocker locker(&srvAddressLock);
        ip_srv_text = address;
        port_srv = port;
    }

    void startLink() {
        link = std::make_unique<TcpThread>(nullptr, intervals);
        // The receiver is context, which lives on the test thread, so emissions from the link
        // thread are delivered here while waitUntil processes events.
        QObject::connect(link.get(), &TcpThread::sig_InfoMsgExec, &context,
                         [this] { ++announcements; });
        QObject::connect(link.get(), &TcpThread::sig_SrvMsgObrabot, &context, [this] {
            ++chunkSignals;
            if (consuming) {
                // Chunks published after the first drain but before the notice is taken are picked
                // up by the second drain.
                takeAll();
                inboundRing().takeNotice();
                takeAll();
            }
        });
        link->start();
    }

    // A server that floods every connection and answers pulses from connection answerFrom on;
    // the window thread takes the chunks at each signal when consumeAtSignal is set.
    void startFloodingLink(int pulseMs, int answerFrom, bool consumeAtSignal) {
        intervals.pulseMs = pulseMs;
        server.answerPulsesFrom = answerFrom;
        server.flooding = true;
        consuming = consumeAtSignal;
        // A flood is too large to keep, so only counts and sizes are recorded.
        keepBytes = false;
        startLink();
    }

    // The GUI thread's consumer: one chunk per call; at a signal it takes every chunk waiting.
    bool takeOne() {
        const InboundChunk chunk = inboundRing().takeInboundChunk();
        // A chunk that drops a partial message voids what was kept from the earlier connection.
        if (chunk.dropPartial()) {
            ++partialDrops;
            consumed.clear();
        }
        if (chunk.bytes().isEmpty())
            return false;
        largestChunk = std::max(largestChunk, int(chunk.bytes().size()));
        ++chunksTaken;
        if (keepBytes)
            consumed += chunk.bytes().toByteArray();
        return true;
    }

    void takeAll() {
        while (takeOne()) {
        }
    }

    // Queues a message and waits until connection `i` has received it: every message queued
    // before it was sent by then.
    void sendMarkerThrough(int i) {
        // A log request with fixed dates, recognisable at the end of the inbox.
        const QByteArray marker = buildLogRequest(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)),
                                                  QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10)));
        ASSERT_TRUE(queueToSrv(marker.constData(), int(marker.size())));
        ASSERT_TRUE(waitUntil([&] { return server.received(i).endsWith(marker); }));
    }

    // Counts logged lines by their text; several tests compare these counts before and after.
    DebugLog log;
    LinkServer server;
    LinkIntervals intervals;
    QObject context;
    std::unique_ptr<TcpThread> link;
    int announcements = 0;
    int chunkSignals = 0;
    bool consuming = true;
    bool keepBytes = true;
    int partialDrops = 0;
    int chunksTaken = 0;
    int largestChunk = 0;
    QByteArray consumed;
};

TEST_F(TcpThreadTest, HelloComesFirstThenQueuedMessagesOnceEachInOrder) {
    // These messages are queued before the link starts, so they must follow the hello in queue
    // order.
    QByteArray expected = buildHello();
    for (int i = 0; i < 5; ++i) {
        // Each message differs in its value i, so a reordering or a duplicate changes the bytes.
        const QByteArray message = buildSetRegister(WireAddress{127, 0, 0, 9}, 3, int16_t(i), 7);
        ASSERT_TRUE(queueToSrv(message.constData(), int(message.size())));
        expected += message;
    }
    startLink();
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(0, int(expected.size())); }));
    sendMarkerThrough(0);

    EXPECT_TRUE(server.received(0).startsWith(expected));
    // The inbox holds exactly the hello, the five messages and one marker, so nothing was sent
    // twice; the log request's size does not depend on its dates.
    EXPECT_EQ(server.received(0).size(), expected.size() + buildLogRequest({}, {}).size());
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(srv_reconnect, -1);
    EXPECT_EQ(srv_log_requested, -1);
    EXPECT_EQ(announcements, 0) << "a first connect that works announces nothing";
}

TEST_F(TcpThreadTest, ThirdUnansweredPulseDropsTheLinkAndANewOneStartsWithHello) {
    intervals.pulseMs = 50;
    server.answerPulsesFrom = 1;
    startLink();
    // Connection 1 exists only after connection 0 was given up for its unanswered pulses.
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(1, 4 * 4); }));
    ASSERT_TRUE(
        waitUntil([&] { return server.socket(0).state() == QAbstractSocket::UnconnectedState; }));
    // Two announcements, down then up, with srv_link_shown back at -1 once the link is up again.
    ASSERT_TRUE(waitUntil([&] { return announcements == 2 && srv_link_shown == -1; }));
    const int answeredPulses = int(server.received(1).count(buildPulse()));
    // Five more answered pulses show that the second connection is kept.
    ASSERT_TRUE(
        waitUntil([&] { return server.received(1).count(buildPulse()) >= answeredPulses + 5; }));

    const QByteArray pulse = buildPulse();
    // Exactly the hello and three pulses: nothing more goes out on a connection dropped at its
    // third unanswered pulse.
    EXPECT_EQ(server.received(0), buildHello() + pulse + pulse + pulse);
    EXPECT_TRUE(server.received(1).startsWith(buildHello()));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(announcements, 2) << "link down once, link up once";
    EXPECT_EQ(log.count("Server cabel don't connecting..."), 1);
    EXPECT_EQ(srv_rings_reset, 1);
}

// The window thread takes nothing for a while, then everything: the answers wait behind the
// whole read-ahead and the sockets' buffers, and the link thread counts them as they arrive.
TEST_F(TcpThreadTest, FloodingServerThatAnswersEveryPulseIsNeverLost) {
    constexpr int ANSWERED_PULSES = 20;
    // Long enough for an answer to come through the sockets' buffers on a loaded machine.
    startFloodingLink(250, 0, false);
    // With pulses every 250 ms answered on every connection and no consumer yet, the ring fills to
    // the whole read-ahead.
    ASSERT_TRUE(waitUntil([&] { return inboundRing().waitingBytes() >= READ_AHEAD_BYTES; }));
    // Pulses sent so far are the baseline; only those after the ring is drained must keep being
    // answered.
    const int pulsesAtFullRing = int(server.received(0).count(buildPulse()));
    consuming = true;
    takeAll();
    inboundRing().takeNotice();
    takeAll();
    ASSERT_TRUE(waitUntil([&] {
        return server.received(0).count(buildPulse()) >= pulsesAtFullRing + ANSWERED_PULSES;
    }));

    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(log.count("Server cabel don't connecting..."), 0);
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(srv_pulse_answered, 1);
    // The unanswered count stays at 2 or below, so the third unanswered pulse that drops the link
    // is never reached.
    EXPECT_LE(to_srv_130, 2);
}

TEST_F(TcpThreadTest, FloodingServerThatStopsAnsweringIsLostAtTheThirdPulse) {
    // 50 ms pulses answered only from connection 1 on, so connection 0 is dropped and connection 1
    // takes over.
    startFloodingLink(50, 1, true);
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(1, 4) && announcements >= 1; }));

    const QByteArray pulse = buildPulse();
    EXPECT_EQ(server.received(0), buildHello() + pulse + pulse + pulse);
    EXPECT_EQ(log.count("Server cabel don't connecting..."), 1);
}

// The window thread lags behind a flood: it takes a chunk only while more than LAGGING_BYTES
// wait (nearly the whole read-ahead), so the link thread reads no faster than the window takes,
// and every pulse (the test makes them due) goes out while the ring is that full. A server that
// never answers is lost all the same at its third unanswered pulse; when it comes back answering,
// the link shows up at its first answer, long before the window catches up, and stays up.
TEST_F(TcpThreadTest, FloodingServerIsJudgedByItsAnswersWhileTheWindowLagsBehind) {
    // Two chunks short of a full read-ahead, so the window takes a chunk only while the ring is
    // nearly full.
    constexpr int LAGGING_BYTES = READ_AHEAD_BYTES - 2 * RX_CHUNK_BYTES;
    const QByteArray pulse = buildPulse();
    // Written on the link thread by the direct connection below and read here, hence atomic; it
    // stays -1 until the link is announced up.
    std::atomic<int> waitingAtLinkUp = -1;
    // No pulse falls due on its own; the test sends each one through slot_SendPulseToSrv.
    startFloodingLink(3600 * 1000, 1, false);
    QObject::connect(
        link.get(), &TcpThread::sig_InfoMsgExec, link.get(),
        [&] {
            // srv_link_shown at -1 while announcing means the link came up, so the ring's fill at
            // that moment is kept.
            if (srv_link_shown == -1)
                waitingAtLinkUp = inboundRing().waitingBytes();
        },
        Qt::DirectConnection);
    const auto lagBehindUntil = [&](const std::function<bool()> &done) {
        return waitUntil([&] {
            // Takes at most one chunk per poll, and only above LAGGING_BYTES, which keeps the ring
            // about that full.
            if (inboundRing().waitingBytes() > LAGGING_BYTES)
                takeOne();
            return done();
        });
    };
    ASSERT_TRUE(waitUntil([&] { return inboundRing().waitingBytes() > LAGGING_BYTES; }));

    // Three pulses go to connection 0, which never answers, and each is awaited before the next is
    // sent.
    for (int i = 1; i <= 3; ++i) {
        link->slot_SendPulseToSrv();
        ASSERT_TRUE(lagBehindUntil([&] { return server.received(0).count(pulse) >= i; }));
    }
    ASSERT_TRUE(lagBehindUntil([&] { return server.receivedAtLeast(1, 4); }));
    EXPECT_EQ(server.received(0), buildHello() + pulse + pulse + pulse);
    EXPECT_EQ(log.count("Server cabel don't connecting..."), 1);
    EXPECT_EQ(srv_link_shown, 1);

    // Two chunks of the new connection taken: the second only once it lagged as far again.
    const int takenBefore = chunksTaken;
    ASSERT_TRUE(lagBehindUntil([&] { return chunksTaken >= takenBefore + 2; }));
    link->slot_SendPulseToSrv();
    ASSERT_TRUE(lagBehindUntil([&] { return waitingAtLinkUp != -1; }));
    EXPECT_GE(waitingAtLinkUp, LAGGING_BYTES) << "shown up without waiting for the window";
    for (int i = 0; i < 5; ++i) {
        link->slot_SendPulseToSrv();
        // The pulse sent before the loop is the first on connection 1, so after i + 1 more the
        // count is i + 2.
        ASSERT_TRUE(lagBehindUntil([&] { return server.received(1).count(pulse) >= i + 2; }));
        // Each answer brings the unanswered count back to 0 before the next pulse.
        ASSERT_TRUE(lagBehindUntil([&] { return to_srv_130 == 0; }));
    }
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(log.count("Server cabel don't connecting..."), 1);
    EXPECT_EQ(srv_link_shown, -1);
    // Delivers the queued announcements to the counter on this thread.
    QCoreApplication::processEvents();
    EXPECT_EQ(announcements, 2) << "link down once, link up once";
}

TEST_F(TcpThreadTest, UnreachableServerIsAnnouncedDownOnceAndUpOnceItAnswersAPulse) {
    intervals.pulseMs = 50;
    server.answerPulsesFrom = 0;
    // The port is kept so the server can listen on it again later; while closed, it refuses the
    // link.
    const quint16 port = server.port();
    server.close();
    startLink();
    // Three logged connect failures show that the link keeps retrying.
    ASSERT_TRUE(waitUntil([&] { return log.count("socket don't connecting") >= 3; }));
    ASSERT_TRUE(waitUntil([&] { return announcements >= 1; }));
    // srv_link_shown at 1 means the link-down notice is shown while the server is unreachable.
    EXPECT_EQ(srv_link_shown, 1);

    ASSERT_TRUE(server.listen(port));
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(0, 4); }));
    EXPECT_TRUE(server.received(0).startsWith(buildHello()));
    ASSERT_TRUE(waitUntil([&] { return srv_link_shown == -1; }));
    EXPECT_EQ(srv_pulse_answered, 1) << "shown up only after a pulse answer";
    sendMarkerThrough(0);
    EXPECT_EQ(announcements, 2);
}

TEST_F(TcpThreadTest, OnlyDottedDecimalAddressesAreConnected) {
    struct Case {
        const char *address;
        bool connects;
    };
    // Leading zeros are accepted; a host name, empty text and an address of three parts are not.
    const Case cases[] = {
        {"127.000.000.001", true}, {"localhost", false}, {"", false}, {"127.0.0", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const int connectionsBefore = server.connections();
        const int failuresBefore = log.count("socket don't connecting");
        setServer(QString::fromLatin1(c.address), server.port());
        startLink();
        if (c.connects) {
            EXPECT_TRUE(waitUntil([&] { return server.receivedAtLeast(connectionsBefore, 4); }));
        } else {
            // Two new failures for this address show that the link tried and gave up at least
            // twice.
            EXPECT_TRUE(waitUntil(
                [&] { return log.count("socket don't connecting") >= failuresBefore + 2; }));
            // Lets any connection the server received reach accept before the count is taken.
            QCoreApplication::processEvents();
            EXPECT_EQ(server.connections(), connectionsBefore);
        }
        // Each case needs a new link that reads the new address.
        link.reset();
    }
}

TEST_F(TcpThreadTest, BurstArrivesWholeInOrderInChunksOfAtMost50000Bytes) {
    startLink();
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(0, 4); }));
    // At 50000 bytes a chunk, 120000 bytes take at least three chunks.
    const QByteArray burst = pattern(120000);
    server.socket(0).write(burst);
    ASSERT_TRUE(waitUntil([&] { return consumed.size() >= burst.size(); }));

    EXPECT_EQ(consumed, burst);
    EXPECT_LE(largestChunk, RX_CHUNK_BYTES);
    EXPECT_GE(chunksTaken, 3);
    EXPECT_EQ(partialDrops, 0);
}

TEST_F(TcpThreadTest, ReconnectDiscardsWhatTheOldConnectionLeftBuffered) {
    startLink();
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(0, 4); }));
    server.socket(0).write("partial-");
    ASSERT_TRUE(waitUntil([&] { return consumed == "partial-"; }));

    // From here on, chunks wait in the ring, so the reconnect finds "untaken" not yet consumed.
    consuming = false;
    server.socket(0).write("untaken");
    ASSERT_TRUE(waitUntil([&] { return inboundRing().waitingChunks() == 1; }));
    srv_reconnect = 1; // as the settings dialog does for a new server address
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(1, 4); }));
    server.socket(1).write("fresh");
    ASSERT_TRUE(waitUntil([&] { return inboundRing().waitingChunks() == 2; }));

    takeAll();
    // Taking the chunks drops the partial data once, clearing "partial-", and "untaken" is never
    // delivered, which leaves only "fresh".
    EXPECT_EQ(partialDrops, 1);
    EXPECT_EQ(consumed, "fresh");
    EXPECT_EQ(srv_rings_reset, 1);
    EXPECT_EQ(inboundRing().waitingChunks(), 0);
}

TEST_F(TcpThreadTest, ConnectionClosedByTheServerIsReplacedAndItsPartialDataDropped) {
    startLink();
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(0, 4); }));
    server.socket(0).write("partial-");
    ASSERT_TRUE(waitUntil([&] { return consumed == "partial-"; }));
    // Two unanswered pulses on a connection that has worked: the reconnect must clear the count
    // and needs no announcement.
    to_srv_130 = 2;
    srv_pulse_answered = 1; // the connection has worked
    server.socket(0).close();

    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(1, 4); }));
    // Nothing meant for the old connection is sent again; the new one gets only the hello.
    EXPECT_EQ(server.received(1), buildHello());
    server.socket(1).write("fresh");
    ASSERT_TRUE(waitUntil([&] { return consumed == "fresh"; }));
    EXPECT_EQ(partialDrops, 1);
    EXPECT_EQ(to_srv_130, 0);
    EXPECT_EQ(announcements, 0) << "the reconnect succeeded at once";
}

TEST_F(TcpThreadTest, ServerThatAcceptsAndClosesIsReconnectedPacedAndShownAsLost) {
    using namespace std::chrono;
    constexpr int CONNECTIONS = 5;
    // 200 ms pacing makes the gaps between accepts large enough to measure against SLACK.
    intervals.connectPacingMs = 200;
    // Each reconnect comes a whole pacing after the previous one; this much of it may be lost
    // to the scheduling of the two threads that note the times.
    constexpr milliseconds SLACK{60};
    // Closing at once and closing after the hello are two cases of a link that never gets a pulse
    // answer.
    for (const bool readsHello : {false, true}) {
        SCOPED_TRACE(readsHello ? "closes once the hello came" : "closes at once");
        srv_link_shown = -1;
        announcements = 0;
        const int closedBefore = log.count("before its first pulse answer");
        // A new server for each case, so its list of accept times starts empty.
        RefusingServer refusing(readsHello);
        ASSERT_NE(refusing.port(), 0);
        setServer("127.0.0.1", refusing.port());
        startLink();
        ASSERT_TRUE(waitUntil([&] { return int(refusing.accepted().size()) >= CONNECTIONS; }));
        const auto times = refusing.accepted();
        // At most 100 gaps are checked, and each must come close to a whole pacing.
        for (std::size_t i = 1; i < std::min<std::size_t>(times.size(), 100); ++i)
            EXPECT_GE(times[i] - times[i - 1], milliseconds(intervals.connectPacingMs) - SLACK)
                << "reconnect " << i;
        // Waits up to 5 s for the link to be announced lost.
        ASSERT_TRUE(waitUntil([&] { return announcements >= 1; }, 5000));
        link.reset();

        EXPECT_EQ(srv_link_shown, 1) << "the notice shows";
        EXPECT_EQ(announcements, 1) << "link down once, never up in between";
        // One fewer than the accepts awaited, since the latest connection may not have been closed
        // yet when the link stops.
        EXPECT_GE(log.count("before its first pulse answer") - closedBefore, CONNECTIONS - 1);
    }
}

TEST_F(TcpThreadTest, FullReadAheadStopsReadingUntilChunksAreFreedAndLosesNothing) {
    consuming = false;
    startLink();
    ASSERT_TRUE(waitUntil([&] { return server.receivedAtLeast(0, 4); }));
    // Six million bytes beyond the read-ahead, so the server still has data queued while the ring
    // is full.
    const QByteArray stream = pattern(READ_AHEAD_BYTES + 6 * 1000 * 1000);
    server.socket(0).write(stream);
    ASSERT_TRUE(waitUntil([&] { return inboundRing().waitingBytes() >= READ_AHEAD_BYTES; }));
    // The link keeps running but takes no more data while the read-ahead waits.
    const int waiting = inboundRing().waitingBytes();
    // The marker still reaches the server, so the link thread runs and writes while it reads
    // nothing.
    sendMarkerThrough(0);
    EXPECT_EQ(inboundRing().waitingBytes(), waiting);
    EXPECT_EQ(chunkSignals, 1) << "a consumer that lags holds one signal, not one per chunk";

    // Each poll drains the ring, which lets the link read on until the whole stream is taken; 120
    // s allows for the 6 MB beyond the read-ahead.
    ASSERT_TRUE(waitUntil(
        [&] {
            takeAll();
            return consumed.size() >= stream.size();
        },
        120000));
    EXPECT_TRUE(consumed == stream);
    EXPECT_EQ(partialDrops, 0);
}

TEST(LinkIntervals, DefaultsAreTheLinksRealTimings) {
    const LinkIntervals defaults;
    const struct {
        const char *name;
        int actual;
        int expected;
    } cases[] = {
        {"pulse period", defaults.pulseMs, 2500},
        {"connect wait", defaults.connectWaitMs, 1000},
        {"connect pacing", defaults.connectPacingMs, 1000},
        {"read wait", defaults.readWaitMs, 200},
        {"write wait", defaults.writeWaitMs, 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

} // namespace

int main(int argc, char **argv) {
    // The Qt sockets, timers and event processing that the tests use need the application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
