// Feeds module names as they arrive from the server (Windows-1251 bytes, alone and as the name
// of a block description) to the icon look-up, over a real icon folder made once under a
// temporary folder: odd names, names that differ only in case, links out of the folder and to
// nowhere, a folder where a file is expected and the reverse. A name never reaches a file
// outside its own folder: the answer is empty, or the file <root>/ICONS_NEW/ICON_TORV/<d>/<f>
// where d matches the name and f the name with ".png" (exactly where such an entry exists,
// else ignoring case); the look-up's cache gives the same answer.
//
// Input: names separated by 0x01 bytes; the whole input is also read as a block description.
#include "console/link/consoletext.h"
#include "console/link/moduleiconfiles.h"
#include "console/link/srvmessage.h"
#include "platform/codec1251.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

// Icon folders named as modules are, and entries that are not what their names promise.
const char *const iconFolders[] = {"PSU",          "psu",           "Psu2",    "AMP-8",
                                   "Блок питания", "odd; =,[x] #1", "Ünïcödé", "dots..",
                                   " lead",        "trail ",        "EMPTY",   "FILEDIR"};

void touch(const QString &path) {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly));
}

// The folder every look-up goes to; made once, removed at exit.
const QString &root() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/fuzz_modulenames-XXXXXX"));
    static const QString path = [] {
        require(folder.isValid());
        const QString icons = folder.path() + QStringLiteral("/ICONS_NEW/ICON_TORV");
        require(QDir().mkpath(icons));
        for (const char *name : iconFolders) {
            const QString module = QString::fromUtf8(name);
            require(QDir(icons).mkpath(module));
            if (module != QLatin1String("EMPTY") && module != QLatin1String("FILEDIR"))
                touch(icons + u'/' + module + u'/' + module + QStringLiteral(".png"));
        }
        // Another case of the file only; a folder where the file should be.
        touch(icons + QStringLiteral("/Psu2/PSU2.PNG"));
        require(QDir(icons).mkpath(QStringLiteral("FILEDIR/FILEDIR.png")));
        // A file where a folder should be; links out of the folder and to nowhere.
        touch(icons + QStringLiteral("/PLAIN"));
        require(QDir(folder.path()).mkpath(QStringLiteral("outside/OUT")));
        touch(folder.path() + QStringLiteral("/outside/OUT/OUT.png"));
        touch(folder.path() + QStringLiteral("/ICONS_NEW/secret.png"));
        require(QFile::link(folder.path() + QStringLiteral("/outside/OUT"),
                            icons + QStringLiteral("/OUT")));
        require(QFile::link(folder.path() + QStringLiteral("/nowhere"),
                            icons + QStringLiteral("/GONE")));
        return folder.path();
    }();
    return path;
}

bool staysInFolder(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

void checkIcon(ModuleIconFiles &cache, const QString &name) {
    const QString file = moduleIconFile(root(), name);
    require(cache.fileOf(name) == file && cache.fileOf(name) == file);
    if (!staysInFolder(name)) {
        require(file.isEmpty());
        return;
    }
    const QString icons = root() + QStringLiteral("/ICONS_NEW/ICON_TORV/");
    const QString exact = icons + name + u'/' + name + QStringLiteral(".png");
    if (QFileInfo(exact).isFile()) {
        require(file == exact);
        return;
    }
    if (file.isEmpty())
        return;
    require(file.startsWith(icons) && QFileInfo(file).isFile());
    const QStringList parts = file.mid(icons.size()).split(u'/');
    require(parts.size() == 2);
    require(parts[0].compare(name, Qt::CaseInsensitive) == 0);
    require(parts[1].compare(name + QStringLiteral(".png"), Qt::CaseInsensitive) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    ModuleIconFiles cache(root());
    for (const QByteArrayView name : QByteArray(bytes.toByteArray()).split('\x01'))
        checkIcon(cache, fromWin1251(name));

    // As the name of a block description: one word a character, as the wire carries it.
    std::vector<int16_t> words(size);
    for (std::size_t i = 0; i < size; ++i)
        words[i] = int16_t(data[i]);
    checkIcon(cache, splitBlockDescription(words).name);
    return 0;
}
