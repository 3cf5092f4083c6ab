// The console's main window against a simulated core server with a full network (40 racks of
// 17 modules, values every second for every slot, alarms raised and cleared, log records), the
// server running as a child process so that the console's CPU time is its own. One run reports,
// in phases:
// - shown_ms: from the server's hello to the whole network shown (tree with icons, grid rows
//   with module icons, the last slot's alarm settings), and shown_cpu_ms, the console's CPU
//   time (all its threads) over the same span, which a busy machine inflates less;
// - connect_stall_ms: the longest gap between two turns of the GUI thread's event loop from the
//   hello to the network shown;
// - cpu_pct and stall_ms: the console's CPU share of one core and the longest gap between two
//   turns of the GUI thread's event loop over --busy-seconds of the busy network;
// - rss_*: resident memory during --flood-seconds of the busy network plus a flood of log
//   records with ever new addresses, the server restarted every --restart-seconds (0: never):
//   at the first minute (or the first fifth of a shorter run), at the end, the largest, and the
//   largest growth over the first-minute value;
// - fresh_lag_*: over the same flood, every second the server renames the first rack and the
//   time until the tree shows the name is measured (largest and median);
// - structure_*: messages per second and resident memory before and after
//   --structure-seconds of rack structures mixed with log records;
// - link_losses_*: the times the console lost the link and said hello again, in each phase
//   (restarts of the server not counted).
// A phase of 0 seconds is skipped. The parent runs each measurement in a child: this program's
// console, a bare window that only receives the same traffic, and with --baseline= the console
// of another build, on each platform of --platforms= (see comparedruns.h); --runs=N repeats
// each (shown_ms best and median over the runs). E.g.
//   bench_busynetwork --platforms=offscreen,xcb --runs=5 --busy-seconds=5 --flood-seconds=0
//       --structure-seconds=0 --baseline=OLD/bench_busynetwork

#include "bench/comparedruns.h"
#include "bench/widgetbenchmain.h"
#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/settingsfile.h"
#include "console/link/srvmessage.h"
#include "console/windows/mainwindow.h"
#include "console/windows/mainwindowsetup.h"
#include "console/windows/grid/mymainbutton.h"
#include "console/windows/tree/networktree.h"
#include "console/windows/grid/slotgrid.h"
#include "tools/fakecore/fakecore.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const CORE_CHILD = "--core-child";
const char *const CONSOLE_RUN = "--console-run";
const char *const BARE_RUN = "--bare-run";
constexpr int CHILD_REPLY_TIMEOUT_MS = 10000;
constexpr int SHOWN_TIMEOUT_MS = 60000;
constexpr int STALL_PROBE_MS = 5;
constexpr int RSS_SAMPLE_MS = 1000;
constexpr double FIRST_MINUTE_S = 60.0;
// A restarted server is away this long before it listens again.
constexpr int RESTART_DOWN_MS = 1000;
// A rename not shown within this long counts as shown at its end.
constexpr int FRESH_TIMEOUT_MS = 10000;
// The bare window's network is whole when this long passes without a byte.
constexpr int BARE_QUIET_MS = 300;

struct Durations {
    int busySeconds = 30;
    int floodSeconds = 300;
    int structureSeconds = 60;
    int restartSeconds = 0;
    int runs = 1;
};
Durations durations;

double nowNs() {
    return double(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count());
}

