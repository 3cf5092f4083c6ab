/*
 * Runs one watching thread per object over a State it shares with that thread. The owner's thread
 * adds and removes folders under the mutex, while the watching thread waits on the wake event and
 * the notification descriptor, and posts the owner one ChangeNotifyEvent for each folder that
 * changed. The destructor sets quit and signals the wake event. If the thread does not end within
 * the quit timeout, the state is marked abandoned, the owner is cleared and the notification is
 * taken out, so the thread has nothing left to post to and ends when it next takes the lock.
 */
#include "controls/shell/tchangehandlerthread.h"

#include "controls/shell/changenotifyevent.h"
#include "platform/changenotification.h"
#include "platform/fdwait.h"
#include "platform/wakeevent.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <cerrno>
#include <vector>

struct TChangeHandlerThread::State {
    QMutex mutex; // guards everything below but the wake event
    WakeEvent command;
    QObject *owner = nullptr;
    QEvent::Type eventType = QEvent::None;
    CommandHook beforeCommand;
    bool quit = false;
    // Set when the owner gave up waiting for the thread to stop.
    bool abandoned = false;
    // None when the system gave no inotify instance.
    std::unique_ptr<ChangeNotification> notification;
    int openError = 0;
};

TChangeHandlerThread::TChangeHandlerThread(QObject *owner, QEvent::Type eventType)
    : TChangeHandlerThread(owner, eventType, kQuitTimeoutMs, nullptr) {}

TChangeHandlerThread::TChangeHandlerThread(QObject *owner, QEvent::Type eventType,
                                           int quitTimeoutMs, CommandHook beforeCommand)
    : m_state(std::make_shared<State>())
    , m_quitTimeoutMs(quitTimeoutMs) {
    m_state->owner = owner;
    m_state->eventType = eventType;
    m_state->beforeCommand = std::move(beforeCommand);
    m_state->notification = ChangeNotification::Open();
    if (!m_state->notification)
        m_state->openError = errno;
    // The thread holds the state itself, so a thread that outlives this object still finds it.
    m_thread = QThread::create([state = m_state] { run(state); });
    m_thread->start();
}

TChangeHandlerThread::~TChangeHandlerThread() {
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->quit = true;
    }
    m_state->command.signal();
    if (m_thread->wait(m_quitTimeoutMs)) {
        delete m_thread;
        return;
    }
    qWarning("change-notification thread did not stop in time; its watches are closed");
    std::unique_ptr<ChangeNotification> watches;
    // The lock is only tried, with a timeout, because the stuck thread may be holding it; if it
    // cannot be taken, the state is left as it is. When watches goes out of scope at the end, the
    // notification is closed outside the lock.
    if (m_state->mutex.tryLock(kCommandTimeoutMs)) {
        m_state->abandoned = true;
        m_state->owner = nullptr;
        watches = std::move(m_state->notification);
        m_state->mutex.unlock();
    }
    // The thread object goes once the thread has ended.
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

void TChangeHandlerThread::run(const std::shared_ptr<State> &state) {
    // The wake event is first, so a result of 0 is taken as a command and any higher result as the
    // notification; without an instance, only the wake event is waited on.
    std::vector<int> fds = {state->command.fd()};
    {
        QMutexLocker lock(&state->mutex);
        if (state->notification)
            fds.push_back(state->notification->fd());
    }
    for (;;) {
        // -1 waits without a timeout; a negative result matches neither branch, and the loop waits
        // again.
        const int ready = WaitForReadable(fds, -1);
        if (ready == 0) {
            state->command.consume();
            // The hook runs before the lock is taken, so a slow hook delays the answer to quit
            // without blocking the owner's Add and Remove.
            if (state->beforeCommand)
                state->beforeCommand();
            QMutexLocker lock(&state->mutex);
            if (state->abandoned || state->quit)
                return;
        } else if (ready > 0) {
            QMutexLocker lock(&state->mutex);
            // An abandoned state or a missing notification ends the thread, since nothing can be
            // read or posted any more.
            if (state->abandoned || !state->notification)
                return;
            // A watched folder that went away is reported too; its slot is then free.
            const QHash<int, FolderChanges> changes = state->notification->ReadChanges();
            for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
                // Folders with no counted change are skipped unless they are flagged gone or lost.
                if (!state->owner || (change->count == 0 && !change->gone && !change->lost))
                    continue;
                // A folder that is gone or lost, or that has no names, is posted without names,
                // which reads as a change of anything. postEvent takes ownership of each event.
                QCoreApplication::postEvent(
                    state->owner,
                    change->gone || change->lost || change->names.isEmpty()
                        ? new ChangeNotifyEvent(state->eventType, change.key())
                        : new ChangeNotifyEvent(state->eventType, change.key(), change->names));
            }
        }
    }
}

bool TChangeHandlerThread::Add(const QByteArray &path, int filter, int &slot, bool watchSubtree) {
    // slot is -1 after every failure.
    slot = -1;
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->notification) {
        m_lastError = m_state->openError;
        return false;
    }
    const int added = m_state->notification->AddFolder(path, watchSubtree, filter);
    if (added < 0) {
        // AddFolder reports failure as a negative errno, which is stored positive.
        m_lastError = -added;
        return false;
    }
    slot = added;
    return true;
}

void TChangeHandlerThread::Remove(int slot) {
    QMutexLocker lock(&m_state->mutex);
    if (m_state->notification)
        m_state->notification->RemoveFolder(slot);
}

void TChangeHandlerThread::RemoveAll() {
    QMutexLocker lock(&m_state->mutex);
    if (m_state->notification)
        m_state->notification->RemoveAll();
}
