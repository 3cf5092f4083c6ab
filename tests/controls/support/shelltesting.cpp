/*
 * Shared helpers for the shell-control tests. ScopedDesktop swaps in a desktop folder built over a
 * test home and a mount list that can change while it lives, and its destructor puts the global
 * desktop folder and the reader's wait back. The other helpers finish a view's inline name edit as
 * its delegate would, wait on the event loop with a bound, run a check with root's rights dropped,
 * write a file at a raw byte path, and read from /proc how many inotify instances and watches this
 * process holds.
 */
#include "tests/controls/support/shelltesting.h"

#include "controls/shell/shellfolderreader.h"
#include "controls/shell/shellutils.h"
#include "platform/shelldesktopfolder.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// User and group id that PassesAsNobody switches the forked child to.
constexpr uid_t kNobody = 65534;

} // namespace

ScopedDesktop::ScopedDesktop(const QString &homePath, const QList<MountPoint> &mounts)
    : m_mounts(std::make_shared<QList<MountPoint>>(mounts)) {
    // The mount list sits behind a shared pointer so that SetMounts and the lambda given to the
    // environment share one list; the lambda copies it on each call, so a later SetMounts shows up
    // without rebuilding the desktop folder.
    SetDesktopFolder(std::make_shared<ShellDesktopFolder>(
        ShellEnvironment{homePath, [held = m_mounts] { return *held; }}));
    // -1 is the setting under which, per the class comment, views wait for each folder they read;
    // the destructor restores kDefaultWaitMs.
    ShellFolderReader::SetWaitMs(-1);
}

ScopedDesktop::~ScopedDesktop() {
    // Dropping the desktop folder also drops the environment and with it the lambda's share of the
    // mount list.
    SetDesktopFolder(nullptr);
    ShellFolderReader::SetWaitMs(ShellFolderReader::kDefaultWaitMs);
}

MountPoint LocalMount(const QString &path) {
    // The path goes through QFile::encodeName, so a test folder's name reaches the mount as the
    // file system's bytes.
    return {QFile::encodeName(path), QStringLiteral("ext4"), QStringLiteral("/dev/test"), "/"};
}

bool EndNameEdit(QAbstractItemView &view, const QString &text, bool commit) {
    QLineEdit *editor = nullptr;
    // Keeps the last visible line edit in findChildren order; hidden ones are editors already
    // closed but not yet deleted.
    for (QLineEdit *candidate : view.viewport()->findChildren<QLineEdit *>()) {
        if (!candidate->isHidden())
            editor = candidate;
    }
    if (editor == nullptr)
        return false;
    editor->setText(text);
    QAbstractItemDelegate *delegate = view.itemDelegate();
    // commitData is emitted only when committing, so a cancel leaves the model untouched;
    // closeEditor then ends the edit with the matching hint.
    if (commit)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, commit ? QAbstractItemDelegate::SubmitModelCache
                                              : QAbstractItemDelegate::RevertModelCache);
    return true;
}

bool ProcessEventsUntil(const std::function<bool()> &done) {
    // Each round runs a fresh local loop for 50 ms, so 600 rounds make the 30 s ceiling; done is
    // checked before each round, so a condition already true costs no waiting.
    for (int round = 0; round < 600 && !done(); ++round) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

bool PassesAsNobody(const std::function<bool()> &check) {
    // Without root no ids can be changed, so the check runs in this process.
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups first and the uid last: once the uid is no longer root, setgroups and setresgid
        // would be refused; _exit leaves the parent's atexit handlers and buffers alone.
        const bool dropped = ::setgroups(0, nullptr) == 0 &&
                             ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                             ::setresuid(kNobody, kNobody, kNobody) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait, a death by signal or a nonzero exit all give false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool WriteFile(const QByteArray &path, const QByteArray &contents, mode_t mode) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return false;
    // A single write; a short write counts as failure, and close runs either way.
    const bool written = ::write(fd, contents.constData(), contents.size()) == contents.size();
    return ::close(fd) == 0 && written;
}

int HighestInotifyWatch() {
    int highest = 0;
    // Only inotify descriptors list wd: words in their fdinfo, so other descriptors add nothing.
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fdinfo")) {
        std::ifstream info(entry.path());
        std::string word;
        while (info >> word) {
            // "inotify wd:1f ino:... sdev:... mask:...", the number in hexadecimal.
            if (word.rfind("wd:", 0) == 0)
                highest =
                    std::max(highest, static_cast<int>(std::stoul(word.substr(3), nullptr, 16)));
        }
    }
    return highest;
}

int InotifyDescriptorCount() {
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error_code overload gives an empty path instead of throwing when a link cannot be
        // read; inotify descriptors link to anon_inode:inotify.
        if (std::filesystem::read_symlink(entry.path(), error).string().find("inotify") !=
            std::string::npos)
            ++count;
    }
    return count;
}