// The name of the first rack at the K-th freshness probe.
QString freshName(int k) {
    return QStringLiteral("p#%1#").arg(k);
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The server: a full, busy network on a free port. It prints "port N", then "hello T" (T the
// steady clock in ns) at each hello. On stdin it takes "log", "structures" or "none" to start or
// stop a flood, and answers "sent N" with the flood messages sent since the last such command;
// "restart" drops the console and listens again on the same port after RESTART_DOWN_MS (the
// flood goes on), answered "restarting"; "rename K" gives the first rack the name FRESH_NAME(K),
// answered "renamed 1", or "renamed 0" when no console has said hello.
int runCore(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    FakeCore::Options options;
    options.networkSize = FakeNetworkSize::Full;
    std::unique_ptr<FakeCore> core;
    long long sentEarlier = 0; // by the cores before a restart
    const auto sent = [&] { return sentEarlier + (core ? core->floodSent() : 0); };
    quint16 port = 0;
    const auto listen = [&] {
        core = std::make_unique<FakeCore>(options);
        QObject::connect(core.get(), &FakeCore::helloReceived, [] {
            std::printf("hello %.0f\n", nowNs());
            std::fflush(stdout);
        });
        return core->listen(port);
    };
    if (!listen())
        return 1;
    port = core->port();
    std::printf("port %u\n", unsigned(port));
    std::fflush(stdout);
    long long sentBefore = 0;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        const QByteArray command = QByteArray(line, n).trimmed();
        if (command == "restart") {
            if (core)
                sentEarlier += core->floodSent();
            core.reset();
            QTimer::singleShot(RESTART_DOWN_MS, [&] {
                if (!listen())
                    QCoreApplication::exit(1);
            });
            std::printf("restarting\n");
        } else if (command.startsWith("rename ")) {
            const bool named = core && core->helloSeen() && core->isConsoleConnected();
            if (named) {
                const FakeRack &rack = core->network().racks().front();
                for (const QByteArray &message :
                     core->network().renameRack(rack.address, freshName(command.mid(7).toInt())))
                    core->sendMessage(message);
            }
            std::printf("renamed %d\n", int(named));
        } else {
            options.flood = command == "log"          ? FakeFlood::LogAddresses
                            : command == "structures" ? FakeFlood::StructuresAndLog
                                                      : FakeFlood::None;
            if (core)
                core->setFlood(options.flood);
            std::printf("sent %lld\n", sent() - sentBefore);
            sentBefore = sent();
        }
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

void writeImage(const QString &path, QSize size, const QColor &colour) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
}

// The block-state icons and one icon per module type of the network.
void writeIcons(const QString &root, const FakeNetwork &network) {
    const QString folder = root + QStringLiteral("/ICONS_NEW/");
    writeImage(folder + QStringLiteral("red_block.png"), {16, 16}, Qt::red);
    writeImage(folder + QStringLiteral("green_block.png"), {16, 16}, Qt::green);
    writeImage(folder + QStringLiteral("gray_block.png"), {16, 16}, Qt::gray);
    for (const FakeModule &m : network.racks().front().modules) {
        const QString name = m.type->description.name;
        writeImage(folder + QStringLiteral("ICON_TORV/%1/%1.png").arg(name), {94, 119},
                   QColor(40, 90, 200));
    }
}

// Runs the event loop for `ms`, or until `done` holds (checked every millisecond).
template <typename Done> bool runUntil(int ms, Done done) {
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    probe.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void runFor(int ms) {
    runUntil(ms, [] { return false; });
}

// The longest gap between two turns of the GUI thread's event loop while it is watched.
class StallProbe {
public:
    StallProbe() {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longestMs = std::max(longestMs, double(since.nsecsElapsed()) / 1e6);
            since.restart();
        });
        since.start();
        timer.start(STALL_PROBE_MS);
    }
    double longestMs = 0;

private:
    QTimer timer;
    QElapsedTimer since;
};

// The whole network as the server describes it is on screen.
bool networkShown(MainWindow &window, const FakeNetwork &network) {
    const ConsoleTables &t = window.consoleTables();
    const std::vector<FakeRack> &racks = network.racks();
    const NetworkTree *tree = window.treeWidget();
    if (t.visibleRackCount != int(racks.size()) || tree->topLevelItemCount() != int(racks.size()))
        return false;
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *rack = tree->topLevelItem(r);
        if (rack->childCount() != SLOTS_PER_RACK || rack->icon(0).isNull())
            return false;
        for (int s = 0; s < SLOTS_PER_RACK; ++s)
            if (rack->child(s)->icon(0).isNull())
                return false;
    }
    SlotGrid &grid = window.slotGrid();
    for (int r = 0; r < int(racks.size()); ++r) {
        for (const FakeModule &m : racks[std::size_t(r)].modules)
            if (grid.slotButton(r, m.slot)->icon().isNull())
                return false;
    }
    const FakeModule &last = racks.back().modules.back();
    return t.alarm_table[racks.size() - 1][std::size_t(last.slot)]
                        [std::size_t(last.alarms.back().alarmIndex)]
                            .alarm_set == 1;
}

