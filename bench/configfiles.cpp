/*
 * Measures FormMainState loading and saving a core config of 250 users and 250 racks, with a gui
 * section per user, and SortIpList on 250 and 5000 shuffled addresses. Each benchmark builds its
 * CoreFolder once in a temporary directory, then every iteration reloads or rewrites those same
 * files.
 */
#include "setup/addresslist.h"
#include "setup/formmainstate.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// The fixed seed gives the same list on every run; the loop counts entries in the list, not draws.
QStringList addresses(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> octet(0, 255);
    QStringList list;
    while (list.size() < count) {
        AddUniqueIp(list, QStringLiteral("%1.%2.%3.%4")
                              .arg(octet(random))
                              .arg(octet(random))
                              .arg(octet(random))
                              .arg(octet(random)));
    }
    return list;
}

// A core folder whose core file lists 250 users and 250 racks, and a gui file with a section
// for every user.
struct CoreFolder {
    CoreFolder() {
        state.SetCoreDir(dir.path() + "/");
        for (const QString &user : addresses(250, 1))
            state.AddIp(FormMainState::Part::CoreGui, user);
        const QStringList racks = addresses(250, 2);
        for (const QString &rack : racks)
            state.AddIp(FormMainState::Part::CoreRack, rack);
        state.SaveCoreConfig();
        // Every user's section is granted the same first 20 racks.
        for (const QString &user : state.CoreGui()) {
            state.LoadGuiSection(user);
            state.GrantRacks(racks.mid(0, 20));
            state.SaveGuiSection();
        }
    }

    // Declared before state so it is built first: state's file paths come from it.
    QTemporaryDir dir;
    FormMainState state{dir.filePath("netsetup.ini"), dir.filePath("netsetup.dat")};
};

void BM_LoadCoreConfig(benchmark::State &s) {
    CoreFolder folder;
    for (auto _ : s) {
        folder.state.LoadCoreConfig();
        benchmark::DoNotOptimize(folder.state.CoreRack().size());
    }
}
BENCHMARK(BM_LoadCoreConfig)->Unit(benchmark::kMillisecond);

void BM_SaveCoreConfig(benchmark::State &s) {
    CoreFolder folder;
    for (auto _ : s)
        folder.state.SaveCoreConfig();
}
BENCHMARK(BM_SaveCoreConfig)->Unit(benchmark::kMillisecond);

void BM_SortIpList(benchmark::State &s) {
    QStringList shuffled = addresses(int(s.range(0)), 3);
    for (auto _ : s) {
        // A fresh copy each iteration keeps the input unsorted; the copy is timed too.
        QStringList list = shuffled;
        SortIpList(list);
        benchmark::DoNotOptimize(list.front());
    }
}
BENCHMARK(BM_SortIpList)->Arg(250)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
