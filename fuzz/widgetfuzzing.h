#pragma once

#include <QApplication>

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The start of a target that makes widgets, from LLVMFuzzerInitialize (before libFuzzer reads
// its flags): per-input leak checks are off unless asked for, since the toolkit's caches keep
// what it has drawn (the targets search the whole heap now and then instead); an offscreen
// QApplication, silent, that lives as long as the process.
inline void StartWidgetFuzzing(int *fuzzerArgc, char ***fuzzerArgv) {
    static std::vector<char *> arguments(*fuzzerArgv, *fuzzerArgv + *fuzzerArgc);
    static char noLeakChecks[] = "-detect_leaks=0";
    if (std::none_of(arguments.begin(), arguments.end(),
                     [](const char *a) { return std::strncmp(a, "-detect_leaks=", 14) == 0; }))
        arguments.insert(arguments.begin() + 1, noLeakChecks);
    arguments.push_back(nullptr);
    *fuzzerArgc = int(arguments.size()) - 1;
    *fuzzerArgv = arguments.data();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static int argc = 1;
    static char *argv[] = {arguments[0], nullptr};
    new QApplication(argc, argv);
}

// Inputs between two searches of the whole heap for leaked blocks.
inline constexpr int LEAK_CHECK_INPUTS = 2000;

// At the end of every input: every LEAK_CHECK_INPUTS inputs, a block nothing points to crashes.
inline void CheckLeaksNowAndThen() {
#if __has_feature(address_sanitizer)
    static int inputs = 0;
    if (++inputs % LEAK_CHECK_INPUTS == 0 && __lsan_do_recoverable_leak_check() != 0)
        __builtin_trap();
#endif
}