class CoreChild {
public:
    bool start() {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(CORE_CHILD)});
        const std::optional<QByteArray> line = nextLine(QByteArray("port "));
        if (!line)
            return false;
        port = quint16(line->toUInt());
        return port != 0;
    }
    ~CoreChild() {
        process.closeWriteChannel();
        if (!process.waitForFinished(2000))
            process.kill();
        process.waitForFinished();
    }
    // The value after `prefix` on the next line that starts with it. It waits without the
    // event loop, which a flood would keep busy for long; the link thread goes on meanwhile.
    std::optional<QByteArray> nextLine(const QByteArray &prefix) {
        const QDeadlineTimer deadline(CHILD_REPLY_TIMEOUT_MS);
        while (!deadline.hasExpired()) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line.mid(prefix.size());
                hellos += line.startsWith(HELLO);
            }
            if (process.state() == QProcess::NotRunning)
                return std::nullopt;
            process.waitForReadyRead(int(deadline.remainingTime()));
        }
        return std::nullopt;
    }
    // Sends a command; the value of its answer, which starts with `prefix`.
    QByteArray request(const QByteArray &text, const QByteArray &prefix) {
        process.write(text + '\n');
        process.waitForBytesWritten(CHILD_REPLY_TIMEOUT_MS);
        return nextLine(prefix).value_or(QByteArray());
    }
    // Sends a flood command; the number of flood messages sent under the previous one.
    long long command(const char *text) {
        const QByteArray sent = request(QByteArray(text), QByteArray("sent "));
        return sent.isEmpty() ? -1 : sent.toLongLong();
    }
    // The hellos passed over since the last call: each one after the first is a link loss.
    int takeHellos() { return std::exchange(hellos, 0); }

    QProcess process;
    quint16 port = 0;

private:
    static constexpr const char *HELLO = "hello ";
    int hellos = 0;
};

// A figure, kept for the benchmark's report and printed at once: a run that is stopped early
// (a console that cannot keep up) still shows what it measured.
void report(benchmark::State &state, const char *name, double value) {
    state.counters[name] = value;
    std::printf("%s=%.2f\n", name, value);
    std::fflush(stdout);
}

// The tree shows the first rack under the K-th probe's name.
bool freshNameShown(MainWindow &window, int k) {
    const NetworkTree *tree = window.treeWidget();
    const QString name = freshName(k);
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
        if (tree->topLevelItem(r)->text(0).contains(name))
            return true;
    return false;
}

// The flood phase: resident memory sampled every second, the server restarted every
// restartSeconds, and every second the time until a rename the server sends is shown.
void floodPhase(benchmark::State &state, CoreChild &core, MainWindow &window) {
    const double settle = std::min(FIRST_MINUTE_S, durations.floodSeconds / 5.0);
    long atFirstMinuteKb = 0;
    long largestKb = 0;
    long largestGrowthKb = 0;
    long endKb = 0;
    int restarts = 0;
    std::vector<double> lags;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    bool settled = false;
    for (int k = 1; clock.elapsed() < qint64(durations.floodSeconds) * 1000; ++k) {
        const qint64 secondStart = clock.elapsed();
        if (durations.restartSeconds > 0 &&
            sinceRestart.elapsed() >= qint64(durations.restartSeconds) * 1000) {
            core.request("restart", QByteArray("restarting"));
            ++restarts;
            sinceRestart.restart();
        }
        QElapsedTimer lag;
        lag.start();
        if (core.request(QByteArray("rename ") + QByteArray::number(k), QByteArray("renamed ")) ==
            "1") {
            runUntil(FRESH_TIMEOUT_MS, [&] { return freshNameShown(window, k); });
            lags.push_back(double(lag.elapsed()));
        }
        runFor(int(std::max<qint64>(0, secondStart + RSS_SAMPLE_MS - clock.elapsed())));
        const long now = residentKb();
        if (!settled && clock.elapsed() >= settle * 1000) {
            atFirstMinuteKb = now;
            settled = true;
        }
        if (settled)
            largestGrowthKb = std::max(largestGrowthKb, now - atFirstMinuteKb);
        largestKb = std::max(largestKb, now);
        endKb = now;
        std::printf("resident at %llds: %.1f MB\n", static_cast<long long>(clock.elapsed() / 1000),
                    now / 1024.0);
        std::fflush(stdout);
    }
    const long long records = core.command("none");
    report(state, "link_losses_flood", std::max(0, core.takeHellos() - restarts));
    report(state, "restarts_flood", restarts);
    report(state, "rss_first_minute_MB", atFirstMinuteKb / 1024.0);
    report(state, "rss_end_MB", endKb / 1024.0);
    report(state, "rss_largest_MB", largestKb / 1024.0);
    report(state, "rss_growth_MB", largestGrowthKb / 1024.0);
    report(state, "log_records_per_s", double(records) / durations.floodSeconds);
    if (!lags.empty()) {
        std::sort(lags.begin(), lags.end());
        report(state, "fresh_lag_max_ms", lags.back());
        report(state, "fresh_lag_median_ms", lags[lags.size() / 2]);
    }
}

