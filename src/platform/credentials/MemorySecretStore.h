#pragma once

#include "platform/credentials/SecretStore.h"

#include <QHash>
#include <QPair>

namespace credentials {

// A secret store in memory for tests: it answers later on the event loop, as the keyring does, and can
// be told to act as if no keyring were running.
class MemorySecretStore final : public SecretStore {
public:
    void readItem(const QString &service, const QString &account, ReadDone done) override;
    void saveItem(const QString &service, const QString &account, const QString &value, WriteDone done) override;
    void deleteItem(const QString &service, const QString &account, WriteDone done) override;

    void setAvailable(bool available) { m_available = available; }
    // What is stored, read at once (for checks).
    std::optional<QString> storedValue(const QString &service, const QString &account) const;
    int itemCount() const { return static_cast<int>(m_items.size()); }

private:
    QHash<QPair<QString, QString>, QString> m_items;
    bool m_available = true;
};

}  // namespace credentials
