#include "console/link/tcpthread.h"

#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/link/serveraddress.h"
#include "console/link/srvmessage.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// Longest single sleep of the link thread, so a stop request is seen promptly.
constexpr int PAUSE_STEP_MS = 20;
// The wait for room in the inbound ring: the GUI thread frees a chunk within its turn.
constexpr int RING_ROOM_WAIT_MS = 2;
// The socket's receive buffer in the kernel.
constexpr int SOCKET_RECEIVE_BYTES = 1 << 20;
// Input that may lie ahead of a pulse's answer when the pulse is written: what this socket and
// the kernel hold (Linux reserves twice the buffer size asked for), what the server's kernel
// holds for it and what a busy server queues before it answers. An answer not read within this
// much input after its pulse never came.
constexpr qint64 ANSWER_HORIZON_BYTES = qint64(RING_ENTRIES / 4) * RX_CHUNK_BYTES;
static_assert(ANSWER_HORIZON_BYTES > 2 * SOCKET_RECEIVE_BYTES + 4 * (1 << 20) + RX_CHUNK_BYTES);

} // namespace

TcpThread::TcpThread(QObject *parent, const LinkIntervals &intervals)
    : QThread(parent)
    , intervals(intervals)
    , pulseTimer(std::make_unique<QTimer>()) {
    pulseTimer->setInterval(intervals.pulseMs);
    connect(pulseTimer.get(), &QTimer::timeout, this, &TcpThread::slot_SendPulseToSrv);
    pulseTimer->start();
    qDebug() << "thread id:" << QThread::currentThreadId();
    qDebug() << "timer thread id:" << pulseTimer->thread();
}

TcpThread::~TcpThread() {
    requestInterruption();
    wait();
}

void TcpThread::slot_SendPulseToSrv() {
    qDebug() << "from TcpThread::slot_SendPulseToSrv(): socket thread id:" << socketThreadId.load();
    if (socketConnected.load() && srv_reconnect.load() == -1)
        pulseDue.store(true);
}

void TcpThread::run() {
    qDebug() << "in TcpThread::run()";
    qDebug() << "thread run!!!!";
    qDebug() << "thread id:" << QThread::currentThreadId();
    QTcpSocket socket;
    // Qt never buffers more than one chunk, so a full inbound ring stops reading the socket.
    socket.setReadBufferSize(RX_CHUNK_BYTES);
    socketThreadId.store(QThread::currentThreadId());
    qDebug() << "socket thread id:" << socketThreadId.load();

    while (!isInterruptionRequested()) {
        bool connectNow = true;
        if (socket.state() == QAbstractSocket::ConnectedState) {
            if (srv_reconnect.load() == 1) {
                emptyInboundRing();
            } else {
                connectNow = false;
                // A link shown as lost is shown up again once the server answers a pulse on
                // it, so a server that accepts and then drops the console never hides the
                // notice. However busy the link, the next answer may come after the next pulse.
                if (srv_link_shown.load() != -1 && srv_pulse_answered.load() == 1)
                    announceLink(-1);
            }
        } else if (srv_reconnect.load() == 1 || hadConnection) {
            // A connection that the server closed is replaced like a lost one.
            if (hadConnection)
                connectionClosed();
            emptyInboundRing();
        }
        if (connectNow)
            connectToServer(socket);
        checkPulses();
        if (socket.state() == QAbstractSocket::ConnectedState) {
            writeDuePulse(socket);
            receiveChunk(socket);
            sendOneMessage(socket);
        }
    }
    socketConnected.store(false);
    socket.disconnectFromHost();
    socket.close();
}

void TcpThread::emptyInboundRing() {
    // Set first: the GUI thread sees the flag by the time it sees the ring's new connection.
    srv_rings_reset.store(1);
    inboundRing().discardAll();
    // The GUI thread takes the change at once, so nothing of the old connection shows as live
    // until the new one's first bytes.
    if (inboundRing().announceChunk())
        emit sig_SrvMsgObrabot();
    hadConnection = false;
    to_srv_130.store(0);
    pulsesUnanswered = 0;
}

void TcpThread::announceLink(int shown) {
    srv_link_shown.store(shown);
    emit sig_InfoMsgExec();
}

void TcpThread::connectionClosed() {
    // Before its first pulse answer a connection never worked: the server refuses the console.
    if (srv_pulse_answered.load() == 1)
        return;
    qDebug() << "server closed the connection before its first pulse answer";
    if (srv_link_shown.load() != 1)
        announceLink(1);
}