// Writes the settings file naming the server and the icons into a new folder, and makes it the
// program's folder; false when that fails.
bool prepareFolder(const QTemporaryDir &folder, quint16 port, const FakeNetwork &network) {
    if (!folder.isValid())
        return false;
    appDir = folder.path();
    settingFileName = folder.filePath(QStringLiteral("settings.txt"));
    SettingsFile settings;
    settings.ip_srv = {127, 0, 0, 1};
    settings.port_srv_text = QString::number(port);
    settings.settingFileName = settingFileName;
    QFile file(settingFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(formatSettingsFile(settings)) < 0)
        return false;
    file.close();
    writeIcons(appDir, network);
    QDir::setCurrent(appDir);
    return true;
}

// The busy phase: CPU share and the longest stall.
void busyPhase(benchmark::State &state) {
    const StallProbe stalls;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(durations.busySeconds * 1000);
    report(state, "cpu_pct",
           100.0 * (cpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9));
    report(state, "stall_ms", stalls.longestMs);
}

void BM_FullBusyNetwork(benchmark::State &state) {
    for (auto _ : state) {
        CoreChild core;
        QTemporaryDir folder;
        const FakeNetwork network(QDateTime::currentDateTime(), FakeNetworkSize::Full);
        if (!core.start() || !prepareFolder(folder, core.port, network)) {
            state.SkipWithError("the simulated core server or its folder did not start");
            return;
        }

        // The window lives to the end of the process: its destruction ends the process.
        auto *window = new MainWindow;
        setUpMainWindow(*window, appDir);

        const std::optional<QByteArray> hello = core.nextLine(QByteArray("hello "));
        core.takeHellos();
        if (!hello) {
            state.SkipWithError("the console did not say hello");
            return;
        }
        const double cpuAtHello = cpuSeconds();
        {
            const StallProbe stalls;
            if (!runUntil(SHOWN_TIMEOUT_MS, [&] { return networkShown(*window, network); })) {
                state.SkipWithError("the network was not shown");
                return;
            }
            report(state, "shown_ms", (nowNs() - hello->toDouble()) / 1e6);
            report(state, "shown_cpu_ms", (cpuSeconds() - cpuAtHello) * 1e3);
            report(state, "connect_stall_ms", stalls.longestMs);
        }
        core.command("none");
        report(state, "link_losses_shown", core.takeHellos());

        if (durations.busySeconds > 0)
            busyPhase(state);
        report(state, "rss_busy_MB", residentKb() / 1024.0);
        report(state, "link_losses_busy", core.takeHellos());

        if (durations.floodSeconds > 0) {
            core.command("log");
            floodPhase(state, core, *window);
        }

        if (durations.structureSeconds > 0) {
            const long before = residentKb();
            core.command("structures");
            runFor(durations.structureSeconds * 1000);
            const long long messages = core.command("none");
            report(state, "link_losses_structures", core.takeHellos());
            report(state, "structure_msgs_per_s", double(messages) / durations.structureSeconds);
            report(state, "structure_rss_before_MB", before / 1024.0);
            report(state, "structure_rss_after_MB", residentKb() / 1024.0);
        }
        window->hide();
    }
}

