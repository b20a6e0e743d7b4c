/*
 * Keeps a community user's profile as separate items in the credential store, all under one
 * service name, one account per field. Each operation starts its requests and returns the outcome
 * through a callback. Operations on several items share a countdown, held alive by the callbacks
 * themselves, and report once after the last answer. The order in which answers arrive does not
 * matter.
 */
#include "community/CommunityIdentity.h"

#include <memory>

namespace community {

namespace {

const QString &serviceName()
{
    static const QString name = QString::fromLatin1(CommunityIdentity::kServiceName);
    return name;
}

// Counts the answers of several writes and reports once, after the last.
struct Joiner {
    int left = 0;
    bool ok = true;
    std::function<void(bool)> done;
    void answered(bool succeeded)
    {
        ok = ok && succeeded;
        if (--left == 0 && done)
            done(ok);
    }
};

}  // namespace

QStringList CommunityIdentity::accounts()
{
    return {QLatin1String(kUserIdentifier), QLatin1String(kFirstName), QLatin1String(kLastName),
            QLatin1String(kUserName),       QLatin1String(kBio),       QLatin1String(kPhoto)};
}

// A failed read arrives as an empty string, so the caller cannot tell it from a stored empty
// identifier.
void CommunityIdentity::readUserIdentifier(std::function<void(const QString &)> done)
{
    m_store.readItem(serviceName(), QLatin1String(kUserIdentifier), [done = std::move(done)](credentials::SecretResult<QString> result) {
        if (done)
            done(result ? *result : QString());
    });
}

void CommunityIdentity::read(std::function<void(const Fields &)> done)
{
    auto fields = std::make_shared<Fields>();
    // Must match the number of entries in `items`: with a larger count `done` would never run,
    // with a smaller one it would run before all fields are in.
    auto left = std::make_shared<int>(6);
    const std::pair<const char *, QString Fields::*> items[] = {
        {kUserIdentifier, &Fields::userIdentifier}, {kFirstName, &Fields::firstName}, {kLastName, &Fields::lastName},
        {kUserName, &Fields::userName},             {kBio, &Fields::bio},             {kPhoto, &Fields::photo},
    };
    // Each entry pairs an account with the Fields member that receives its value, so one loop
    // serves all six.
    for (const auto &[account, member] : items) {
        m_store.readItem(serviceName(), QLatin1String(account), [fields, left, member = member, done](credentials::SecretResult<QString> result) {
            // An item that cannot be read leaves its field at the default, and the remaining
            // fields are still delivered; `done` gets no error.
            if (result)
                (*fields).*member = *result;
            if (--*left == 0 && done)
                done(*fields);
        });
    }
}

void CommunityIdentity::save(const Fields &fields, std::function<void(bool ok)> done)
{
    auto joiner = std::make_shared<Joiner>();
    // Five text fields from the list plus one request for the photo, which is either a save or a
    // delete.
    joiner->left = 6;
    joiner->done = std::move(done);
    const std::pair<const char *, QString> items[] = {
        {kUserIdentifier, fields.userIdentifier}, {kFirstName, fields.firstName}, {kLastName, fields.lastName},
        {kUserName, fields.userName},             {kBio, fields.bio},
    };
    for (const auto &[account, value] : items)
        m_store.saveItem(serviceName(), QLatin1String(account), value,
                         [joiner](credentials::SecretResult<void> result) { joiner->answered(bool(result)); });
    auto photoDone = [joiner](credentials::SecretResult<void> result) { joiner->answered(bool(result)); };
    // An empty photo removes the stored item, so an old picture does not come back on the next
    // read. The other fields are written even when empty.
    if (fields.photo.isEmpty())
        m_store.deleteItem(serviceName(), QLatin1String(kPhoto), photoDone);
    else
        m_store.saveItem(serviceName(), QLatin1String(kPhoto), fields.photo, photoDone);
}

// Covers what accounts() lists, and takes the countdown from that list's size, so a new account
// added there is removed too. The fixed counts in read and save have to be changed by hand.
void CommunityIdentity::remove(std::function<void(bool ok)> done)
{
    auto joiner = std::make_shared<Joiner>();
    const QStringList all = accounts();
    joiner->left = int(all.size());
    joiner->done = std::move(done);
    for (const QString &account : all)
        m_store.deleteItem(serviceName(), account, [joiner](credentials::SecretResult<void> result) { joiner->answered(bool(result)); });
}

}  // namespace community
