#include "bench/widgetbenchmain.h"
#include "controls/shell/shelldata.h"
#include "controls/shell/tkxcustomshelllist.h"
#include "controls/shell/tkxcustomshelltree.h"
#include "controls/shell/tkxshelllocator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The shell views, with their default options (dynamic refresh on), on big real folders: a list
// filled (F5), refreshed unchanged and after one change, and typed into (type-ahead), with
// 10,000 and 100,000 files or subfolders; a tree node with as many subfolders expanded,
// refreshed likewise and expanded whole (`*`). Beside them, in the same run, what reading the
// folder and one lstat per entry take (the floor any listing stands on). Each action starts
// from the event loop and runs until the view shows its result; the time is that whole
// span, and "stall_ms" the longest time in it that the event loop did not turn (the window
// froze).

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;

// A folder holding "files" (count files) and "folders" (count subfolders, every tenth with a
// subfolder of its own), made once per count and run.
class BigFolders {
public:
    static const BigFolders &Get(int count) {
        static std::map<int, std::unique_ptr<BigFolders>> made;
        std::unique_ptr<BigFolders> &folders = made[count];
        if (!folders)
            folders.reset(new BigFolders(count));
        return *folders;
    }

    QString root() const { return m_dir.path(); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    explicit BigFolders(int count) {
        QDir(m_dir.path()).mkdir(QStringLiteral("files"));
        QDir(m_dir.path()).mkdir(QStringLiteral("folders"));
        const QByteArray files = QFile::encodeName(path("files"));
        const QByteArray folders = QFile::encodeName(path("folders"));
        // 7919 is prime, so the names come in an order that is not the sorted one.
        for (int i = 0; i < count; ++i) {
            const QByteArray number = QByteArray::number(qint64(i) * 7919 % count);
            const QByteArray name = "item " + number + ".txt";
            const int fd = ::open((files + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) {
                (void)::write(fd, name.constData(), name.size());
                ::close(fd);
            }
            const QByteArray folder = folders + "/Folder " + number;
            ::mkdir(folder.constData(), 0755);
            if (i % 10 == 0)
                ::mkdir((folder + "/inner").constData(), 0755);
        }
    }

    QTemporaryDir m_dir;
};

const char *folderName(const benchmark::State &state) {
    return state.range(0) == 0 ? "files" : "folders";
}

int entryCount(const benchmark::State &state) {
    return static_cast<int>(state.range(1));
}

// One action run from the event loop until done answers true: the whole span and the longest
// time the loop did not turn, in seconds.
struct Span {
    double total = 0;
    double stall = 0;
};

Span runInEventLoop(const std::function<void()> &action, const std::function<bool()> &done) {
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool started = false;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (started && done())
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        last = 0;
        started = true;
        action();
    });
    ticker.start();
    loop.exec();
    const qint64 total = clock.nsecsElapsed();
    return {total / 1e9, std::max(longest, total - last) / 1e9};
}

// Runs the action once per iteration (prepare, untimed, before each) and reports the spans,
// less a wait that is part of the action by design (waitMs).
void measure(benchmark::State &state, const std::function<void()> &prepare,
             const std::function<void()> &action, const std::function<bool()> &done,
             int waitMs = 0) {
    double stall = 0;
    for (auto _ : state) {
        prepare();
        const Span span = runInEventLoop(action, done);
        state.SetIterationTime(std::max(span.total - waitMs / 1000.0, 1e-6));
        stall = std::max(stall, span.stall);
    }
    state.counters["stall_ms"] = stall * 1000;
}

