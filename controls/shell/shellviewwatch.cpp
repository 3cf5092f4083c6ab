/*
 * Keeps each watched folder as a counted entry keyed by its raw path. The first use asks the
 * change thread for a watch and records the slot it returns, so events posted with a slot can be
 * mapped back to a folder. When the system refuses the watch, the folder is stamped instead and
 * compared every kPollIntervalMs. Every change, whether from an event or from polling, passes
 * through takeChange, which drops it under a change hold or once after IgnoreNextChange, and
 * otherwise starts the single-shot delay timer. When the timer fires it calls the refresh, which
 * calls MayRefresh and then TakeChanges; while the view is held or busy, MayRefresh marks the
 * refresh due and RunDue runs it later.
 */
#include "controls/shell/shellviewwatch.h"

#include "controls/framework/controlservices.h"
#include "controls/shell/changenotifyevent.h"
#include "controls/shell/shelldata.h"
#include "controls/shell/tchangehandlerthread.h"
#include "platform/nametext.h"

#include <QWidget>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Errors that say the system has no more watches to give, not that the folder is no folder.
bool IsRefusal(int error) {
    return error == ENOSPC || error == EMFILE || error == ENFILE || error == ENOMEM;
}

// Why the system refused: inotify's own errno codes name other things ("No space left on
// device" is the limit of watches, "Too many open files" the limit of instances).
QString WatchRefusalText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the system's limit of watched folders is reached");
    case EMFILE:
        return QStringLiteral("the system's limit of change-notification instances is reached");
    default:
        // Every other error is described by the C library's message.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

ShellViewWatch::ShellViewWatch(QWidget *view, std::function<void()> refresh,
                               std::function<bool()> busy)
    : m_view(view)
    , m_refresh(std::move(refresh))
    , m_busy(std::move(busy)) {
    // Single shot, and takeChange only starts it when it is idle, so the delay runs from the first
    // change of a burst and later changes do not push it back.
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, [this] { CallGuarded([&] { m_refresh(); }); });
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { poll(); });
}

ShellViewWatch::~ShellViewWatch() = default;

void ShellViewWatch::Watch(const QList<QByteArray> &folders, int filter, bool force) {
    // Unless forced, a thread that already exists, the same filter and the same folders leave
    // every watch in place. The folders are sorted and their duplicates removed so the list can be
    // compared with Folders().
    if (!force && m_thread != nullptr && filter == m_filter) {
        QList<QByteArray> wanted = folders;
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted == Folders())
            return;
    }
    // unwatchFolder also lowers the polled count, so it is back to 0 before the folders are added
    // again; duplicates in folders then count as extra uses.
    for (const Watched &watched : std::as_const(m_watched))
        unwatchFolder(watched);
    m_watched.clear();
    m_slotFolders.clear();
    for (const QByteArray &folder : folders)
        Add(folder, filter);
    m_filter = filter;
    updatePolling();
}

void ShellViewWatch::Add(const QByteArray &folder, int filter) {
    // The thread is made by the first Add and lives until Stop; the filter given here applies to
    // this watch and to every later one.
    if (m_thread == nullptr)
        m_thread =
            std::make_unique<TChangeHandlerThread>(this, ChangeNotifyEvent::ShellChangeType());
    m_filter = filter;
    Watched &watched = m_watched[folder];
    // Only the first use creates a watch; later uses only count. For example, three Adds followed
    // by two Removes keep the watch.
    if (watched.uses++ > 0)
        return;
    watchFolder(folder, watched);
    // A refused folder may be the first one polled, so the poll timer may need to start.
    if (watched.polled)
        updatePolling();
}

void ShellViewWatch::Remove(const QByteArray &folder) {
    const auto found = m_watched.find(folder);
    // Unknown folders are ignored, and the entry goes only when its last use is removed.
    if (found == m_watched.end() || --found->uses > 0)
        return;
    const bool polled = found->polled;
    unwatchFolder(*found);
    m_watched.erase(found);
    if (polled)
        updatePolling();
}

void ShellViewWatch::watchFolder(const QByteArray &folder, Watched &watched) {
    // A failure other than a refusal, such as a path that is no folder, leaves the folder counted
    // but neither watched nor polled.
    const int error = AddWatch(folder, m_filter, watched.slot);
    if (watched.slot >= 0)
        m_slotFolders.insert(watched.slot, folder);
    if (!IsRefusal(error))
        return;
    watched.polled = true;
    // The first stamp is the baseline that poll compares against.
    watched.stamp = stampOf(folder);
    ++m_polledCount;
    noticeRefusal(folder, error);
}

// The slot is dropped from m_slotFolders, so a late event for that slot counts as a change of
// anything; the thread then frees the slot.
void ShellViewWatch::unwatchFolder(const Watched &watched) {
    if (watched.polled)
        --m_polledCount;
    if (watched.slot >= 0) {
        m_slotFolders.remove(watched.slot);
        if (m_thread != nullptr)
            m_thread->Remove(watched.slot);
    }
}

void ShellViewWatch::noticeRefusal(const QByteArray &folder, int error) {
    // Only the first refusal is announced, and only while a handler is set. The message is sent
    // through a zero-delay timer, so it shows after the current call has returned.
    if (m_noticeGiven || !OnNotice)
        return;
    m_noticeGiven = true;
    QTimer::singleShot(0, this, [this, folder, error] {
        if (OnNotice)
            OnNotice(QStringLiteral("The system does not report changes in \"%1\" (%2), so it is "
                                    "checked every %3 seconds instead.")
                         .arg(NameToDisplayText(folder), WatchRefusalText(error))
                         .arg(kPollIntervalMs / 1000));
    });
}

