#pragma once

#include "platform/foundation/Result.h"

#include <QString>

#include <functional>

namespace credentials {

struct SecretError {
    enum class Code {
        NoPassword,              // nothing is stored under the service and account
        UnexpectedPasswordData,  // something is stored, but not as text
        Unavailable,             // no keyring could be reached (none running, locked, refused)
        UnhandledError,          // anything else the keyring said
    };
    Code code = Code::UnhandledError;
    QString message;
};

template <class T> using SecretResult = foundation::Result<T, SecretError>;

// Secrets kept for the user outside our own files: one text per service and account. Every call
// answers later, on the calling thread's event loop, and never waits for the keyring itself.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    using ReadDone = std::function<void(SecretResult<QString>)>;
    using WriteDone = std::function<void(SecretResult<void>)>;

    virtual void readItem(const QString &service, const QString &account, ReadDone done) = 0;
    // Replaces what is stored under the account.
    virtual void saveItem(const QString &service, const QString &account, const QString &value, WriteDone done) = 0;
    // Removing an item that is not there succeeds.
    virtual void deleteItem(const QString &service, const QString &account, WriteDone done) = 0;
};

}  // namespace credentials
