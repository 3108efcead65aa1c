#include "data/DatabaseLock.h"

#include "data/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// How long a lock file with no holder and nothing readable in it is watched before it is taken
// over: a copy that is starting creates the file first and locks and fills it a moment later.
constexpr int kWriterGraceMs = 200;

// Who wrote the lock file: every lock file a copy writes names its process, program and
// machine; a file that names less cannot be read.
struct Holder {
    qint64 pid = 0;
    QString host, program;
};

std::optional<Holder> HolderOf(const QString& path) {
    Holder holder;
    if (!QLockFile(path).getLockInfo(&holder.pid, &holder.host, &holder.program)) return std::nullopt;
    if (holder.pid <= 0 || holder.host.isEmpty() || holder.program.isEmpty()) return std::nullopt;
    return holder;
}

// Removes the lock file at path when no process holds it (a running copy keeps its lock file
// locked with flock for its whole run) and its contents cannot be read (a copy that died while
// writing it, a folder copied with it). The file is kept locked while it is checked and removed,
// so that of two copies starting together only one removes it, and never a lock file that the
// other has written since. False, and the file left as it is, in every other case.
bool RemoveUnreadableLock(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QThread::msleep(kWriterGraceMs);
        struct stat opened = {}, now = {};
        const bool same = ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &now) == 0 &&
                          opened.st_dev == now.st_dev && opened.st_ino == now.st_ino;
        if (same && !HolderOf(path)) removed = ::unlink(name.constData()) == 0;
    }
    ::close(fd); // gives up the flock
    return removed;
}

} // namespace

DatabaseLock::DatabaseLock() = default;

DatabaseLock::~DatabaseLock() = default;

QString DatabaseLock::LockPath(const QString& databasePath) {
    return databasePath + u".lock"_s;
}

bool DatabaseLock::Take(const QString& databasePath, QString* refusal) {
    Release();
    const QString path = LockPath(databasePath);
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone: a copy that runs for days keeps it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    // A lock file whose holder cannot be read is not stale by its process number; it is when
    // no process holds it.
    if (lock->error() == QLockFile::LockFailedError && !HolderOf(path) && RemoveUnreadableLock(path)) {
        LogEngineError(u"接管锁文件 %1"_s.arg(QDir::toNativeSeparators(path)),
                       u"锁文件的内容无法读出，也没有程序持有它，当作遗留的锁删除后重新建立"_s);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            return true;
        }
    }
    if (!refusal) return false;
    const QString file = QDir::toNativeSeparators(databasePath);
    const std::optional<Holder> holder =
        lock->error() == QLockFile::LockFailedError ? HolderOf(path) : std::nullopt;
    if (holder) {
        const QDateTime since = QFileInfo(path).lastModified();
        *refusal = u"数据库已被另一个正在运行的本软件使用：%1\n"
                   "计算机：%2，程序：%3（进程号 %4），自 %5 起。\n"
                   "请先关闭那个程序，再启动本软件。"_s.arg(file, holder->host, holder->program,
                                                            QString::number(holder->pid),
                                                            since.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    } else if (lock->error() == QLockFile::LockFailedError) {
        *refusal = u"数据库已被另一个正在运行的本软件使用：%1\n请先关闭那个程序，再启动本软件。"_s.arg(file);
    } else if (lock->error() == QLockFile::PermissionError) {
        // The folder takes no new file: the database could not be written either.
        *refusal = u"%1：%2"_s.arg(ReasonText(DbError::ReadOnly), file);
    } else {
        *refusal = u"无法在数据库旁建立锁文件，请检查文件夹的权限：%1"_s.arg(QDir::toNativeSeparators(path));
    }
    return false;
}

void DatabaseLock::Release() {
    m_lock.reset(); // unlocks and removes the file
}

bool DatabaseLock::Held() const {
    return m_lock && m_lock->isLocked();
}

} // namespace tev