void listingArgs(benchmark::internal::Benchmark *bench) {
    bench->ArgNames({"folders", "entries"});
    for (const int count : {kSmall, kLarge}) {
        bench->Args({0, count});
        bench->Args({1, count});
    }
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

void treeArgs(benchmark::internal::Benchmark *bench) {
    bench->ArgNames({"folders", "entries"})->Args({1, kSmall})->Args({1, kLarge});
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

void BM_ReadFolderAndLstat(benchmark::State &state) {
    const QByteArray folder =
        QFile::encodeName(BigFolders::Get(entryCount(state)).path(folderName(state)));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = ::fdopendir(dirFd);
        int count = 0;
        while (dirent *entry = ::readdir(dir)) {
            struct stat info {};
            if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                ++count;
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(count);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_ReadFolderAndLstat)->Apply(listingArgs);

std::unique_ptr<TKxCustomShellList> bigList(const benchmark::State &state) {
    auto list = std::make_unique<TKxCustomShellList>();
    list->resize(600, 400);
    list->show();
    list->Folder().SetPath(BigFolders::Get(entryCount(state)).path(folderName(state)));
    QApplication::processEvents();
    return list;
}

// Whether the view has taken in all it read (views that read on the event loop's thread always
// have).
template <typename View> bool settled(const View &view) {
    if constexpr (requires { view.IsReading(); })
        return !view.IsReading();
    else
        return true;
}

// Runs the event loop until the view reports what it waits for (at most 10 s).
void waitFor(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// F5 in the list.
void BM_ListFill(benchmark::State &state) {
    const std::unique_ptr<TKxCustomShellList> list = bigList(state);
    const int count = entryCount(state);
    waitFor([&] { return settled(*list) && list->topLevelItemCount() == count; });
    measure(
        state, [] {}, [&] { list->Fill(); },
        [&] { return settled(*list) && list->topLevelItemCount() == count; });
    state.counters["items"] = list->topLevelItemCount();
}
BENCHMARK(BM_ListFill)->Apply(listingArgs);

void BM_ListRefreshUnchanged(benchmark::State &state) {
    const std::unique_ptr<TKxCustomShellList> list = bigList(state);
    const int count = entryCount(state);
    waitFor([&] { return settled(*list) && list->topLevelItemCount() == count; });
    measure(
        state, [] {}, [&] { list->Refresh(); },
        [&] { return settled(*list) && list->topLevelItemCount() == count; });
}
BENCHMARK(BM_ListRefreshUnchanged)->Apply(listingArgs);

// An entry made or removed in the folder before each refresh, as a folder that gains one file.
void toggleEntry(const QString &folder, bool folders, bool &present) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/changing"));
    if (present)
        folders ? ::rmdir(path.constData()) : ::unlink(path.constData());
    else if (folders)
        ::mkdir(path.constData(), 0755);
    else
        ::close(::open(path.constData(), O_WRONLY | O_CREAT, 0644));
    present = !present;
}

// One change in the folder, from the change to the list showing it: the time less the delay
// that a refresh waits after the first change of a burst.
void BM_ListRefreshAfterOneChange(benchmark::State &state) {
    const std::unique_ptr<TKxCustomShellList> list = bigList(state);
    const int count = entryCount(state);
    waitFor([&] { return settled(*list) && list->topLevelItemCount() == count; });
    list->activateWindow();
    list->setFocus();
    const QString folder = BigFolders::Get(count).path(folderName(state));
    bool present = false;
    measure(
        state, [] {}, [&] { toggleEntry(folder, state.range(0) != 0, present); },
        [&] { return list->topLevelItemCount() == count + (present ? 1 : 0); },
        ShellRefreshDelayMs(list->hasFocus()));
    if (present)
        toggleEntry(folder, state.range(0) != 0, present);
    waitFor([&] { return settled(*list) && list->topLevelItemCount() == count; });
}
BENCHMARK(BM_ListRefreshAfterOneChange)->Apply(listingArgs);

// Type-ahead: the name of the last item typed a key at a time, each key in a turn of the event
// loop of its own as keys come, then a name that none has.
void BM_ListTypeAhead(benchmark::State &state) {
    const std::unique_ptr<TKxCustomShellList> list = bigList(state);
    const int count = entryCount(state);
    waitFor([&] { return settled(*list) && list->topLevelItemCount() == count; });
    list->activateWindow();
    list->setFocus();
    const QString wanted =
        state.range(0) == 0 ? QStringLiteral("item %1.txt") : QStringLiteral("Folder %1");
    const QString typed = wanted.arg(count - 1) + QStringLiteral(" zz");
    int next = 0;
    std::function<void()> typeNext = [&] {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed[next]));
        QApplication::sendEvent(list.get(), &press);
        if (++next < typed.size())
            QTimer::singleShot(0, list.get(), typeNext);
    };
    measure(
        state,
        [&] {
            list->setCurrentItem(list->topLevelItem(0));
            list->keyboardSearch(QString()); // forgets what was typed before
            next = 0;
        },
        typeNext, [&] { return next == typed.size(); });
}
BENCHMARK(BM_ListTypeAhead)->Apply(listingArgs);

// A tree rooted at the big folders' parent, its root expanded, "folders" not yet.
std::unique_ptr<TKxCustomShellTree> bigTree(int count, QTreeWidgetItem *&folders) {
    auto tree = std::make_unique<TKxCustomShellTree>();
    tree->resize(300, 600);
    tree->show();
    tree->BaseFolder().SetPath(BigFolders::Get(count).root());
    tree->FillTree();
    QApplication::processEvents();
    folders = nullptr;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == QLatin1String("folders"))
            folders = root->child(i);
    }
    return tree;
}

