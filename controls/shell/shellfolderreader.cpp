/*
 * Hands folder reads to a detached background thread and brings their results back to the reader's
 * thread. Read queues a Job on the Worker's deque and may block on the Mailbox's condition for up
 * to WaitMs; run takes jobs one at a time, binds and enumerates through read, stores the Result in
 * the Mailbox and queues a deliver call on the owner. Worker and Mailbox are shared pointers held
 * by both the reader and the thread, so a thread that Cancel leaves behind, or that outlives the
 * reader, still has valid state; the Mailbox's owner pointer, cleared by the destructor, stops
 * delivery to a reader that has gone. deliver takes a result out only once, so whichever comes
 * first answers the read, the wait inside Read or the queued call, and the other finds nothing.
 */
#include "controls/shell/shellfolderreader.h"

#include "platform/shellidlist.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>
#include <deque>
#include <thread>

namespace {

// Shared by every reader; atomic so that SetWaitMs and Read need no lock.
std::atomic<int> waitMs{ShellFolderReader::kDefaultWaitMs};

QMutex hookMutex;
// Guarded by hookMutex; run copies it before each read, so SetReadHook can replace it while a
// thread is still inside the old one.
std::function<void(const QByteArray &)> readHook;

// In the order of the sort column (from 1, negative reversed), by the keys read once each;
// items without keys by the folder's own comparison.
void sortItems(ShellFolder &folder, int sortColumn, QList<QByteArray> &items) {
    // For example, a sortColumn of -3 gives column 2, in reverse order.
    const int column = std::abs(sortColumn) - 1;
    std::vector<std::pair<std::optional<ShellSortKey>, QByteArray>> keyed;
    keyed.reserve(items.size());
    // Each key is read once here rather than in every comparison; the items are moved out, so the
    // list is refilled below.
    for (QByteArray &item : items)
        keyed.emplace_back(folder.sortKeyOf(item), std::move(item));
    // Stable, so items that compare equal keep the folder's enumeration order.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        // When either item of the pair lacks a key, that pair falls back to the folder's own id
        // comparison.
        const int order = a.first && b.first ? CompareShellSortKeys(column, *a.first, *b.first)
                                             : folder.compareIds(column, a.second, b.second);
        // Reversal swaps the test instead of negating order: with sortColumn -2 and order 1, a
        // comes before b.
        return sortColumn < 0 ? order > 0 : order < 0;
    });
    items.clear();
    for (auto &entry : keyed)
        items.append(std::move(entry.second));
}

} // namespace

struct ShellFolderReader::Job {
    // Read numbers start at 1, so 0 marks a job that only releases an object.
    int read = 0;
    ShellFolderPtr desktop;
    QByteArray list;
    int flags = 0;
    ShellAttributes mask = 0;
    int sortColumn = 0;
    std::shared_ptr<void> released; // a job that only lets go of this
};

// One reading thread's queue; the thread holds it too, so one that is left still finds it.
struct ShellFolderReader::Worker {
    QMutex mutex;
    QWaitCondition wake;
    std::deque<Job> jobs;
    // Cancel compares this with the read it cancels to learn whether that read is inside read()
    // right now.
    int running = 0; // the read in progress, 0 for none
    // Set by the destructor or by Cancel; the thread returns at its next check, which includes the
    // check made after a read ends, so that read's result is dropped.
    bool quit = false;
};

// Where the reading threads leave their results for the reader.
struct ShellFolderReader::Mailbox {
    QMutex mutex;
    QWaitCondition arrived;
    // Keyed by read number; deliver or Cancel removes each entry.
    QHash<int, Result> results;
    ShellFolderReader *owner = nullptr; // null once the reader went
};

int ShellFolderReader::WaitMs() {
    return waitMs;
}

void ShellFolderReader::SetWaitMs(int ms) {
    waitMs = ms;
}

void ShellFolderReader::SetReadHook(std::function<void(const QByteArray &list)> hook) {
    QMutexLocker lock(&hookMutex);
    readHook = std::move(hook);
}

ShellFolderReader::ShellFolderReader(QObject *parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->owner = this;
}

ShellFolderReader::~ShellFolderReader() {
    {
        QMutexLocker lock(&m_mailbox->mutex);
        // Cleared under the mailbox mutex, which run also holds while it checks owner and posts,
        // so no thread posts a result to this object after this point.
        m_mailbox->owner = nullptr;
    }
    if (m_worker) {
        QMutexLocker lock(&m_worker->mutex);
        // The thread ends at its next check; a read already in progress runs to its end first.
        m_worker->quit = true;
        m_worker->wake.wakeAll();
    }
}

void ShellFolderReader::startWorker() {
    m_worker = std::make_shared<Worker>();
    // Detached, so nothing joins the thread; it lives on its own copies of the two shared
    // pointers.
    std::thread([worker = m_worker, mailbox = m_mailbox] { run(worker, mailbox); }).detach();
}

int ShellFolderReader::Read(ShellFolderPtr desktop, const QByteArray &list, int flags,
                            ShellAttributes mask, int sortColumn, Done done) {
    const int read = ++m_lastRead;
    // Stored before the job is queued, so the result finds its callback whenever it arrives.
    m_done.insert(read, std::move(done));
    if (!m_worker)
        startWorker();
    {
        QMutexLocker lock(&m_worker->mutex);
        m_worker->jobs.push_back(
            {read, std::move(desktop), list, flags, mask, sortColumn, nullptr});
        m_worker->wake.wakeAll();
    }
    const int wait = WaitMs();
    if (wait != 0) {
        QDeadlineTimer deadline(wait < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(wait));
        QMutexLocker lock(&m_mailbox->mutex);
        // Looped, because the condition wakes for every result and may wake spuriously.
        while (!m_mailbox->results.contains(read) && !deadline.hasExpired())
            m_mailbox->arrived.wait(&m_mailbox->mutex, deadline);
        if (m_mailbox->results.contains(read)) {
            // Unlocked before deliver, which takes this mutex itself and then calls done.
            lock.unlock();
            // Answered here, synchronously; the deliver call that run also queued later finds no
            // result and does nothing.
            deliver(read);
        }
    }
    return read;
}

