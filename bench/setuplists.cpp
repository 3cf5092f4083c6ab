// netsetup with a big core folder, measured as the person meets it: the core file lists N users
// and N racks (in no order), the gui file has a section for every user, and two users may each
// see all N racks. Each run is a child process
// that opens the folder in the main form and reports
//   load_cpu_ms / load_wall_ms  the form's creation and start-up load, up to the first user shown
//                               and painted (CPU time of the whole process);
//   select_ms / select_max_ms   a click on another user with N racks until his racks are shown
//                               and painted, alternating between the two;
//   burst_kept / burst_sent     with "Find" on, 400 announcements from new racks in 0.3 s over
//                               127.0.0.0/8, and how many of them the rack list holds afterwards;
//   delete_ms / save_ms         500 users deleted at once, then the core file saved (which
//                               removes their sections from the gui file).
// Beside this build's form, with --baseline= the same benchmark program of another build (see
// comparedruns.h); --sizes= lists the N to run (default 5000,10000,20000), so the growth shows.
// E.g. bench_setuplists --baseline=OLD/bench/bench_setuplists --sizes=20000

#include "bench/comparedruns.h"
#include "controls/framed/tkxlistbox.h"
#include "platform/udplistener.h"
#include "setup/tformmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const FORM_CHILD = "--setup-form-child";
constexpr int RUNS = 3;
constexpr int SELECTS = 6;
constexpr int BURST = 400;
constexpr auto BURST_SPAN = std::chrono::milliseconds(300);
constexpr int QUIET_MS = 2000;
constexpr int DELETED_USERS = 500;
constexpr int CHILD_TIMEOUT_MS = 600'000;

constexpr unsigned char kAnnouncement[] = {5, 5, 0, 0, 0, 0, 0x10, 8, 0, 0, 6, 6};

double processCpuMs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return 1e3 * double(used.tv_sec) + double(used.tv_nsec) / 1e6;
}

QString ipText(quint32 value) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

// count addresses from the first, in a shuffled order.
QStringList shuffledAddresses(quint32 first, int count, unsigned seed) {
    std::vector<quint32> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), first);
    std::shuffle(values.begin(), values.end(), std::mt19937(seed));
    QStringList texts;
    texts.reserve(count);
    for (const quint32 value : values)
        texts.append(ipText(value));
    return texts;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Users from 10.0.0.1, racks from 172.16.0.1. Every user has a section in the gui file, in the
// core file's order: 10.0.0.2 sees all N racks, 10.0.0.3 all but one, every other user ten.
bool writeCoreFolder(const QString &folder, int size) {
    const QStringList users = shuffledAddresses(0x0A000001, size, 1);
    const QStringList racks = shuffledAddresses(0xAC100001, size, 2);
    const QStringList others = shuffledAddresses(0xAC100001, size, 3);
    QByteArray core =
        "[NETWORK_SETTINGS]\r\nresolved_gui_list = " + users.join(QStringLiteral(", ")).toLatin1() +
        "\r\ngui_port = 5005\r\nresolved_rack_list = " +
        racks.join(QStringLiteral(", ")).toLatin1() + "\r\nrack_port = 5003\r\n";
    QByteArray gui;
    for (int i = 0; i < size; ++i) {
        const QString &user = users[i];
        const QStringList seen = user == QLatin1String("10.0.0.2") ? racks
                                 : user == QLatin1String("10.0.0.3")
                                     ? others.mid(1)
                                     : racks.mid(i % (size - 10), 10);
        gui += "[" + user.toLatin1() +
               "]\r\nresolved_rack_list = " + seen.join(QStringLiteral(", ")).toLatin1() +
               "\r\ngui_port = 5005\r\n";
    }
    return writeFile(folder + "/core_config.conf", core) &&
           writeFile(folder + "/gui_config.conf", gui) &&
           writeFile(folder + "/netsetup.ini",
                     "[WINDOW]\r\nLEFT=0\r\nTOP=0\r\nPATH=" + QFile::encodeName(folder) + "\r\n");
}

// Turns the event loop until the condition holds, or gives up after the time; then one more
// turn, so what changed is painted.
bool turnUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

void clickRow(TKxListBox *list, int row) {
    QWidget *viewport = list->viewport();
    const QPoint pos = list->visualItemRect(list->item(row)).center();
    const QPoint global = viewport->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// Sends one announcement from each of `count` addresses of 127.1.0.0/16, evenly over the span.
void sendBurst(quint16 port, int count) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start + BURST_SPAN * i / count);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F010000u + quint32(i / 250) * 256 + quint32(i % 250) + 1);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&from), sizeof from) == 0)
            ::sendto(fd, kAnnouncement, sizeof kAnnouncement, 0,
                     reinterpret_cast<const sockaddr *>(&to), sizeof to);
        ::close(fd);
    }
}