void TcpThread::connectToServer(QTcpSocket &socket) {
    // Also after a connection the server accepted and closed at once.
    if (lastConnectAttempt.isValid())
        pause(int(intervals.connectPacingMs - lastConnectAttempt.elapsed()));
    if (isInterruptionRequested())
        return;
    socketConnected.store(false);
    // Aborting also drops whatever the old connection left in the socket's buffers.
    if (socket.state() != QAbstractSocket::UnconnectedState || socket.isOpen()) {
        socket.abort();
        socket.close();
    }

    // Served from here on: a request made while this attempt runs (a new address set after
    // the copy below) stays pending and rebuilds the link at the next turn.
    srv_reconnect.store(-1);
    QString host;
    int port = 0;
    {
        const QMutexLocker locker(&srvAddressLock);
        host = ip_srv_text;
        port = port_srv;
    }
    lastConnectAttempt.start();
    bool connected = false;
    if (const std::optional<QHostAddress> address = parseServerAddress(host)) {
        socket.connectToHost(*address, quint16(port), QIODevice::ReadWrite);
        connected = socket.waitForConnected(intervals.connectWaitMs);
    }
    if (!connected) {
        socket.abort();
        qDebug() << "socket don't connecting............";
        if (srv_link_shown.load() != 1)
            announceLink(1);
        srv_reconnect.store(1);
        return;
    }
    srv_log_requested.store(-1);
    srv_pulse_answered.store(-1);
    pulseAnswers.restart();
    bytesRead = 0;
    inputDrained = false;
    pulsesUnanswered = 0;
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, SOCKET_RECEIVE_BYTES);
    socket.readAll();
    pulseDue.store(false);
    hadConnection = true;
    const QByteArray hello = buildHello();
    writeWhole(socket, hello.constData(), hello.size());
    socketConnected.store(true);
}

void TcpThread::checkPulses() {
    if (to_srv_130.load() < LOST_AFTER_PULSES || !answerOverdue())
        return;
    qDebug() << "Server cabel don't connecting...";
    if (srv_link_shown.load() != 1)
        announceLink(1);
    to_srv_130.store(1);
    pulsesUnanswered = 0;
    srv_reconnect.store(1);
}

bool TcpThread::answerOverdue() const {
    // Nothing waits to be read: every answer the server sent has been read. Otherwise the
    // oldest pulse's answer may still wait behind the input, unless that much has been read
    // since the pulse that it would have come.
    if (inputDrained)
        return true;
    return pulsesUnanswered > 0 && bytesRead - pulseWrittenAt[0] >= ANSWER_HORIZON_BYTES;
}

void TcpThread::writeDuePulse(QTcpSocket &socket) {
    if (!pulseDue.load())
        return;
    pulseDue.store(false);
    // Enough pulses wait for their answers to judge the link: another would tell nothing more.
    if (srv_reconnect.load() != -1 || to_srv_130.load() >= LOST_AFTER_PULSES)
        return;
    const QByteArray pulse = buildPulse();
    if (writeWhole(socket, pulse.constData(), pulse.size())) {
        if (to_srv_130.fetch_add(1) + 1 > 0 && pulsesUnanswered < int(pulseWrittenAt.size()))
            pulseWrittenAt[std::size_t(pulsesUnanswered++)] = bytesRead;
    } else {
        qDebug() << "RES=-1 from slot_SendPulseToSrv(): to_srv_130 = " << to_srv_130.load();
    }
    qDebug() << "from slot_SendPulseToSrv(): to_srv_130 = " << to_srv_130.load();
}

void TcpThread::countAnswers(int answers) {
    countPulseAnswers(answers);
    srv_pulse_answered.store(1);
    // Answers come in the order of their pulses.
    const int answered = pulsesUnanswered - std::max(to_srv_130.load(), 0);
    if (answered <= 0)
        return;
    std::copy(pulseWrittenAt.begin() + answered, pulseWrittenAt.begin() + pulsesUnanswered,
              pulseWrittenAt.begin());
    pulsesUnanswered -= answered;
}

void TcpThread::receiveChunk(QTcpSocket &socket) {
    char *chunk = inboundRing().reserveChunk();
    if (!chunk) {
        // The GUI thread has not freed the next chunk yet: leave the data in the socket.
        inputDrained = false;
        pause(RING_ROOM_WAIT_MS);
        return;
    }
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(intervals.readWaitMs)) {
        inputDrained = true;
        return;
    }
    inputDrained = false;
    const qint64 length = std::min<qint64>(socket.bytesAvailable(), RX_CHUNK_BYTES);
    if (length <= 0)
        return;
    const qint64 read = socket.read(chunk, length);
    if (read <= 0)
        return;
    bytesRead += read;
    // Noted before the chunk is published, so the GUI thread that handles an answer finds it
    // counted.
    if (const int answers = pulseAnswers.scan(QByteArrayView(chunk, read)); answers > 0)
        countAnswers(answers);
    inboundRing().publishChunk(int(read));
    if (inboundRing().announceChunk())
        emit sig_SrvMsgObrabot();
}

void TcpThread::sendOneMessage(QTcpSocket &socket) {
    // A link about to be rebuilt keeps its messages for the new connection.
    if (srv_reconnect.load() != -1)
        return;
    const QByteArrayView message = outboundRing().waitingMessage();
    if (message.isEmpty())
        return;
    if (!writeWhole(socket, message.data(), message.size()))
        qDebug() << "Error: In tcpsocket thread: data is not written to srv!!!";
    outboundRing().freeMessage();
}

bool TcpThread::writeWhole(QTcpSocket &socket, const char *bytes, qint64 length) {
    if (socket.write(bytes, length) != length)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (socket.bytesToWrite() > 0) {
        const qint64 left = intervals.writeWaitMs - waited.elapsed();
        if (left <= 0 || !socket.waitForBytesWritten(int(left)))
            break;
    }
    return socket.bytesToWrite() == 0;
}

void TcpThread::pause(int ms) {
    QElapsedTimer slept;
    slept.start();
    while (!isInterruptionRequested() && slept.elapsed() < ms)
        QThread::msleep(std::min<qint64>(PAUSE_STEP_MS, ms - slept.elapsed()));
}
