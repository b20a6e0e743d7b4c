/*
 * Keeps secrets in a hash keyed by service and account, and answers each request through a
 * zero-length timer. The map is read or changed during the call itself; only the answer waits.
 * Availability is also judged at the call, so switching it later does not alter an answer already
 * queued.
 */
#include "platform/credentials/MemorySecretStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace credentials {

namespace {

// The work runs on the application object's thread, so a test needs a QCoreApplication and a
// running event loop to get its answer.
void later(std::function<void()> work)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

SecretError unavailable()
{
    return {SecretError::Code::Unavailable, QStringLiteral("No keyring is running.")};
}

}  // namespace

void MemorySecretStore::readItem(const QString &service, const QString &account, ReadDone done)
{
    if (!m_available) {
        later([done = std::move(done)] { done(unavailable()); });
        return;
    }
    const auto found = m_items.constFind({service, account});
    if (found == m_items.constEnd()) {
        later([done = std::move(done)] { done(SecretError{SecretError::Code::NoPassword, QStringLiteral("Not found.")}); });
        return;
    }
    // The value is copied now: a save or delete made before the answer arrives does not change it.
    later([done = std::move(done), value = *found] { done(value); });
}

void MemorySecretStore::saveItem(const QString &service, const QString &account, const QString &value,
                                 WriteDone done)
{
    if (!m_available) {
        later([done = std::move(done)] { done(unavailable()); });
        return;
    }
    m_items.insert({service, account}, value);
    later([done = std::move(done)] { done({}); });
}

void MemorySecretStore::deleteItem(const QString &service, const QString &account, WriteDone done)
{
    if (!m_available) {
        later([done = std::move(done)] { done(unavailable()); });
        return;
    }
    m_items.remove({service, account});
    later([done = std::move(done)] { done({}); });
}

std::optional<QString> MemorySecretStore::storedValue(const QString &service, const QString &account) const
{
    // Ignores m_available, so a test can check what is kept while the store acts as if no keyring
    // ran.
    const auto found = m_items.constFind({service, account});
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

}  // namespace credentials
