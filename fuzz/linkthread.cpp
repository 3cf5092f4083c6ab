// Feeds server bytes through a real loopback connection into the console's real link thread,
// playing the server on one end and the window thread (taking chunks from the inbound ring,
// queueing messages for the server, marking pulses due) on the other. What the ring delivers
// of a connection is always a prefix of what the server sent on it, whole and in order; on a
// connection that stays up everything arrives. What the server reads is the hello first, then
// pulses and the queued messages, whole and in their order (a connection that goes away may
// lose some).
//
// Input, read as a sequence of commands; each starts with a control byte c, by c % 6:
//   0  server bytes: a length byte (two with c & 0x40), then that many bytes as they stand
//   1  a pulse answer from the server
//   2  a pulse due (the window thread's timer)
//   3  a message queued for the server: a word-count byte n, then n words
//   4  the server ends the connection: a reset (c & 0x10), its sending side closed
//      (c & 0x20), or a close; the link thread connects again (at most a few times an input,
//      which keeps inputs quick: each new connection takes a turn of both threads)
//   5  the window thread waits until what the server sent and the queued messages arrived
// Every input starts on a new connection and ends with a wait and a reset.
#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/link/srvmessage.h"
#include "console/link/tcpthread.h"
#include "fuzz/serverinput.h"
#include "tools/fakecore/servermessages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <thread>

namespace {

// Generous: the machine may be busy, and only a link that lost or held back bytes waits this long.
constexpr int WAIT_MS = 10000;
constexpr int MAX_CONNECTIONS_ENDED = 8;

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

class ServerEnd {
public:
    ServerEnd() {
        require(server.listen(QHostAddress::LocalHost, 0));
        {
            const QMutexLocker locker(&srvAddressLock);
            ip_srv_text = QStringLiteral("127.0.0.1");
            port_srv = server.serverPort();
        }
        srv_reconnect = 1;
        LinkIntervals intervals;
        intervals.connectPacingMs = 0;
        intervals.readWaitMs = 1;
        intervals.pulseMs = 24 * 3600 * 1000; // pulses are marked due by the input
        link = std::make_unique<TcpThread>(nullptr, intervals);
        link->start();
    }

    // Takes the link thread's newest connection and its hello.
    void acceptConnection() {
        QDeadlineTimer deadline(WAIT_MS);
        while (!server.hasPendingConnections())
            require(server.waitForNewConnection(int(deadline.remainingTime())));
        while (server.hasPendingConnections()) {
            delete peer;
            peer = server.nextPendingConnection();
        }
        sent.clear();
        received.clear();
        fromConsole.clear();
        helloSeen = false;
        late = queued.size();
        while (!helloSeen && peer->state() == QAbstractSocket::ConnectedState) {
            require(!deadline.hasExpired());
            peer->waitForReadyRead(20);
            readConsole();
        }
    }

    void send(const QByteArray &bytes) {
        if (peer->state() != QAbstractSocket::ConnectedState)
            return;
        peer->write(bytes);
        peer->waitForBytesWritten(WAIT_MS);
        sent += bytes;
    }

    void queue(const QByteArray &message) {
        if (queueToSrv(message.constData(), int(message.size())))
            queued.push_back(message);
    }

    // Ends the connection as the control byte says; the link thread's next one is taken.
    void endConnection(uint8_t c) {
        if (c & 0x10) {
            const linger abortive{1, 0};
            ::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                         sizeof abortive);
            peer->abort();
        } else if (c & 0x20) {
            ::shutdown(int(peer->socketDescriptor()), SHUT_WR);
        } else {
            peer->disconnectFromHost();
        }
        takeChunks();
        acceptConnection();
    }

