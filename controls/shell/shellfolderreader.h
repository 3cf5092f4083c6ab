#pragma once

#include "platform/shellfolder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// Reads folders on a thread of its own, so that no file-system call of a listing (binding the
// folder, readdir, lstat, statfs, the mounts of Computer) runs on the window's thread: a folder
// on a hung mount or a huge folder leaves the window working. Reads run one after another in
// the order asked. A read that ends within WaitMs is answered at once, inside Read; a longer one
// is answered later from the event loop. A cancelled read is never answered; when it is the one
// running, its thread is left to end on its own and the reads after it go to a new thread.
class ShellFolderReader : public QObject {
    Q_OBJECT

public:
    // What a read found: the folder (bound on the reader's thread, handed over with the
    // result), its items in the order of enumeration and the attributes of each that the read
    // asked for; or the errno code of the bind or the enumeration.
    struct Result {
        int error = 0;
        ShellFolderPtr folder;
        QList<QByteArray> items;
        QList<ShellAttributes> attributes;
    };
    using Done = std::function<void(Result &result)>;

    static constexpr int kDefaultWaitMs = 30;
    // How long Read waits before the read goes on in the background; -1 waits for every read
    // (tests that take each step in turn), 0 never waits.
    static int WaitMs();
    static void SetWaitMs(int ms);
    // Runs in the reader's thread before each read; tests block it there.
    static void SetReadHook(std::function<void(const QByteArray &list)> hook);

    explicit ShellFolderReader(QObject *parent = nullptr);
    ~ShellFolderReader() override;

    // Reads the folder of the absolute list, bound from the given desktop, listing what the
    // enumeration flags ask for and asking each item the attributes of the mask; with a sort
    // column (from 1, negative reversed) the items come in the order of their sort keys. done
    // is called on this object's thread once. The number of the read, for Cancel.
    int Read(ShellFolderPtr desktop, const QByteArray &list, int flags, ShellAttributes mask,
             int sortColumn, Done done);
    // Lets go of the object on the reader's thread, after the reads asked before: a folder
    // read big takes long to free.
    void Release(std::shared_ptr<void> object);
    void Cancel(int read);
    void CancelAll();
    // Reads asked for and not yet answered.
    int Pending() const { return static_cast<int>(m_done.size()); }

private:
    struct Job;
    struct Worker;
    struct Mailbox;

    static void run(const std::shared_ptr<Worker> &worker, const std::shared_ptr<Mailbox> &mailbox);
    static Result read(const Job &job);
    void startWorker();
    // Answers the read whose result has come, unless it was cancelled.
    void deliver(int read);

    std::shared_ptr<Worker> m_worker;
    std::shared_ptr<Mailbox> m_mailbox;
    QHash<int, Done> m_done;
    int m_lastRead = 0;
};