void BM_TreeExpand(benchmark::State &state) {
    const int count = entryCount(state);
    std::unique_ptr<TKxCustomShellTree> tree;
    QTreeWidgetItem *folders = nullptr;
    measure(
        state,
        [&] {
            tree.reset();
            tree = bigTree(count, folders);
        },
        [&] { folders->setExpanded(true); },
        [&] { return settled(*tree) && folders->childCount() == count; });
    state.counters["nodes"] = folders->childCount();
}
BENCHMARK(BM_TreeExpand)->Apply(treeArgs);

// The nodes below the node, itself left out.
int nodesBelow(const QTreeWidgetItem *node) {
    int count = node->childCount();
    for (int i = 0; i < node->childCount(); ++i)
        count += nodesBelow(node->child(i));
    return count;
}

// `*` on "folders": every folder below it expanded (every tenth has a subfolder).
void BM_TreeExpandAll(benchmark::State &state) {
    const int count = entryCount(state);
    std::unique_ptr<TKxCustomShellTree> tree;
    QTreeWidgetItem *folders = nullptr;
    QElapsedTimer sinceCheck;
    measure(
        state,
        [&] {
            tree.reset();
            tree = bigTree(count, folders);
            tree->activateWindow();
            tree->setFocus();
            tree->setCurrentItem(folders);
            sinceCheck.start();
        },
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier,
                            QStringLiteral("*"));
            QApplication::sendEvent(tree.get(), &press);
        },
        [&] {
            // Counting the nodes takes a while itself: looked at every 10 ms.
            if (sinceCheck.elapsed() < 10)
                return false;
            sinceCheck.restart();
            return settled(*tree) && nodesBelow(folders) == count + (count + 9) / 10;
        });
    state.counters["nodes"] = nodesBelow(folders);
}
BENCHMARK(BM_TreeExpandAll)
    ->ArgNames({"folders", "entries"})
    ->Args({1, 2000})
    ->Args({1, kSmall})
    ->Args({1, kLarge})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// F5 in the tree.
void BM_TreeRefreshUnchanged(benchmark::State &state) {
    const int count = entryCount(state);
    QTreeWidgetItem *folders = nullptr;
    const std::unique_ptr<TKxCustomShellTree> tree = bigTree(count, folders);
    folders->setExpanded(true);
    waitFor([&] { return settled(*tree) && folders->childCount() == count; });
    measure(
        state, [] {}, [&] { tree->RefreshNodes(); },
        [&] { return settled(*tree) && folders->childCount() == count; });
}
BENCHMARK(BM_TreeRefreshUnchanged)->Apply(treeArgs);

// One change in the expanded folder, from the change to the tree showing it, less the delay.
void BM_TreeRefreshAfterOneChange(benchmark::State &state) {
    const int count = entryCount(state);
    QTreeWidgetItem *folders = nullptr;
    const std::unique_ptr<TKxCustomShellTree> tree = bigTree(count, folders);
    folders->setExpanded(true);
    waitFor([&] { return settled(*tree) && folders->childCount() == count; });
    tree->activateWindow();
    tree->setFocus();
    const QString folder = BigFolders::Get(count).path("folders");
    bool present = false;
    measure(
        state, [] {}, [&] { toggleEntry(folder, true, present); },
        [&] { return folders->childCount() == count + (present ? 1 : 0); },
        ShellRefreshDelayMs(tree->hasFocus()));
    if (present)
        toggleEntry(folder, true, present);
}
BENCHMARK(BM_TreeRefreshAfterOneChange)->Apply(treeArgs);

} // namespace

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv);
}