    // Waits until what the server sent is in the ring and the queued messages reached the
    // server, unless the link thread connects anew meanwhile.
    void settle() {
        QDeadlineTimer deadline(WAIT_MS);
        for (;;) {
            takeChunks();
            readConsole();
            if (received.size() == sent.size() && queuedArrived())
                return;
            if (server.hasPendingConnections() || server.waitForNewConnection(0) ||
                peer->state() != QAbstractSocket::ConnectedState) {
                acceptConnection();
                return;
            }
            require(!deadline.hasExpired());
            // Waiting for the console's messages, the server's socket wakes this thread;
            // waiting for the ring, a short sleep does.
            if (!queuedArrived())
                peer->waitForReadyRead(1);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    void markPulseDue() { link->slot_SendPulseToSrv(); }

private:
    // The window thread's part: every chunk of the current connection in turn.
    void takeChunks() {
        for (;;) {
            InboundChunk chunk = inboundRing().takeInboundChunk();
            if (chunk.dropPartial())
                received.clear();
            if (chunk.bytes().isEmpty()) {
                inboundRing().takeNotice();
                chunk = inboundRing().takeInboundChunk();
                if (chunk.dropPartial())
                    received.clear();
                if (chunk.bytes().isEmpty())
                    return;
            }
            require(chunk.bytes().size() <= RX_CHUNK_BYTES);
            received += chunk.bytes();
            require(sent.startsWith(received));
        }
    }

    // What the console wrote: the hello first, then pulses and queued messages, whole.
    void readConsole() {
        if (peer->state() == QAbstractSocket::ConnectedState)
            fromConsole += peer->readAll();
        while (fromConsole.size() >= 2) {
            const int count = int16_t((uchar(fromConsole[0]) << 8) | uchar(fromConsole[1]));
            require(count >= 1 && 2 * (count + 1) <= NUM_MSG_TO_SRV_BYTES);
            if (fromConsole.size() < 2 * (count + 1))
                return;
            const QByteArray message = fromConsole.first(2 * (count + 1));
            fromConsole.remove(0, message.size());
            if (!helloSeen) {
                require(message == buildHello());
                helloSeen = true;
            } else {
                require(takeQueued(message));
            }
        }
    }

    // Follows the message through those queued: only messages queued before this connection
    // may have been lost on the way (and go unseen), never one queued on it. Equal messages
    // make more than one reading possible; each is followed until one fails.
    bool takeQueued(const QByteArray &message) {
        std::set<std::size_t> next;
        for (const std::size_t from : at) {
            for (std::size_t i = from; i < queued.size(); ++i) {
                if (queued[i] == message)
                    next.insert(i + 1);
                if (i >= late)
                    break;
            }
        }
        if (message == buildPulse())
            next.insert(at.begin(), at.end());
        if (next.empty())
            return false;
        // What every reading has passed is dropped.
        const std::size_t passed = *next.begin();
        queued.erase(queued.begin(), queued.begin() + std::ptrdiff_t(passed));
        late = late > passed ? late - passed : 0;
        at.clear();
        for (const std::size_t p : next)
            at.insert(p - passed);
        return true;
    }

    // Every message queued on this connection has reached the server.
    bool queuedArrived() const { return queued.size() <= late || at.count(queued.size()) > 0; }

    QTcpServer server;
    QTcpSocket *peer = nullptr;
    std::unique_ptr<TcpThread> link;
    QByteArray sent;        // by the server on the current connection
    QByteArray received;    // from the ring, of the current connection
    QByteArray fromConsole; // read by the server, not yet a whole message
    bool helloSeen = false;
    std::deque<QByteArray> queued; // not yet seen by the server, oldest first
    std::size_t late = 0;          // how many of them were queued before this connection
    std::set<std::size_t> at{0};   // where the server's reading may stand in them
};

ServerEnd *serverEnd = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    static int argc = 1;
    static char name[] = "fuzz_linkthread";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    (void)inboundRing();
    (void)outboundRing();
    static ServerEnd end;
    serverEnd = &end;
    serverEnd->acceptConnection();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ServerEnd &end = *serverEnd;
    FuzzInput in{data, size};
    int connectionsEnded = 0;
    while (!in.done()) {
        const uint8_t c = in.byte();
        switch (c % 6) {
        case 0:
            end.send(in.rawChunk(c));
            break;
        case 1:
            end.send(encodePulseAnswer());
            break;
        case 2:
            end.markPulseDue();
            break;
        case 3:
            end.queue(in.framedMessage(c));
            break;
        case 4:
            if (++connectionsEnded <= MAX_CONNECTIONS_ENDED)
                end.endConnection(c);
            break;
        default:
            end.settle();
            break;
        }
    }
    end.settle();
    end.endConnection(0x10);
    return 0;
}
