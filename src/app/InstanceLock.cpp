/*
 * Ties a data folder to one process through a QLockFile. The constructor only works out the file's
 * path; acquire() makes the folder, tries the lock once without waiting and sorts the outcome into
 * a State, keeping a text for the Failed cases.
 */
#include "app/InstanceLock.h"

#include <QDir>
#include <QFileInfo>

namespace app {

InstanceLock::InstanceLock(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QString::fromLatin1(kFileName))), m_file(m_path)
{
    // The lock lasts as long as the process, so its age says nothing: only a holder that is gone makes
    // it stale.
    m_file.setStaleLockTime(0);
}

InstanceLock::State InstanceLock::acquire()
{
    if (m_file.isLocked())
        return State::Taken;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot create the folder %1").arg(folder);
        return State::Failed;
    }
    if (m_file.tryLock(0)) {
        m_error.clear();
        return State::Taken;
    }
    switch (m_file.error()) {
    // Being held by another process is an expected answer, not a failure, so no error text is set
    // here.
    case QLockFile::LockFailedError:
        return State::HeldElsewhere;
    case QLockFile::PermissionError:
        m_error = QStringLiteral("no permission to create %1").arg(m_path);
        return State::Failed;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    m_error = QStringLiteral("cannot create %1").arg(m_path);
    return State::Failed;
}

qint64 InstanceLock::holderProcessId() const
{
    qint64 pid = 0;
    QString hostname;
    QString appname;
    return m_file.getLockInfo(&pid, &hostname, &appname) ? pid : 0;
}

}  // namespace app