void ShellFolderReader::Release(std::shared_ptr<void> object) {
    if (!m_worker)
        startWorker();
    // The job carries only the object, so a reference it holds is dropped on the thread after
    // every job queued earlier.
    Job job;
    job.released = std::move(object);
    QMutexLocker lock(&m_worker->mutex);
    m_worker->jobs.push_back(std::move(job));
    m_worker->wake.wakeAll();
}

void ShellFolderReader::Cancel(int read) {
    // A read that is unknown or already answered does nothing.
    if (m_done.remove(read) == 0 || !m_worker)
        return;
    {
        QMutexLocker lock(&m_mailbox->mutex);
        // A result that is already waiting is dropped, so the queued deliver call finds nothing.
        m_mailbox->results.remove(read);
    }
    std::deque<Job> rest;
    {
        QMutexLocker lock(&m_worker->mutex);
        // Only the queued read is removed; release jobs stay, so their objects are still let go.
        std::erase_if(m_worker->jobs,
                      [read](const Job &job) { return job.read == read && !job.released; });
        if (m_worker->running != read)
            return;
        // The read may hang (a dead mount): its thread is left to it.
        m_worker->quit = true;
        m_worker->wake.wakeAll();
        // The remaining jobs move to a new thread in the same order; the old thread leaves once
        // its read returns.
        rest.swap(m_worker->jobs);
    }
    // Replaces m_worker; the old Worker lives on through its thread's reference.
    startWorker();
    QMutexLocker lock(&m_worker->mutex);
    m_worker->jobs = std::move(rest);
    m_worker->wake.wakeAll();
}

void ShellFolderReader::CancelAll() {
    // A copy, because Cancel removes entries from m_done.
    const QList<int> reads = m_done.keys();
    for (const int read : reads)
        Cancel(read);
}

void ShellFolderReader::deliver(int read) {
    Result result;
    {
        QMutexLocker lock(&m_mailbox->mutex);
        const auto found = m_mailbox->results.find(read);
        if (found == m_mailbox->results.end())
            return;
        result = std::move(*found);
        m_mailbox->results.erase(found);
    }
    // take, so done runs at most once; a cancelled read has no entry and done is empty.
    const Done done = m_done.take(read);
    if (done)
        done(result);
}

void ShellFolderReader::run(const std::shared_ptr<Worker> &worker,
                            const std::shared_ptr<Mailbox> &mailbox) {
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&worker->mutex);
            while (!worker->quit && worker->jobs.empty())
                worker->wake.wait(&worker->mutex);
            if (worker->quit)
                return;
            job = std::move(worker->jobs.front());
            worker->jobs.pop_front();
            // Recorded under the lock, so Cancel sees whether this job is running.
            worker->running = job.read;
        }
        if (job.released) {
            job.released.reset();
            continue;
        }
        {
            QMutexLocker lock(&hookMutex);
            // Copied so the hook runs without holding the mutex; a hook that blocks does not block
            // SetReadHook.
            const auto hook = readHook;
            lock.unlock();
            if (hook)
                hook(job.list);
        }
        Result result = read(job);
        {
            QMutexLocker lock(&worker->mutex);
            worker->running = 0;
            if (worker->quit)
                return;
        }
        QMutexLocker lock(&mailbox->mutex);
        // The reader has been destroyed; the result has no one to go to.
        if (mailbox->owner == nullptr)
            return;
        mailbox->results.insert(job.read, std::move(result));
        // Wakes a Read that may be waiting on this result.
        mailbox->arrived.wakeAll();
        // Queued to the owner's thread, so done always runs there and never on this thread.
        QMetaObject::invokeMethod(
            mailbox->owner, [owner = mailbox->owner, read = job.read] { owner->deliver(read); },
            Qt::QueuedConnection);
    }
}

ShellFolderReader::Result ShellFolderReader::read(const Job &job) {
    Result result;
    ShellFolderPtr folder = job.desktop;
    const int count = IdListElementCount(job.list);
    // Binds one element at a time from the desktop downward; if a bind gives no folder without an
    // error, the loop stops and the result becomes ENOENT.
    for (int i = 0; i < count && folder; ++i) {
        ShellFolderPtr next;
        if (const int error = folder->bindToFolder(IdListElementAt(job.list, i), next)) {
            result.error = error;
            return result;
        }
        folder = next;
    }
    if (!folder) {
        result.error = ENOENT;
        return result;
    }
    result.folder = folder;
    result.error = folder->enumObjects(job.flags, result.items);
    if (result.error != 0)
        return result;
    // A sortColumn of 0 keeps the enumeration order.
    if (job.sortColumn != 0)
        sortItems(*folder, job.sortColumn, result.items);
    result.attributes.reserve(result.items.size());
    // Parallel to items: attributes[i] belongs to items[i].
    for (const QByteArray &item : std::as_const(result.items))
        result.attributes.append(folder->attributesOf(item, job.mask));
    return result;
}
