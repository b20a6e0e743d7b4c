/*
 * Runs one shared set of checks against a secret store in memory and against the desktop keyring,
 * and checks that session tokens are filed by service address. The stores answer through
 * callbacks, so small helpers park each answer in an optional and await turns the event loop until
 * it is filled. The session test also looks into the memory store directly, to see which account
 * an item was filed under. The keyring test skips itself unless an environment variable asks for
 * it.
 */
#include "platform/credentials/KeychainSecretStore.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/credentials/SessionCredentials.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

using namespace credentials;

namespace {

// Waits on the event loop for a store's answer.
template <class T> T await(std::optional<T> &slot, int ms = 20000)
{
    // The waiting thread has to keep handling events, or an answer delivered through its event
    // loop could not arrive. A store that answers within the call has filled the slot already, and
    // the loop is then not entered.
    QDeadlineTimer deadline(ms);
    while (!slot && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending, so without the short sleep the
        // loop would keep a core busy.
        QThread::msleep(2);
    }
    EXPECT_TRUE(slot.has_value()) << "no answer from the secret store";
    // The value is moved out but the slot stays filled, so it must be reset before it is awaited
    // again. After a timeout the caller gets a failed result, which is why T has to be
    // constructible from a SecretError.
    return slot ? std::move(*slot) : T(SecretError{});
}

// The empty optional stands for "not answered yet", a state apart from both success and failure.
// save and remove below work the same way.
SecretResult<QString> read(SecretStore &store, const QString &service, const QString &account)
{
    std::optional<SecretResult<QString>> answer;
    store.readItem(service, account, [&answer](SecretResult<QString> result) { answer.emplace(std::move(result)); });
    return await(answer);
}

SecretResult<void> save(SecretStore &store, const QString &service, const QString &account, const QString &value)
{
    std::optional<SecretResult<void>> answer;
    store.saveItem(service, account, value, [&answer](SecretResult<void> result) { answer.emplace(std::move(result)); });
    return await(answer);
}

SecretResult<void> remove(SecretStore &store, const QString &service, const QString &account)
{
    std::optional<SecretResult<void>> answer;
    store.deleteItem(service, account, [&answer](SecretResult<void> result) { answer.emplace(std::move(result)); });
    return await(answer);
}

// What every backend must do: a missing item reads as NoPassword, a second save replaces the first, a
// delete removes only its own account, and deleting what is not there succeeds.
void checkStoreBehaviour(SecretStore &store, const QString &service)
{
    // Nothing here may ever save under this account name, or the first check fails on a store that
    // outlives the run.
    const auto missing = read(store, service, QStringLiteral("never-written"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, SecretError::Code::NoPassword);

    ASSERT_TRUE(save(store, service, QStringLiteral("a"), QStringLiteral("first")).ok());
    // The dash and accented letters show that text beyond ASCII comes back unchanged, along with
    // the replacing of "first".
    ASSERT_TRUE(save(store, service, QStringLiteral("a"), QStringLiteral("second – ünïcode")).ok());
    ASSERT_TRUE(save(store, service, QStringLiteral("b"), QString()).ok());
    const auto a = read(store, service, QStringLiteral("a"));
    ASSERT_TRUE(a.ok()) << a.error().message.toStdString();
    EXPECT_EQ(a.value(), QStringLiteral("second – ünïcode"));
    const auto b = read(store, service, QStringLiteral("b"));
    ASSERT_TRUE(b.ok());
    EXPECT_TRUE(b.value().isEmpty());  // an item holding no characters still exists

    EXPECT_TRUE(remove(store, service, QStringLiteral("a")).ok());
    // The repeat is the case of deleting what is no longer there.
    EXPECT_TRUE(remove(store, service, QStringLiteral("a")).ok());
    EXPECT_EQ(read(store, service, QStringLiteral("a")).error().code, SecretError::Code::NoPassword);
    // b outlives both deletes of a. Removing it afterwards leaves neither account behind, which
    // matters for a store that persists.
    EXPECT_TRUE(read(store, service, QStringLiteral("b")).ok());
    EXPECT_TRUE(remove(store, service, QStringLiteral("b")).ok());
}

TEST(MemorySecretStoreTest, BehavesAsAKeyringDoes)
{
    MemorySecretStore store;
    checkStoreBehaviour(store, QStringLiteral("app.inkwarden.test"));
}

TEST(MemorySecretStoreTest, WithoutAKeyringNothingIsKeptAndTheCallerHearsUnavailable)
{
    MemorySecretStore store;
    store.setAvailable(false);
    const auto saved = save(store, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("secret"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, SecretError::Code::Unavailable);
    EXPECT_EQ(store.itemCount(), 0);
    // Unavailable and not NoPassword: a caller can tell a store it cannot reach from an item that
    // was never saved.
    EXPECT_EQ(read(store, QStringLiteral("s"), QStringLiteral("a")).error().code, SecretError::Code::Unavailable);
}

TEST(SessionCredentialsTest, EachServiceAddressKeepsItsOwnSession)
{
    // sessions works on this very store, so the raw items can be inspected through it further
    // down.
    MemorySecretStore store;
    SessionCredentials sessions(store);
    const QUrl home(QStringLiteral("http://127.0.0.1:8470"));
    const QUrl other(QStringLiteral("https://sync.example.org/records/"));
    std::optional<SecretResult<void>> done;
    sessions.saveToken(home, QStringLiteral("token-home"), [&done](SecretResult<void> r) { done.emplace(std::move(r)); });
    ASSERT_TRUE(await(done).ok());
    // Without the reset, await would find the first save's result still in the slot and return
    // before the second one answered.
    done.reset();
    sessions.saveToken(other, QStringLiteral("token-other"), [&done](SecretResult<void> r) { done.emplace(std::move(r)); });
    ASSERT_TRUE(await(done).ok());

    // The same address written another way names the same item; user info never reaches the account.
    struct Case {
        const char *address;
        const char *account;
    };
    // The trailing slash, the user info and the capitals of the host go; scheme, port and path
    // stay, so "/records" remains part of the account.
    const Case cases[] = {
        {"http://127.0.0.1:8470/", "http://127.0.0.1:8470"},
        {"http://user:pw@127.0.0.1:8470", "http://127.0.0.1:8470"},
        {"https://SYNC.example.org/records", "https://sync.example.org/records"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SessionCredentials::accountFor(QUrl(QLatin1String(c.address))), QLatin1String(c.account)) << c.address;

    std::optional<SecretResult<QString>> token;
    // Saved without the trailing slash and loaded with it: both spellings must lead to the one
    // item.
    sessions.loadToken(QUrl(QStringLiteral("http://127.0.0.1:8470/")), [&token](SecretResult<QString> r) { token.emplace(std::move(r)); });
    EXPECT_EQ(await(token).value(), QStringLiteral("token-home"));

    done.reset();
    sessions.forgetToken(home, [&done](SecretResult<void> r) { done.emplace(std::move(r)); });
    ASSERT_TRUE(await(done).ok());
    // Looks past SessionCredentials into the store itself, so the item is seen to be gone and not
    // merely unreadable through loadToken. The other address keeps its token.
    EXPECT_FALSE(store.storedValue(QLatin1String(SessionCredentials::kServiceName), SessionCredentials::accountFor(home)));
    EXPECT_EQ(store.storedValue(QLatin1String(SessionCredentials::kServiceName), SessionCredentials::accountFor(other)),
              QStringLiteral("token-other"));
}

// The desktop keyring itself. ctest runs this once more as platform_credentials_keyring, under a
// private D-Bus session with a throw-away gnome-keyring (run-with-keyring.sh); run plainly it skips.
TEST(KeychainSecretStoreTest, TheDesktopKeyringKeepsReplacesAndRemovesItems)
{
    // Only the exact value 1 turns the test on; an unset variable reads as an empty string and
    // skips.
    if (qEnvironmentVariable("INKWARDEN_REAL_KEYRING") != QLatin1String("1"))
        GTEST_SKIP() << "runs under dbus-run-session with gnome-keyring (ctest: platform_credentials_keyring)";
    KeychainSecretStore store;
    checkStoreBehaviour(store, QStringLiteral("app.inkwarden.credentials-test"));
}

}  // namespace
