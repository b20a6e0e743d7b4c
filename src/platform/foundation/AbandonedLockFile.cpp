#include "platform/foundation/AbandonedLockFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace foundation {

bool removeAbandonedLockFile(const QString &path, std::chrono::milliseconds settleTime)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // A file made again while this waits is looked at again, a few times at most.
    for (int look = 0; look < 4; ++look) {
        const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Held while the file is removed, so that no holder takes it in between.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        const qint64 age = QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime());
        if (age >= settleTime.count()) {
            const bool removed = ::unlink(nativePath.constData()) == 0;
            ::close(fd);
            return removed;
        }
        ::close(fd);
        QThread::msleep(static_cast<unsigned long>(settleTime.count() - std::max<qint64>(age, 0)));
    }
    return false;
}

}  // namespace foundation
