// Feeds module names as they arrive from the server (Windows-1251 bytes, alone and as the name
// of a block description) to the icon and help page look-ups, over real folders made once under
// a temporary folder: odd names, names that differ only in case, links out of the folder and
// to nowhere, a folder where a file is expected and the reverse. A name never reaches a file
// outside its own folder: the answer is empty, or the file <root>/ICONS_NEW/ICON_TORV/<d>/<f>
// where d matches the name and f the name with ".png" (<root>/HELP/<f>, f the name with
// "_H.htm", for a help page), exactly where such an entry exists, else ignoring case; the icon
// look-up's cache gives the same answer.
//
// Input: names separated by 0x01 bytes; the whole input is also read as a block description
// and decoded as a help page.
#include "console/link/consoletext.h"
#include "console/link/moduleiconfiles.h"
#include "console/link/srvmessage.h"
#include "console/windows/panes/helpview.h"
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
        // Help pages of some of them, one in another case, one a folder, one a link out.
        const QString help = folder.path() + QStringLiteral("/HELP");
        require(QDir().mkpath(help));
        for (const char *page : {"PSU_H.htm", "psu2_h.HTM", "Блок питания_H.htm", " lead_H.htm"})
            touch(help + u'/' + QString::fromUtf8(page));
        require(QDir(help).mkpath(QStringLiteral("EMPTY_H.htm")));
        require(QDir(folder.path()).mkpath(QStringLiteral("outside")));
        touch(folder.path() + QStringLiteral("/outside/OUT_H.htm"));
        require(QFile::link(folder.path() + QStringLiteral("/outside/OUT_H.htm"),
                            help + QStringLiteral("/OUT_H.htm")));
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

// An answer of a look-up for the entries `names` under `folder`, one a level: empty, or the
// exact path where it is a file, else a file whose path matches them ignoring case.
void checkAnswer(const QString &file, const QString &folder, const QStringList &names) {
    const QString exact = folder + u'/' + names.join(u'/');
    if (QFileInfo(exact).isFile()) {
        require(file == exact);
        return;
    }
    if (file.isEmpty())
        return;
    require(file.startsWith(folder + u'/') && QFileInfo(file).isFile());
    const QStringList parts = file.mid(folder.size() + 1).split(u'/');
    require(parts.size() == names.size());
    for (qsizetype i = 0; i < parts.size(); ++i)
        require(parts[i].compare(names[i], Qt::CaseInsensitive) == 0);
}

void checkName(ModuleIconFiles &cache, const QString &name) {
    const QString icon = moduleIconFile(root(), name);
    require(cache.fileOf(name) == icon && cache.fileOf(name) == icon);
    const QString help = HelpView::helpPageFile(root(), name);
    if (!staysInFolder(name)) {
        require(icon.isEmpty() && help.isEmpty());
        return;
    }
    checkAnswer(icon, root() + QStringLiteral("/ICONS_NEW/ICON_TORV"),
                {name, name + QStringLiteral(".png")});
    checkAnswer(help, root() + QStringLiteral("/HELP"), {name + QStringLiteral("_H.htm")});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    ModuleIconFiles cache(root());
    for (const QByteArrayView name : QByteArray(bytes.toByteArray()).split('\x01'))
        checkName(cache, fromWin1251(name));

    // As the name of a block description: one word a character, as the wire carries it.
    std::vector<int16_t> words(size);
    for (std::size_t i = 0; i < size; ++i)
        words[i] = int16_t(data[i]);
    checkName(cache, splitBlockDescription(words).name);

    // The bytes as a help page's content, with or without a declared character set.
    (void)HelpView::decodePage(bytes);
    return 0;
}