int runForm(int argc, char **argv, int size) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NETSETUP"));
    QTemporaryDir dir;
    if (!dir.isValid() || !writeCoreFolder(dir.path(), size))
        return 1;
    const ProgramPaths paths{dir.path() + "/", dir.filePath("netsetup.ini"),
                             dir.filePath("netsetup.dat")};

    const double cpuStart = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    TFormMain form(paths, 0);
    form.ShowMessageBox = [](const MessageNote &, bool) {};
    form.AskYesNo = [](const QString &) { return false; };
    form.AskWarning = [](const QString &) { return false; };
    form.FormCreate();
    form.show();
    if (!turnUntil([&] { return form.LBCoreGui->count() == size && form.LBGuiRack->count() == 10; },
                   CHILD_TIMEOUT_MS))
        return 2;
    std::printf("load_cpu_ms=%.1f load_wall_ms=%.1f\n", processCpuMs() - cpuStart,
                double(wall.elapsed()));

    double selectSum = 0;
    double selectMax = 0;
    for (int i = 0; i < SELECTS; ++i) {
        // Rows 1 and 2: 10.0.0.2 with all racks, 10.0.0.3 with all but one.
        const int row = 1 + i % 2;
        const int racks = size - i % 2;
        const Clock::time_point clicked = Clock::now();
        clickRow(form.LBCoreGui, row);
        if (!turnUntil([&] { return form.LBGuiRack->count() == racks; }, CHILD_TIMEOUT_MS))
            return 3;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
        selectSum += ms;
        selectMax = std::max(selectMax, ms);
    }
    std::printf("select_ms=%.1f select_max_ms=%.1f\n", selectSum / SELECTS, selectMax);

    form.BtnRackFindClick();
    if (!form.UDPS()->Active())
        return 4;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        sendBurst(form.UDPS()->LocalPort(), BURST);
        sent = true;
    });
    const Clock::time_point burstStart = Clock::now();
    turnUntil([&] { return sent.load(); }, CHILD_TIMEOUT_MS);
    sender.join();
    // Drained once all arrived or nothing more came for a while.
    int last = form.LBCoreRack->count();
    QElapsedTimer quiet;
    quiet.start();
    turnUntil(
        [&] {
            if (form.LBCoreRack->count() != last) {
                last = form.LBCoreRack->count();
                quiet.restart();
            }
            return last == size + BURST || quiet.elapsed() > QUIET_MS;
        },
        CHILD_TIMEOUT_MS);
    const int kept = form.LBCoreRack->count() - size;
    std::printf("burst_sent=%d burst_kept=%d burst_kept_pct=%.1f burst_drain_ms=%.1f\n", BURST,
                kept, 100.0 * kept / BURST,
                std::chrono::duration<double, std::milli>(Clock::now() - burstStart).count());

    // The user shown (10.0.0.3) and those after him deleted, then the core file saved, which
    // removes their sections from the gui file.
    for (int row = 2; row < 2 + DELETED_USERS; ++row)
        form.LBCoreGui->item(row)->setSelected(true);
    QCoreApplication::processEvents();
    const Clock::time_point deleteStart = Clock::now();
    form.BtnCoreGuiDelClick();
    QCoreApplication::processEvents();
    const Clock::time_point saveStart = Clock::now();
    form.BtnCoreSaveClick();
    QCoreApplication::processEvents();
    if (form.LBCoreGui->count() != size - DELETED_USERS)
        return 5;
    std::printf("delete_users=%d delete_ms=%.1f save_ms=%.1f\n", DELETED_USERS,
                std::chrono::duration<double, std::milli>(saveStart - deleteStart).count(),
                std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count());
    std::fflush(stdout);
    return 0;
}

QList<int> takeSizes(int &argc, char **argv) {
    QList<int> sizes{5000, 10000, 20000};
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        sizes.clear();
        for (const QString &size : QString::fromLocal8Bit(argv[i] + 8).split(u','))
            sizes.append(size.toInt());
    }
    argc = kept;
    return sizes;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::strcmp(argv[1], FORM_CHILD) == 0)
        return runForm(argc, argv, std::atoi(argv[2]));
    const QList<int> sizes = takeSizes(argc, argv);
    const ComparedRuns runs = takeComparedRuns(argc, argv);
    for (const int size : sizes) {
        const std::string name = "BM_BigCoreFolder/" + std::to_string(size);
        registerComparedRuns(
            name.c_str(), runs,
            [size](const QString &program, const QString &, const QString &platform) {
                return runChild(program, {QString::fromLatin1(FORM_CHILD), QString::number(size)},
                                platform, CHILD_TIMEOUT_MS);
            },
            RUNS, false);
    }
    return runComparedRuns(argc, argv);
}
