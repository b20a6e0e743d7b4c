#pragma once

#include "platform/credentials/SecretStore.h"

namespace credentials {

// The desktop's Secret Service (the keyring), through QtKeychain. Its fallback of writing secrets into
// a plain settings file when no keyring answers is off: without a keyring a secret is not kept, and the
// caller hears Unavailable.
class KeychainSecretStore final : public SecretStore {
public:
    void readItem(const QString &service, const QString &account, ReadDone done) override;
    void saveItem(const QString &service, const QString &account, const QString &value, WriteDone done) override;
    void deleteItem(const QString &service, const QString &account, WriteDone done) override;
};

}  // namespace credentials
