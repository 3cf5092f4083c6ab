// Start-up of the console: the time from starting the process to the first hello that reaches
// a simulated core server on 127.0.0.1, and the process's CPU time (all its threads) and
// resident memory (VmRSS) at that moment; beside it, a bare Qt program that shows one empty window
// and then says hello the same way, and with --baseline= the console of another build. Each child
// is a benchmark program started again, on each platform of --platforms= (see comparedruns.h), in
// a folder whose settings file names the server. The console child also reports where its
// start-up went: time and resident memory after the application object, the main window's
// construction and the window's set-up (style, icons, maximised showing), from its own main.
// E.g. under Xvfb: bench_startuptime --platforms=offscreen,xcb --baseline=OLD/bench_startuptime

#include "bench/comparedruns.h"
#include "console/link/globals.h"
#include "console/link/settingsfile.h"
#include "console/link/srvmessage.h"
#include "console/windows/mainwindow.h"
#include "console/windows/mainwindowsetup.h"
#include "tools/fakecore/fakecore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

const char *const CONSOLE_CHILD = "--console-child";
const char *const BARE_CHILD = "--bare-window-child";
constexpr int HELLO_TIMEOUT_MS = 30000;
constexpr int STARTS = 5;

// VmRSS of the process in kB, or 0 when it cannot be read.
long residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// CPU time of the process, all its threads (also those that have ended), in ms; 0 when it
// cannot be read. The process's CPU clock counts in nanoseconds, where /proc counts in ticks of
// 10 ms, as coarse as the bare window's whole start-up.
double cpuMs(qint64 pid) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return 0;
    return 1e3 * double(used.tv_sec) + double(used.tv_nsec) / 1e6;
}

long ownResidentKb() {
    return residentKb(QCoreApplication::applicationPid());
}

// The console exactly as its program starts it, reporting its phases on stdout.
int runConsole(int argc, char **argv) {
    const Clock::time_point start = Clock::now();
    const long rssStart = ownResidentKb();
    const auto msSinceStart = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    QApplication app(argc, argv);
    setUpApplicationStyle();
    const double appMs = msSinceStart();
    const long rssApp = ownResidentKb();
    MainWindow window;
    const double windowMs = msSinceStart();
    const long rssWindow = ownResidentKb();
    setUpMainWindow(window, QDir::currentPath());
    mainWindow = &window;
    const double setupMs = msSinceStart();
    const long rssSetup = ownResidentKb();
    std::printf("app_ms=%.1f window_ms=%.1f setup_ms=%.1f rss_main_kB=%ld rss_app_kB=%ld "
                "rss_window_kB=%ld rss_setup_kB=%ld\n",
                appMs, windowMs, setupMs, rssStart, rssApp, rssWindow, rssSetup);
    std::fflush(stdout);
    return QApplication::exec();
}

// One shown, empty window; then the hello to the server on the given port.
int runBareWindow(int argc, char **argv, quint16 port) {
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(HELLO_TIMEOUT_MS))
        return 1;
    socket.write(buildHello());
    socket.flush();
    return QApplication::exec();
}

// Starts the child and waits for its hello: its figures, nothing when the hello does not come.
std::map<std::string, double> startToHello(const QString &program, const QStringList &arguments,
                                           const QString &platform) {
    FakeCore::Options options;
    options.sendNetworkOnHello = false;
    options.tickIntervalMs = 0;
    FakeCore core(options);
    QTemporaryDir folder;
    if (!core.listen() || !folder.isValid())
        return {};
    SettingsFile settings;
    settings.ip_srv = {127, 0, 0, 1};
    settings.port_srv_text = QString::number(core.port());
    settings.settingFileName = folder.filePath(QStringLiteral("settings.txt"));
    QFile file(settings.settingFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(formatSettingsFile(settings)) < 0)
        return {};
    file.close();

    QProcess child;
    child.setWorkingDirectory(folder.path());
    child.setProcessEnvironment(platformEnvironment(platform));
    child.setStandardErrorFile(QProcess::nullDevice());
    QStringList childArguments = arguments;
    if (childArguments.front() == QLatin1String(BARE_CHILD))
        childArguments << QString::number(core.port());

    QEventLoop loop;
    std::map<std::string, double> figures;
    Clock::time_point started;
    QObject::connect(&core, &FakeCore::helloReceived, &loop, [&] {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        figures["iteration_s"] = seconds;
        figures["wall_at_hello_ms"] = seconds * 1e3;
        figures["cpu_at_hello_ms"] = cpuMs(child.processId());
        figures["rss_at_hello_MB"] = double(residentKb(child.processId())) / 1024.0;
        loop.quit();
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(HELLO_TIMEOUT_MS, &loop, &QEventLoop::quit);
    started = Clock::now();
    child.start(program, childArguments);
    loop.exec();

    if (!figures.empty() && childArguments.front() == QLatin1String(CONSOLE_CHILD)) {
        // The report is written right after the window is built, about when the hello goes.
        while (!child.canReadLine() && child.waitForReadyRead(HELLO_TIMEOUT_MS)) {
        }
        figures.merge(parseFigures(child.readLine()));
    }
    child.kill();
    child.waitForFinished();
    return figures;
}

std::map<std::string, double> measureVariant(const QString &program, const QString &variant,
                                             const QString &platform) {
    const QStringList arguments{
        QString::fromLatin1(variant == QLatin1String("bare") ? BARE_CHILD : CONSOLE_CHILD)};
    return startToHello(program, arguments, platform);
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], CONSOLE_CHILD) == 0)
        return runConsole(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], BARE_CHILD) == 0)
        return runBareWindow(argc, argv, quint16(std::atoi(argv[2])));
    const ComparedRuns runs = takeComparedRuns(argc, argv);
    registerComparedRuns("BM_StartToHello", runs, measureVariant, STARTS);
    return runComparedRuns(argc, argv);
}