// The floor: one shown, empty window that says hello and reads all the server sends, without
// framing it. Its network is shown when the bytes of the server's snapshot have come.
void BM_BareWindow(benchmark::State &state) {
    for (auto _ : state) {
        CoreChild core;
        if (!core.start()) {
            state.SkipWithError("the simulated core server did not start");
            return;
        }
        qint64 snapshotBytes = 0;
        for (const QByteArray &message :
             FakeNetwork(QDateTime::currentDateTime(), FakeNetworkSize::Full).snapshot())
            snapshotBytes += message.size();
        QWidget window;
        window.showMaximized();
        QTcpSocket socket;
        qint64 received = 0;
        QObject::connect(&socket, &QTcpSocket::readyRead,
                         [&] { received += socket.readAll().size(); });
        socket.connectToHost(QHostAddress::LocalHost, core.port);
        if (!socket.waitForConnected(CHILD_REPLY_TIMEOUT_MS)) {
            state.SkipWithError("no connection");
            return;
        }
        socket.write(buildHello());
        socket.waitForBytesWritten(CHILD_REPLY_TIMEOUT_MS);
        const std::optional<QByteArray> hello = core.nextLine(QByteArray("hello "));
        const double cpuAtHello = cpuSeconds();
        if (!hello || !runUntil(SHOWN_TIMEOUT_MS, [&] { return received >= snapshotBytes; })) {
            std::printf("received %lld of %lld bytes\n", static_cast<long long>(received),
                        static_cast<long long>(snapshotBytes));
            state.SkipWithError("the network did not come");
            return;
        }
        report(state, "shown_ms", (nowNs() - hello->toDouble()) / 1e6);
        report(state, "shown_cpu_ms", (cpuSeconds() - cpuAtHello) * 1e3);
        if (durations.busySeconds > 0)
            busyPhase(state);
        report(state, "rss_busy_MB", residentKb() / 1024.0);
        if (durations.floodSeconds > 0) {
            core.command("log");
            long largestKb = 0;
            for (int second = 0; second < durations.floodSeconds; ++second) {
                runFor(RSS_SAMPLE_MS);
                largestKb = std::max(largestKb, residentKb());
            }
            report(state, "log_records_per_s",
                   double(core.command("none")) / durations.floodSeconds);
            report(state, "rss_largest_MB", largestKb / 1024.0);
            report(state, "rss_end_MB", residentKb() / 1024.0);
        }
    }
}

// Takes --busy-seconds=, --flood-seconds=, --structure-seconds=, --restart-seconds= and --runs=
// out of the arguments; the durations are passed on to the children as they are.
QStringList takeDurations(int &argc, char **argv) {
    const struct {
        const char *prefix;
        int *value;
    } options[] = {{"--busy-seconds=", &durations.busySeconds},
                   {"--flood-seconds=", &durations.floodSeconds},
                   {"--structure-seconds=", &durations.structureSeconds},
                   {"--restart-seconds=", &durations.restartSeconds},
                   {"--runs=", &durations.runs}};
    QStringList taken;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        bool known = false;
        for (const auto &o : options) {
            const std::size_t n = std::strlen(o.prefix);
            if (std::strncmp(argv[i], o.prefix, n) == 0) {
                *o.value = std::max(0, std::atoi(argv[i] + n));
                known = true;
                if (o.value != &durations.runs)
                    taken << QString::fromLatin1(argv[i]);
            }
        }
        if (!known)
            argv[kept++] = argv[i];
    }
    argc = kept;
    return taken;
}

// One measurement in a child: its figures from the lines it prints.
std::map<std::string, double> measureVariant(const QString &program, const QString &variant,
                                             const QString &platform, const QStringList &passedOn) {
    const QStringList arguments = QStringList{QString::fromLatin1(
                                      variant == QLatin1String("bare") ? BARE_RUN : CONSOLE_RUN)} +
                                  passedOn;
    const int timeoutMs =
        1000 * (durations.busySeconds + durations.floodSeconds + durations.structureSeconds) +
        2 * SHOWN_TIMEOUT_MS;
    return runChild(program, arguments, platform, timeoutMs);
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], CORE_CHILD) == 0)
        return runCore(argc, argv);
    const bool consoleRun = argc >= 2 && std::strcmp(argv[1], CONSOLE_RUN) == 0;
    const bool bareRun = argc >= 2 && std::strcmp(argv[1], BARE_RUN) == 0;
    if (consoleRun || bareRun) {
        argv[1] = argv[0];
        --argc;
        ++argv;
        takeDurations(argc, argv);
        benchmark::RegisterBenchmark(consoleRun ? "BM_FullBusyNetwork" : "BM_BareWindow",
                                     consoleRun ? BM_FullBusyNetwork : BM_BareWindow)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        // The console's window is never destroyed; ending before the application does skips
        // its settings write.
        return runWidgetBenchmarks(argc, argv, [] {
            std::fflush(stdout);
            std::_Exit(0);
        });
    }
    const ComparedRuns runs = takeComparedRuns(argc, argv);
    const QStringList passedOn = takeDurations(argc, argv);
    registerComparedRuns(
        "BM_FullBusyNetwork", runs,
        [&](const QString &program, const QString &variant, const QString &platform) {
            return measureVariant(program, variant, platform, passedOn);
        },
        std::max(1, durations.runs));
    return runComparedRuns(argc, argv);
}
