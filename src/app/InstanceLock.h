#pragma once

#include <QLockFile>
#include <QString>

namespace app {

// Only one process at a time may write a flavour's data folder: it holds the lock file "instance.lock"
// there for as long as it runs. A lock left by a process that no longer runs (killed, crashed) is taken
// over; a lock another running process holds is not.
class InstanceLock {
public:
    enum class State { Taken, HeldElsewhere, Failed };

    // Creates the data folder when it does not exist yet; locks nothing until acquire().
    explicit InstanceLock(const QString &dataFolder);

    State acquire();

    QString filePath() const { return m_path; }
    // The process that holds the lock, once acquire() said HeldElsewhere; 0 when unknown.
    qint64 holderProcessId() const;
    // Why acquire() failed.
    QString errorString() const { return m_error; }

    static constexpr const char *kFileName = "instance.lock";

private:
    QString m_path;
    QLockFile m_file;
    QString m_error;
};

}  // namespace app
