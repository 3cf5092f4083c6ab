// Sends datagrams over loopback to the real UDP listener and hands what it reads to the rack
// announcement rules, as netsetup's "Find" does. Every datagram that fits the listener's
// buffer arrives whole, in order, from 127.0.0.1; a larger one is dropped; a turn of the event
// loop hands over at most the listener's batch. The handler may switch the listener off and
// on again, as a closing form does, and it hears again.
//
// Input, read as a sequence of datagrams; each starts with a control byte c and a 16-bit
// length (at most a quarter more than the listener's buffer), then that many bytes:
//   c & 0x01  the handler switches the listener off and on after this datagram
//   c & 0x02  the datagram is sent a hundred times (short ones only), a flood
#include "platform/udplistener.h"
#include "setup/addresslist.h"
#include "setup/rackannounce.h"
#include "setup/textrules.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace {

constexpr int WAIT_MS = 10000;
constexpr int FLOOD_COUNT = 100;
constexpr qsizetype FLOOD_MAX_BYTES = 512;
// Sent before the listener must read: well inside the socket's receive buffer.
constexpr qsizetype BATCH_BYTES = 64 * 1024;
constexpr int BATCH_DATAGRAMS = 2 * UdpListener::kDatagramsPerTurn;

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

struct Loopback {
    Loopback() {
        require(listener.SetActive(true));
        listener.OnUDPRead = [this](const QByteArray &datagram, const QHostAddress &sender) {
            require(sender == QHostAddress(QHostAddress::LocalHost));
            received.append(datagram);
            ++readThisTurn;
            // As netsetup takes an announcement: the sender's address into the rack list.
            if (IsRackAnnouncement(datagram)) {
                QString address = sender.toString();
                require(NormalizeIpText(address));
                AddUniqueIp(racks, address);
            }
            if (restartAfter > 0 && received.size() == restartAfter) {
                require(listener.SetActive(false) && listener.SetActive(true));
                restartAfter = 0;
            }
        };
        sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        require(sender >= 0);
    }
    ~Loopback() { ::close(sender); }

    void send(const QByteArray &datagram) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(listener.LocalPort());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        require(::sendto(sender, datagram.constData(), std::size_t(datagram.size()), 0,
                         reinterpret_cast<const sockaddr *>(&to), sizeof to) == datagram.size());
        if (datagram.size() <= UdpListener::kBufferSize)
            expected.append(datagram);
        pendingBytes += datagram.size();
        if (++pendingDatagrams >= BATCH_DATAGRAMS || pendingBytes >= BATCH_BYTES)
            deliver();
    }

    // Runs the event loop until every datagram sent has been handed over.
    void deliver() {
        QDeadlineTimer deadline(WAIT_MS);
        while (received.size() < expected.size()) {
            require(!deadline.hasExpired());
            // One turn of the event loop.
            readThisTurn = 0;
            QCoreApplication::processEvents();
            require(readThisTurn <= UdpListener::kDatagramsPerTurn);
            if (readThisTurn == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        require(received == expected);
        pendingBytes = 0;
        pendingDatagrams = 0;
    }

    // The handler switches the listener off and on when it has the last datagram sent.
    void restartAfterLast() {
        restartAfter = int(expected.size());
        if (received.size() >= restartAfter) {
            require(listener.SetActive(false) && listener.SetActive(true));
            restartAfter = 0;
        }
        deliver();
    }

    void clear() {
        // Whatever was dropped as too large is gone by now: one more that fits comes after it.
        send(QByteArray("end", 3));
        deliver();
        require(restartAfter == 0);
        expected.clear();
        received.clear();
        racks.clear();
    }

    UdpListener listener{0};
    int sender = -1;
    QList<QByteArray> expected;
    QList<QByteArray> received;
    QStringList racks;
    qsizetype pendingBytes = 0;
    int pendingDatagrams = 0;
    int readThisTurn = 0;
    int restartAfter = 0;
};

Loopback *loopback = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    static int argc = 1;
    static char name[] = "fuzz_udplistener";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Loopback end;
    loopback = &end;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Loopback &end = *loopback;
    std::size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t c = data[at];
        const std::size_t wanted =
            (std::size_t(data[at + 1]) << 8 | data[at + 2]) % (UdpListener::kBufferSize * 5 / 4);
        at += 3;
        const std::size_t length = std::min(wanted, size - at);
        const QByteArray datagram(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
        const int copies = (c & 0x02) && datagram.size() <= FLOOD_MAX_BYTES ? FLOOD_COUNT : 1;
        for (int i = 0; i < copies; ++i)
            end.send(datagram);
        if (c & 0x01)
            end.restartAfterLast();
    }
    end.clear();
    return 0;
}
