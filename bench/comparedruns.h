#pragma once

// Runs of one measurement side by side, each in a child process: this program's console, the
// console of another build (the baseline, given as the path of the same benchmark program built
// there) and a bare Qt window that does the same network work, on each Qt platform asked for
// (offscreen, and xcb on the display in DISPLAY). The children print their figures as
// "name=value" words; the parent hands them to Google Benchmark as counters, one benchmark a
// platform and variant, so one report holds them all.
//
// Options, taken out of the arguments before Google Benchmark sees them:
//   --baseline=PATH         the benchmark program of the build to compare with (optional)
//   --platforms=A,B         Qt platforms to run on (default: offscreen)

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct ComparedRuns {
    QString baseline;
    QStringList platforms{QStringLiteral("offscreen")};
};

// Takes --baseline= and --platforms= out of the arguments.
inline ComparedRuns takeComparedRuns(int &argc, char **argv) {
    ComparedRuns runs;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--baseline=")))
            runs.baseline = argument.section(QLatin1Char('='), 1);
        else if (argument.startsWith(QLatin1String("--platforms=")))
            runs.platforms =
                argument.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return runs;
}

// The environment of a child on the given Qt platform.
inline QProcessEnvironment platformEnvironment(const QString &platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return environment;
}

// Every "name=value" word of the text.
inline std::map<std::string, double> parseFigures(const QByteArray &text) {
    std::map<std::string, double> figures;
    for (const QByteArray &word : text.simplified().split(' ')) {
        const qsizetype eq = word.indexOf('=');
        bool ok = false;
        const double value = word.mid(eq + 1).toDouble(&ok);
        if (eq > 0 && ok)
            figures[word.left(eq).toStdString()] = value;
    }
    return figures;
}

// Runs `program` with `arguments` on `platform` to its end (its output passes through to
// ours as it comes) and returns its figures; empty when it failed.
inline std::map<std::string, double> runChild(const QString &program, const QStringList &arguments,
                                              const QString &platform, int timeoutMs) {
    QProcess child;
    child.setProcessEnvironment(platformEnvironment(platform));
    // The consoles' debug lines.
    child.setStandardErrorFile(QProcess::nullDevice());
    QByteArray output;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray more = child.readAllStandardOutput();
        std::fwrite(more.constData(), 1, std::size_t(more.size()), stdout);
        std::fflush(stdout);
        output += more;
    });
    child.start(program, arguments);
    if (!child.waitForStarted())
        return {};
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
    }
    output += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return parseFigures(output);
}

// The mean of each figure; over several runs also its least, median and largest value.
inline void addCounters(benchmark::State &state,
                        std::map<std::string, std::vector<double>> &samples) {
    for (auto &[figure, values] : samples) {
        if (figure == "iteration_s" || values.empty())
            continue;
        std::sort(values.begin(), values.end());
        double sum = 0;
        for (const double value : values)
            sum += value;
        state.counters[figure] = sum / double(values.size());
        if (values.size() > 1) {
            state.counters[figure + "_min"] = values.front();
            state.counters[figure + "_median"] = values[values.size() / 2];
            state.counters[figure + "_max"] = values.back();
        }
    }
}

// Registers one benchmark per platform and variant ("bare" unless bare is false, "new" and, with
// a baseline, "old"); `measure` runs one variant on one platform and returns its figures.
using MeasureVariant = std::function<std::map<std::string, double>(
    const QString &program, const QString &variant, const QString &platform)>;

inline void registerComparedRuns(const char *name, const ComparedRuns &runs,
                                 const MeasureVariant &measure, int iterations, bool bare = true) {
    // This program; the application object that would name it is not made yet.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    for (const QString &platform : runs.platforms) {
        std::vector<std::pair<QString, QString>> variants;
        if (bare)
            variants.emplace_back(QStringLiteral("bare"), self);
        variants.emplace_back(QStringLiteral("new"), self);
        if (!runs.baseline.isEmpty())
            variants.emplace_back(QStringLiteral("old"), runs.baseline);
        for (const auto &[variant, program] : variants) {
            const std::string title =
                std::string(name) + "/" + platform.toStdString() + "/" + variant.toStdString();
            benchmark::RegisterBenchmark(
                title.c_str(),
                [=](benchmark::State &state) {
                    std::map<std::string, std::vector<double>> samples;
                    for (auto _ : state) {
                        const auto started = std::chrono::steady_clock::now();
                        const std::map<std::string, double> figures =
                            measure(program, variant, platform);
                        if (figures.empty()) {
                            state.SkipWithError("the child gave no figures");
                            return;
                        }
                        // The child's own time where it gives one, else the whole run's.
                        const auto time = figures.find("iteration_s");
                        state.SetIterationTime(time != figures.end()
                                                   ? time->second
                                                   : std::chrono::duration<double>(
                                                         std::chrono::steady_clock::now() - started)
                                                         .count());
                        for (const auto &[figure, value] : figures)
                            samples[figure].push_back(value);
                    }
                    addCounters(state, samples);
                })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// The parent's main after registerComparedRuns(): the children are started from its own event
// loop's thread.
inline int runComparedRuns(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
