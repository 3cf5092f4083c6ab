// The simulated core program under clients that misbehave: in every mode it has, consoles that
// reset, half-close, close, are replaced by a newer one, or never say hello, round after round.
// After each round the program must still run and answer a new console's hello.

#include "console/link/srvmessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace {

// A console's socket, blocking, on 127.0.0.1.
class RawConsole {
public:
    explicit RawConsole(quint16 port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawConsole() { reset(); }
    RawConsole(const RawConsole &) = delete;
    RawConsole &operator=(const RawConsole &) = delete;

    bool connected() const { return fd >= 0; }
    void send(const QByteArray &bytes) {
        if (fd >= 0)
            (void)::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL);
    }
    // Bytes that arrive within `ms` (at most one read's worth), or none.
    qsizetype receive(int ms) {
        pollfd p{fd, POLLIN, 0};
        if (fd < 0 || ::poll(&p, 1, ms) != 1)
            return 0;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? qsizetype(n) : 0;
    }
    // Ends the connection with a reset (no lingering), whatever is still unread or unsent.
    void reset() {
        if (fd < 0)
            return;
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd);
        fd = -1;
    }
    // Closes the sending side and reads until the core closes its side or `ms` pass.
    void halfClose(int ms) {
        ::shutdown(fd, SHUT_WR);
        const QDeadlineTimer deadline(ms);
        pollfd p{fd, POLLIN, 0};
        char buffer[65536];
        while (!deadline.hasExpired() && ::poll(&p, 1, int(deadline.remainingTime())) == 1 &&
               ::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    void close() {
        ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};

enum class Ending { Reset, HalfClose, Close, Replaced, ResetBeforeHello, NotAMessage };

// One round: a console that says hello and a pulse, takes some of what comes, and goes away
// the way `ending` says after `pauseMs`.
void misbehave(quint16 port, Ending ending, int pauseMs) {
    RawConsole console(port);
    ASSERT_TRUE(console.connected());
    if (ending == Ending::ResetBeforeHello) {
        console.send(buildHello().left(3));
        return;
    }
    if (ending == Ending::NotAMessage) {
        console.send(QByteArray("\x00\x00\xFF\xFF", 4));
        (void)console.receive(pauseMs);
        return;
    }
    console.send(buildHello() + buildPulse());
    (void)console.receive(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    switch (ending) {
    case Ending::Reset:
        console.reset();
        break;
    case Ending::HalfClose:
        console.halfClose(pauseMs + 20);
        console.reset();
        break;
    case Ending::Close:
        console.close();
        break;
    case Ending::Replaced: {
        RawConsole next(port);
        ASSERT_TRUE(next.connected());
        next.send(buildHello());
        (void)next.receive(pauseMs + 20);
        console.send(buildPulse());
        break;
    }
    default:
        break;
    }
}

// A new console's hello is answered (the network, or whatever the mode sends first).
bool answersAHello(quint16 port) {
    RawConsole console(port);
    if (!console.connected())
        return false;
    console.send(buildHello());
    return console.receive(3000) > 0;
}

struct Mode {
    const char *name;
    QStringList arguments;
};

void PrintTo(const Mode &mode, std::ostream *out) {
    *out << mode.name;
}

class FakeCoreUnderResets : public testing::TestWithParam<Mode> {};

TEST_P(FakeCoreUnderResets, SurvivesEveryRoundAndAnswersTheNext) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(FAKECORE_PROGRAM),
                  QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                      GetParam().arguments);
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(10000));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"))
            .match(QString::fromUtf8(program.readLine()));
    ASSERT_TRUE(match.hasMatch());
    const quint16 port = quint16(match.captured(1).toUInt());

    // Bounded in rounds and in time, whichever ends first.
    constexpr int ROUNDS = 3;
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    for (int round = 0; round < ROUNDS && !deadline.hasExpired(); ++round) {
        for (const Ending ending :
             {Ending::Reset, Ending::HalfClose, Ending::Close, Ending::Replaced,
              Ending::ResetBeforeHello, Ending::NotAMessage}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", ending " << int(ending));
            misbehave(port, ending, 3 * round);
            // Lets the core meet the ended connection while its timers run.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + 5 * round));
            ASSERT_FALSE(program.waitForFinished(0)) << "exit code " << program.exitCode();
            ASSERT_TRUE(answersAHello(port));
        }
    }
    ASSERT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, FakeCoreUnderResets,
    testing::Values(Mode{"Split", {"--split", "7", "--tick", "5"}},
                    Mode{"SplitFullNetwork", {"--split", "4096", "--full-network", "--tick", "20"}},
                    Mode{"FastTicks", {"--tick", "1"}},
                    Mode{"Garbage", {"--garbage-after", "0", "--split", "3", "--tick", "5"}},
                    Mode{"Oversized", {"--oversized-after", "0", "--split", "1000"}},
                    Mode{"CloseAfter", {"--close-after", "40", "--split", "7", "--tick", "5"}},
                    Mode{"Silence", {"--no-pulse-answers", "--tick", "0"}},
                    Mode{"FloodLogAddresses", {"--flood", "log-addresses", "--tick", "5"}},
                    Mode{"FloodStructures", {"--flood", "structures", "--split", "500"}}),
    [](const testing::TestParamInfo<Mode> &info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