// The poll timer runs exactly while some folder is polled; start is skipped when the timer is
// already active, so its phase is kept.
void ShellViewWatch::updatePolling() {
    if (m_polledCount == 0)
        m_pollTimer.stop();
    else if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

int ShellViewWatch::AddWatch(const QByteArray &folder, int filter, int &slot) {
    // The final false asks for this folder alone, not its subtree.
    return m_thread->Add(folder, filter, slot, false) ? 0 : m_thread->LastError();
}

void ShellViewWatch::Stop() {
    // Destroying the thread closes every watch at once, so no slot is removed one by one.
    // m_noticeGiven is kept, so the notice is still given only once.
    m_thread.reset();
    m_watched.clear();
    m_slotFolders.clear();
    m_changes = {};
    m_polledCount = 0;
    m_pollTimer.stop();
}

QList<QByteArray> ShellViewWatch::Folders() const {
    QList<QByteArray> folders = m_watched.keys();
    std::sort(folders.begin(), folders.end());
    return folders;
}

QList<QByteArray> ShellViewWatch::PolledFolders() const {
    QList<QByteArray> folders;
    for (auto watched = m_watched.cbegin(); watched != m_watched.cend(); ++watched) {
        if (watched->polled)
            folders << watched.key();
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Times in nanoseconds, plus the inode and device: a folder replaced by another with the same
// times still differs by its inode, and one that cannot be stat'ed stamps as all zero with exists
// false.
ShellViewWatch::Stamp ShellViewWatch::stampOf(const QByteArray &folder) {
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, info.st_ino,
            info.st_dev};
}

// Every polled folder is stamped first, and then one change of anything is raised, so several
// folders changing in the same tick cause a single refresh.
void ShellViewWatch::poll() {
    bool changed = false;
    for (auto watched = m_watched.begin(); watched != m_watched.end(); ++watched) {
        if (!watched->polled)
            continue;
        const Stamp now = stampOf(watched.key());
        if (!(now == watched->stamp)) {
            watched->stamp = now;
            changed = true;
        }
    }
    if (changed)
        Changed();
}

bool ShellViewWatch::takeChange() {
    // The change hold is tested first, so a change dropped during the view's own drag does not use
    // up the ignore-once flag.
    if (m_changeHolds > 0)
        return false;
    if (m_ignoreNextChange) {
        m_ignoreNextChange = false;
        return false;
    }
    if (!m_delayTimer.isActive())
        m_delayTimer.start(ShellRefreshDelayMs(m_view != nullptr && m_view->hasFocus()));
    return true;
}

void ShellViewWatch::Changed() {
    if (takeChange())
        m_changes.all = true;
}

void ShellViewWatch::Changed(const QByteArray &folder, const QSet<QByteArray> &names) {
    // Once all is set, names no longer matter. count is the total of names across every folder:
    // the folder's old size is taken off and its merged size added back. For example, 3 known
    // names plus 4 new ones with 1 overlap move count from 3 to 6. Past kMaxNamedChanges the names
    // are dropped in favour of a change of anything.
    if (!takeChange() || m_changes.all)
        return;
    QSet<QByteArray> &known = m_changes.names[folder];
    m_changes.count -= known.size();
    known.unite(names);
    m_changes.count += known.size();
    if (m_changes.count > kMaxNamedChanges)
        m_changes = {true, {}, 0};
}

ShellViewWatch::Changes ShellViewWatch::TakeChanges() {
    // An empty Changes is left behind, so each change is taken only once.
    return std::exchange(m_changes, Changes{});
}

bool ShellViewWatch::MayRefresh() {
    // A held or busy view marks the refresh due instead. A refresh allowed to run stops the delay
    // timer, so the same burst does not trigger a second refresh.
    if (m_holds > 0 || (m_busy && m_busy())) {
        m_due = true;
        return false;
    }
    m_due = false;
    m_delayTimer.stop();
    return true;
}

void ShellViewWatch::RunDue() {
    // m_busy is not asked here; a refresh that calls MayRefresh asks it again and clears the due
    // flag.
    if (m_due && m_holds == 0)
        CallGuarded([&] { m_refresh(); });
}

ShellViewWatch::State ShellViewWatch::state() const {
    if (m_holds > 0 || (m_busy && m_busy()))
        return m_due ? State::HeldDue : State::Held;
    // A refresh that is due but no longer held still reads as HeldDue until RunDue or a refresh
    // clears it.
    if (m_due)
        return State::HeldDue;
    return m_delayTimer.isActive() ? State::Waiting : State::Idle;
}

ShellViewWatch::Scope::Scope(ShellViewWatch &watch, Hold hold)
    : m_watch(watch)
    , m_hold(hold) {
    // Each Scope adds one hold; RefreshAndChanges also adds a change hold, under which takeChange
    // drops changes. The destructor undoes exactly what the constructor added.
    ++m_watch.m_holds;
    if (hold == Hold::RefreshAndChanges)
        ++m_watch.m_changeHolds;
}

ShellViewWatch::Scope::~Scope() {
    --m_watch.m_holds;
    if (m_hold == Hold::RefreshAndChanges)
        --m_watch.m_changeHolds;
}

void ShellViewWatch::customEvent(QEvent *event) {
    // Named changes of a known slot are merged by name. Events without names, or for a slot no
    // longer mapped, count as a change of anything.
    if (event->type() == ChangeNotifyEvent::ShellChangeType()) {
        const auto *change = static_cast<ChangeNotifyEvent *>(event);
        const auto folder = m_slotFolders.constFind(change->Slot());
        if (change->Named() && folder != m_slotFolders.cend())
            Changed(*folder, change->Names());
        else
            Changed();
        return;
    }
    QObject::customEvent(event);
}
