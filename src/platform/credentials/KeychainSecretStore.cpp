/*
 * Reads, writes and deletes secrets through QtKeychain jobs, one new job per call. Each method
 * configures a job with newJob, connects its finished signal and only then starts it, so the
 * answer cannot be missed. The callback travels inside that connection, and the store itself keeps
 * no state between calls. Failures pass through errorOf, which sorts the library's codes into the
 * store's own.
 */
#include "platform/credentials/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace credentials {

namespace {

SecretError errorOf(const QKeychain::Job &job)
{
    // A refusal by the user and a missing keyring both become Unavailable, so a caller that must
    // tell them apart has only the message.
    switch (job.error()) {
    case QKeychain::EntryNotFound:
        return {SecretError::Code::NoPassword, job.errorString()};
    case QKeychain::NoBackendAvailable:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::NotImplemented:
        return {SecretError::Code::Unavailable, job.errorString()};
    default:
        return {SecretError::Code::UnhandledError, job.errorString()};
    }
}

// The job is returned unstarted. It deletes itself after finishing, so callers must not keep the
// pointer beyond that.
template <class Job> Job *newJob(const QString &service, const QString &account)
{
    auto *job = new Job(service);  // deletes itself once finished
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

}  // namespace

void KeychainSecretStore::readItem(const QString &service, const QString &account, ReadDone done)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(service, account);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError) {
            done(errorOf(*finished));
            return;
        }
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        const QByteArray bytes = read->binaryData();
        QString text = QString::fromUtf8(bytes);
        // fromUtf8 replaces invalid bytes instead of failing, so encoding again reveals the
        // damage: a lone byte 0xFF becomes U+FFFD, which encodes to three bytes and no longer
        // matches.
        if (text.toUtf8() != bytes) {
            done(SecretError{SecretError::Code::UnexpectedPasswordData, QStringLiteral("The stored item is not text.")});
            return;
        }
        done(std::move(text));
    });
    job->start();
}

void KeychainSecretStore::saveItem(const QString &service, const QString &account, const QString &value,
                                   WriteDone done)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(service, account);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError)
            done(errorOf(*finished));
        else
            done({});
    });
    job->start();
}

void KeychainSecretStore::deleteItem(const QString &service, const QString &account, WriteDone done)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(service, account);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *finished) {
        // An entry that was not there counts as deleted, so forgetting a secret twice succeeds
        // both times.
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
            done(errorOf(*finished));
        else
            done({});
    });
    job->start();
}

}  // namespace credentials
