/*
 * Exercises a key-value store that keeps each named suite in a file of its own. Persistence is
 * proved by writing through one instance, destroying it and reading through a new one, because
 * instances of a suite that are alive together share their values in memory. Setters return
 * without waiting for the file, so a test that looks at the disk first calls sync(), polls, or
 * lets the last instance close. The remaining tests cover strict and converting readers,
 * observers, refused values, and damaged or locked files. The last test alone leaves the temporary
 * folder and works in the application's config location.
 */
#include "platform/foundation/UserDefaults.h"

#include "support/WaitHelpers.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using foundation::UserDefaults;

namespace {

// GoogleTest builds a new fixture for every test, so the tests can all use the name "suite"
// without seeing each other's files.
class UserDefaultsTest : public ::testing::Test {
protected:
    // A suite read back from its file: all instances are gone, so nothing is left in memory.
    template <typename Write, typename Check> void roundTrip(Write write, Check check)
    {
        {
            // The block must end this instance before the next one opens, or the check would read
            // shared memory instead of the file. No sync() is called here, so each round trip also
            // relies on closing the last instance to write what is still pending.
            UserDefaults defaults(QStringLiteral("suite"), folder.path());
            write(defaults);
        }
        UserDefaults reread(QStringLiteral("suite"), folder.path());
        check(reread);
    }

    // Deleted with its contents when the fixture goes, which is after the instances local to a
    // test body are gone.
    QTemporaryDir folder;
};

TEST_F(UserDefaultsTest, EveryValueTypeSurvivesTheFileWithItsType)
{
    // The 250 milliseconds make the comparison fail if the file keeps whole seconds only.
    const QDateTime date(QDate(2023, 5, 17), QTime(8, 30, 15, 250), QTimeZone::utc());
    // Mixes types inside one dictionary, with a list one level deeper. The byte array starts with
    // a zero byte, so its length is passed explicitly; without it the literal would be read as an
    // empty string.
    const QVariantMap nested{{QStringLiteral("flag"), false},
                             {QStringLiteral("when"), date},
                             {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), 3.5}},
                             {QStringLiteral("bytes"), QByteArray("\x00\xff", 2)}};
    // The type is the one expected after reading, which can differ from that of the value written:
    // an int comes back as LongLong, a QStringList as a QVariantList.
    struct Case {
        const char *key;
        QVariant value;
        QMetaType::Type type;
    };
    // Each row guards against a likely mix-up. The integer is one beyond -2^53, so a detour
    // through double would turn it into -9007199254740992. 2.0 must not come back as the integer
    // 2, nor the strings "true" and "12" as a Bool and a number.
    const std::vector<Case> cases = {
        {"bool true", true, QMetaType::Bool},
        {"bool false", false, QMetaType::Bool},
        {"string true", QStringLiteral("true"), QMetaType::QString},
        {"string number", QStringLiteral("12"), QMetaType::QString},
        {"empty string", QString(QLatin1String("")), QMetaType::QString},
        {"integer", qint64(-9007199254740993LL), QMetaType::LongLong},
        {"int zero", 0, QMetaType::LongLong},
        {"double", 0.1, QMetaType::Double},
        {"whole double", 2.0, QMetaType::Double},
        {"bytes", QByteArray("\x00\x01\x02", 3), QMetaType::QByteArray},
        {"date", date, QMetaType::QDateTime},
        {"array", QVariantList{true, qint64(2), QStringLiteral("x")}, QMetaType::QVariantList},
        {"string list", QStringList{QStringLiteral("a"), QStringLiteral("b")}, QMetaType::QVariantList},
        {"dictionary", nested, QMetaType::QVariantMap},
        {"empty dictionary", QVariantMap(), QMetaType::QVariantMap},
    };
    roundTrip(
        [&](UserDefaults &defaults) {
            // ASSERT_TRUE returns from this lambda only; after a failed write the reading half
            // still runs.
            for (const Case &c : cases)
                ASSERT_TRUE(defaults.setObject(QString::fromUtf8(c.key), c.value)) << c.key;
        },
        [&](UserDefaults &defaults) {
            for (const Case &c : cases) {
                SCOPED_TRACE(c.key);
                const QVariant stored = defaults.object(QString::fromUtf8(c.key));
                // The type is compared on its own because QVariant equality converts between
                // numeric types: an integer 2 would compare equal to 2.0.
                EXPECT_EQ(stored.typeId(), c.type);
                // Variants holding a QStringList and a QVariantList are not equal even with the
                // same strings, so both sides are converted first. In the other branch the single
                // int row, "int zero", is compared as qint64(0).
                if (c.type == QMetaType::QVariantList && c.value.typeId() == QMetaType::QStringList)
                    EXPECT_EQ(stored.toStringList(), c.value.toStringList());
                else
                    EXPECT_EQ(stored, c.value.typeId() == QMetaType::Int ? QVariant(qint64(0)) : c.value);
            }
            // Comparing whole maps would not show a nested number that changed its type, so the
            // types inside the dictionary are checked one by one.
            const QVariantMap dictionary = *defaults.dictionary(QStringLiteral("dictionary"));
            EXPECT_EQ(dictionary.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
            EXPECT_EQ(dictionary.value(QStringLiteral("when")).toDateTime(), date);
            EXPECT_EQ(dictionary.value(QStringLiteral("list")).toList().at(0).typeId(), QMetaType::LongLong);
            EXPECT_EQ(dictionary.value(QStringLiteral("bytes")).typeId(), QMetaType::QByteArray);
        });
}

TEST_F(UserDefaultsTest, TypedSettersAndReadersAgree)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    defaults.setBool(QStringLiteral("b"), true);
    defaults.setInteger(QStringLiteral("i"), 42);
    defaults.setDouble(QStringLiteral("d"), 2.5);
    defaults.setString(QStringLiteral("s"), QStringLiteral("text"));
    defaults.setData(QStringLiteral("data"), QByteArray("raw"));
    defaults.setDate(QStringLiteral("date"), now);
    defaults.setArray(QStringLiteral("a"), {qint64(1)});
    defaults.setDictionary(QStringLiteral("m"), {{QStringLiteral("k"), QStringLiteral("v")}});

    EXPECT_EQ(defaults.boolIfPresent(QStringLiteral("b")), true);
    EXPECT_EQ(defaults.integerIfPresent(QStringLiteral("i")), 42);
    EXPECT_EQ(defaults.doubleIfPresent(QStringLiteral("d")), 2.5);
    EXPECT_EQ(defaults.string(QStringLiteral("s")), QStringLiteral("text"));
    EXPECT_EQ(defaults.data(QStringLiteral("data")), QByteArray("raw"));
    EXPECT_EQ(defaults.date(QStringLiteral("date")), now);
    EXPECT_EQ(defaults.array(QStringLiteral("a")), QVariantList{qint64(1)});
    EXPECT_EQ(defaults.dictionary(QStringLiteral("m"))->value(QStringLiteral("k")), QStringLiteral("v"));

    // Readers of another type do not answer.
    EXPECT_EQ(defaults.string(QStringLiteral("i")), std::nullopt);
    // A strict reader does not convert: 2.5 is not cut down to 2 here, and 42 is not widened to
    // 42.0 in the next line.
    EXPECT_EQ(defaults.integerIfPresent(QStringLiteral("d")), std::nullopt);
    EXPECT_EQ(defaults.doubleIfPresent(QStringLiteral("i")), std::nullopt);
    EXPECT_EQ(defaults.data(QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(defaults.array(QStringLiteral("m")), std::nullopt);
    EXPECT_EQ(defaults.dictionary(QStringLiteral("a")), std::nullopt);
    // A missing key gives the same nullopt as a key of another type, so these readers cannot tell
    // the two apart.
    EXPECT_EQ(defaults.date(QStringLiteral("missing")), std::nullopt);
}

TEST_F(UserDefaultsTest, OnlyAStoredBoolIsPresentAsABool)
{
    // The iCloud setting counts as on unless a Bool says otherwise.
    struct Case {
        // The last field is the outcome after value_or(true), not the stored value. It is false in
        // one row only, the one that stores a Bool false.
        const char *what;
        QVariant stored;
        bool syncEnabled;
    };
    // Integer 0 shows the rule: boolIfPresent() gives nullopt because 0 is no Bool, and
    // value_or(true) then yields true. The string "false" goes the same way.
    const Case cases[] = {
        {"missing", QVariant(), true},
        {"Bool false", false, false},
        {"Bool true", true, true},
        {"string \"false\"", QStringLiteral("false"), true},
        {"string \"true\"", QStringLiteral("true"), true},
        {"integer 0", 0, true},
        {"double 0", 0.0, true},
    };
    // The rows share one folder and one suite, so each begins with the file the previous row left
    // and replaces the entry, whatever its type was.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        roundTrip(
            [&](UserDefaults &defaults) {
                // The invalid QVariant of the first row stores nothing, which leaves the key
                // missing.
                defaults.setObject(QStringLiteral("icloud_sync_preference"), c.stored);
            },
            [&](UserDefaults &defaults) {
                EXPECT_EQ(defaults.boolIfPresent(QStringLiteral("icloud_sync_preference")).value_or(true),
                          c.syncEnabled);
            });
    }
}

TEST_F(UserDefaultsTest, ConvertingReadersGiveNeutralValuesForMissingAndForeignEntries)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    defaults.setString(QStringLiteral("text"), QStringLiteral("5"));
    defaults.setDouble(QStringLiteral("double"), 3.9);
    defaults.setDouble(QStringLiteral("huge"), 1e300);
    defaults.setInteger(QStringLiteral("integer"), 7);
    defaults.setBool(QStringLiteral("bool"), true);
    struct Case {
        const char *key;
        bool asBool;
        qint64 asInteger;
        double asDouble;
    };
    // The converting readers work on numbers and Bools only: the text "5" is not parsed and gives
    // false, 0 and 0.0. 3.9 is truncated to 3, not rounded to 4. 1e300 does not fit a qint64 and
    // gives 0 instead of the nearest limit, yet it still counts as true because it is not zero.
    const Case cases[] = {
        {"missing", false, 0, 0.0}, {"text", false, 0, 0.0},   {"double", true, 3, 3.9},
        {"huge", true, 0, 1e300},   {"integer", true, 7, 7.0}, {"bool", true, 1, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(defaults.boolValue(key), c.asBool);
        EXPECT_EQ(defaults.integer(key), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults.doubleValue(key), c.asDouble);
    }
}

TEST_F(UserDefaultsTest, RemovingAndReplacingValues)
{
    roundTrip(
        [](UserDefaults &defaults) {
            defaults.setBool(QStringLiteral("showThumb"), true);
            defaults.setString(QStringLiteral("sortoption"), QStringLiteral("name"));
            defaults.setInteger(QStringLiteral("cloudsyncflag-1"), 3);
            defaults.removeObject(QStringLiteral("showThumb"));
            EXPECT_TRUE(defaults.setObject(QStringLiteral("sortoption"), QVariant()));  // removes too
            // Zero is a value like any other and does not remove the key, so integerIfPresent()
            // has to answer 0 below, not nullopt.
            defaults.setInteger(QStringLiteral("cloudsyncflag-1"), 0);
        },
        [](UserDefaults &defaults) {
            EXPECT_FALSE(defaults.contains(QStringLiteral("showThumb")));
            // boolValue() gives false for a removed key just as for a stored false; contains() is
            // what tells them apart.
            EXPECT_FALSE(defaults.boolValue(QStringLiteral("showThumb")));
            EXPECT_FALSE(defaults.object(QStringLiteral("sortoption")).isValid());
            EXPECT_EQ(defaults.integerIfPresent(QStringLiteral("cloudsyncflag-1")), 0);
            EXPECT_EQ(defaults.keys(), QStringList{QStringLiteral("cloudsyncflag-1")});
        });
}

TEST_F(UserDefaultsTest, KeysAreTakenLiterally)
{
    // The keys are chosen to collide if the store interpreted them: "a/b" and "a%2Fb" under
    // percent-decoding, "/lead" and "lead" if a leading slash were dropped, "Key" and "key" if
    // case were ignored.
    const QStringList keys = {QStringLiteral("a/b"),   QStringLiteral("a%2Fb"), QStringLiteral("a\\b"),
                              QStringLiteral("/lead"), QStringLiteral("lead"),  QStringLiteral("trail/"),
                              QStringLiteral("100%"),  QStringLiteral("Key"),   QStringLiteral("key"),
                              QStringLiteral("ключ")};
    roundTrip(
        [&](UserDefaults &defaults) {
            // Each key stores its own index, so a collision shows up as a wrong number: if "Key"
            // (7) and "key" (8) fell together, reading "Key" would give 8.
            for (int i = 0; i < keys.size(); ++i)
                defaults.setInteger(keys[i], i);
        },
        [&](UserDefaults &defaults) {
            for (int i = 0; i < keys.size(); ++i)
                EXPECT_EQ(defaults.integerIfPresent(keys[i]), i) << keys[i].toStdString();
            QStringList stored = defaults.keys();
            // Both lists are sorted to keep the comparison independent of the order in which
            // keys() returns them.
            stored.sort();
            QStringList expected = keys;
            expected.sort();
            EXPECT_EQ(stored, expected);
            EXPECT_EQ(defaults.dictionaryRepresentation().value(QStringLiteral("a/b")), QVariant(qint64(0)));
        });
}

TEST_F(UserDefaultsTest, RefusesEmptyKeysAndValuesOfOtherTypes)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    defaults.setString(QStringLiteral("kept"), QStringLiteral("before"));
    // A type that cannot be stored must be found at any depth, so the list hides a QUrl behind a
    // valid element and the map hides a QSize two levels down. The other rows have a type that may
    // be accepted but a value that is not: a date that is invalid, and 18446744073709551615, which
    // is above the largest qint64.
    const QVariant refused[] = {
        QVariant(QUrl(QStringLiteral("https://example.org"))),
        QVariant(QVariantList{qint64(1), QVariant(QUrl())}),
        QVariant(
            QVariantMap{{QStringLiteral("deep"), QVariantMap{{QStringLiteral("x"), QVariant(QSize())}}}}),
        QVariant(QDateTime()),
        QVariant(std::numeric_limits<quint64>::max()),
    };
    for (const QVariant &value : refused) {
        SCOPED_TRACE(value.metaType().name());
        EXPECT_FALSE(defaults.setObject(QStringLiteral("kept"), value));
        // A refusal has to leave the earlier value untouched. That sets it apart from an invalid
        // QVariant, which removes the key.
        EXPECT_EQ(defaults.string(QStringLiteral("kept")), QStringLiteral("before"));
    }
    // The value is acceptable here, so the refusal can only come from the empty key.
    EXPECT_FALSE(defaults.setObject(QString(), true));
    EXPECT_EQ(defaults.keys(), QStringList{QStringLiteral("kept")});
}

TEST_F(UserDefaultsTest, InstancesOfOneSuiteShareValuesAndObservers)
{
    UserDefaults first(QStringLiteral("shared"), folder.path());
    UserDefaults second(QStringLiteral("shared"), folder.path());
    UserDefaults otherSuite(QStringLiteral("other"), folder.path());
    QVariantList seen;
    // The observer is registered through one instance and the change is made through the other, so
    // it can be called only if observers belong to the suite and not to the instance.
    auto subscription =
        first.addObserver(QStringLiteral("windowwidth"), [&](const QVariant &v) { seen.append(v); });
    second.setInteger(QStringLiteral("windowwidth"), 800);
    otherSuite.setInteger(QStringLiteral("windowwidth"), 1);
    EXPECT_EQ(first.integerIfPresent(QStringLiteral("windowwidth")), 800);
    // One entry proves two things: the write through the second instance arrived, and the 1
    // written to the other suite under the same key did not.
    EXPECT_EQ(seen, QVariantList{qint64(800)});
    EXPECT_EQ(first.filePath(), second.filePath());
    EXPECT_NE(first.filePath(), otherSuite.filePath());
    subscription.cancel();
}

TEST_F(UserDefaultsTest, ObserversSeeEveryChangeOfTheirKeyOnTheChangingThread)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    // The observer runs on whichever thread makes the change, so the vector is filled from two
    // threads and needs the mutex.
    std::vector<std::pair<QVariant, std::thread::id>> calls;
    std::mutex mutex;
    auto subscription =
        defaults.addObserver(QStringLiteral("icloud_sync_preference"), [&](const QVariant &value) {
            std::lock_guard lock(mutex);
            calls.emplace_back(value, std::this_thread::get_id());
        });
    int otherKeyCalls = 0;
    auto otherSubscription =
        defaults.addObserver(QStringLiteral("other"), [&](const QVariant &) { ++otherKeyCalls; });

    defaults.setBool(QStringLiteral("icloud_sync_preference"), false);
    defaults.setBool(QStringLiteral("icloud_sync_preference"),
                     false);  // every change, even to the same value
    std::thread writer([&] { defaults.setBool(QStringLiteral("icloud_sync_preference"), true); });
    // The id has to be taken before join(); a joined std::thread reports the id of no thread.
    const auto writerId = writer.get_id();
    // Since the observer is called within the setter, its entry is complete once the thread is
    // joined. The main thread can therefore read the vector further down without the lock.
    writer.join();
    defaults.removeObject(QStringLiteral("icloud_sync_preference"));
    subscription.cancel();
    defaults.setBool(QStringLiteral("icloud_sync_preference"), false);

    // Four calls are false, false again, true from the other thread, and the removal. The set
    // after cancel() would be a fifth. This is an ASSERT because the lines below index the vector.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, QVariant(false));
    EXPECT_EQ(calls[0].second, std::this_thread::get_id());
    EXPECT_EQ(calls[1].first, QVariant(false));
    EXPECT_EQ(calls[2].first, QVariant(true));
    EXPECT_EQ(calls[2].second, writerId);
    // A removal reaches the observer as an invalid QVariant.
    EXPECT_FALSE(calls[3].first.isValid());
    EXPECT_EQ(otherKeyCalls, 0);
    otherSubscription.cancel();
}

TEST_F(UserDefaultsTest, ObserverMayReadWriteAndRemoveItselfDuringTheCall)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    int calls = 0;
    // Declared before the observer is added, so that the lambda can capture it by reference and
    // cancel it from inside the call.
    foundation::Subscription subscription;
    subscription = defaults.addObserver(QStringLiteral("a"), [&](const QVariant &value) {
        ++calls;
        // The new value is already stored when the observer is told. The read, the write and the
        // cancel in this lambda would hang if the store called its observers while holding a
        // non-recursive lock.
        EXPECT_EQ(defaults.object(QStringLiteral("a")), value);
        defaults.setInteger(QStringLiteral("b"), value.toLongLong() * 2);
        subscription.cancel();
    });
    defaults.setInteger(QStringLiteral("a"), 21);
    defaults.setInteger(QStringLiteral("a"), 22);
    EXPECT_EQ(calls, 1);
    // 21 * 2 is 42. Had the observer survived its own cancel, the second change would have left
    // 44.
    EXPECT_EQ(defaults.integer(QStringLiteral("b")), 42);
}

TEST_F(UserDefaultsTest, DestroyingTheSubscriptionEndsTheObservation)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    int calls = 0;
    {
        // Never cancelled by hand: leaving the block destroys the subscription, and that alone
        // must stop the calls.
        const auto subscription =
            defaults.addObserver(QStringLiteral("a"), [&](const QVariant &) { ++calls; });
        defaults.setInteger(QStringLiteral("a"), 1);
    }
    defaults.setInteger(QStringLiteral("a"), 2);
    EXPECT_EQ(calls, 1);
    // Adding an empty function registers nothing and gives back an inactive subscription.
    EXPECT_FALSE(defaults.addObserver(QStringLiteral("a"), {}).isActive());
}

TEST_F(UserDefaultsTest, ASubscriptionMayOutliveTheInstanceAndTheSuite)
{
    int calls = 0;
    foundation::Subscription subscription;
    {
        UserDefaults first(QStringLiteral("suite"), folder.path());
        subscription = first.addObserver(QStringLiteral("a"), [&](const QVariant &) { ++calls; });
    }
    {
        // The suite was closed with its last instance: a new one starts without the old observer.
        UserDefaults reopened(QStringLiteral("suite"), folder.path());
        reopened.setInteger(QStringLiteral("a"), 1);
        EXPECT_EQ(calls, 0);
    }
    // The suite this subscription was made for no longer exists; cancelling must still work and
    // leave it inactive.
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());

    // Alive through another instance of the suite, the observation goes on after its own instance is gone.
    UserDefaults keeper(QStringLiteral("kept"), folder.path());
    {
        UserDefaults first(QStringLiteral("kept"), folder.path());
        // The same subscription object is used again, this time for a suite that the keeper holds
        // open after this instance is gone.
        subscription = first.addObserver(QStringLiteral("a"), [&](const QVariant &) { ++calls; });
    }
    keeper.setInteger(QStringLiteral("a"), 1);
    EXPECT_EQ(calls, 1);
    subscription.cancel();
    keeper.setInteger(QStringLiteral("a"), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    {
        UserDefaults defaults(QStringLiteral("suite"), folder.path());
        // Atomic because the observer runs on a writer thread, not on the one that reads the
        // count.
        std::atomic<int> observed{0};
        auto subscription =
            defaults.addObserver(QStringLiteral("t0-k0"), [&](const QVariant &) { ++observed; });
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            // The thread number is captured by value, since the loop variable changes while the
            // threads run. Everything else is shared by reference and outlives the threads, which
            // are joined before the block ends.
            writers.emplace_back([&, t] {
                // Each thread opens an instance of its own, so opening and closing a suite that is
                // in use elsewhere is tested along with the writes.
                UserDefaults mine(QStringLiteral("suite"), folder.path());
                for (int k = 0; k < 20; ++k) {
                    const QString key = QStringLiteral("t%1-k%2").arg(t).arg(k);
                    mine.setInteger(key, k);
                    EXPECT_EQ(mine.integerIfPresent(key), k);
                }
            });
        }
        for (auto &writer : writers)
            writer.join();
        // Only thread 0 writes "t0-k0", and only in its first round, so the observer is called
        // exactly once.
        EXPECT_EQ(observed, 1);
        subscription.cancel();
    }
    UserDefaults reread(QStringLiteral("suite"), folder.path());
    // 4 threads times 20 keys make 80. A write of the file that dropped another thread's change
    // would leave fewer.
    EXPECT_EQ(reread.keys().size(), 80);
    EXPECT_EQ(reread.integerIfPresent(QStringLiteral("t3-k19")), 19);
}

TEST_F(UserDefaultsTest, SuiteNamesNeverLeaveTheFolder)
{
    // The names contain a parent step, a separator, a bare ".." and a dot inside an ordinary name.
    // All four have to end up as plain files directly in the folder.
    for (const QString &name : {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("group.widget")}) {
        SCOPED_TRACE(name.toStdString());
        UserDefaults defaults(name, folder.path());
        defaults.setBool(QStringLiteral("x"), true);
        // Forces the file to exist while the instance is still open, for the check on it below.
        defaults.sync();
        const QFileInfo file(defaults.filePath());
        EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_TRUE(file.exists());
    }
    // Two names mapped to the same file would give fewer than four; a visible lock file left
    // behind would give more.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(UserDefaultsTest, UnreadableFileIsKeptAsideAndTheSuiteStillWorks)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("suite.cbor"));
    {
        // The inner block closes the planted file before the store opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the second byte is zero: 2 bytes and the 13 characters of "
        // not settings" make 15.
        file.write(QByteArray("\xff\x00 not settings", 15));
    }
    {
        UserDefaults defaults(QStringLiteral("suite"), folder.path());
        // Confirms that the store really uses the planted file; otherwise the empty key list below
        // would prove nothing.
        ASSERT_EQ(defaults.filePath(), path);
        EXPECT_TRUE(defaults.keys().isEmpty());
        defaults.setString(QStringLiteral("k"), QStringLiteral("v"));
    }
    // The old content moves to a neighbour with this suffix, byte for byte, which leaves the
    // original path free for the new settings read back at the end.
    QFile kept(path + QStringLiteral(".unreadable"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("\xff\x00 not settings", 15));
    UserDefaults reread(QStringLiteral("suite"), folder.path());
    EXPECT_EQ(reread.string(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(UserDefaultsTest, ChangesReachTheFileWithoutAnExplicitSync)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    defaults.setBool(QStringLiteral("a/b"), true);
    defaults.setString(QStringLiteral("text"), QStringLiteral("true"));
    // Reads the file past the store while the instance stays open and sync() is not called, so
    // only a write the store starts by itself can make this true.
    const auto fileHolds = [&] {
        QFile file(defaults.filePath());
        // The file may not be there yet; false makes the caller try again.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The root may be wrapped in a CBOR tag. It is unwrapped first because toMap() on a tagged
        // value gives an empty map.
        QCborValue root = QCborValue::fromCbor(file.readAll());
        if (root.isTag())
            root = root.taggedValue();
        const QCborMap map = root.toMap();
        // isTrue() holds for the CBOR boolean only, so the Bool and the string "true" are shown to
        // differ on disk too.
        return map.value(QStringLiteral("a/b")).isTrue() &&
               map.value(QStringLiteral("text")).toString() == QStringLiteral("true");
    };
    EXPECT_TRUE(test::waitUntil(fileHolds));
}

TEST_F(UserDefaultsTest, ReadersAndWritersGoOnWhileAWriteWaitsForTheFile)
{
    const QStringList allKeys{QStringLiteral("before"), QStringLiteral("during"), QStringLiteral("later")};
    {
        UserDefaults defaults(QStringLiteral("suite"), folder.path());
        defaults.setInteger(QStringLiteral("before"), 1);
        defaults.sync();
        // Held by a live process, the lock is not taken over: the file queue's write stands still in it.
        QLockFile held(defaults.filePath() + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock());
        defaults.setBool(QStringLiteral("during"), true);

        // The reads run on a thread of their own so that this one can put a limit on the wait and
        // report a hang as a failure.
        auto readers = std::async(std::launch::async, [&] {
            for (int i = 0; i < 200; ++i) {
                if (defaults.integerIfPresent(QStringLiteral("before")) != 1 ||
                    defaults.boolIfPresent(QStringLiteral("during")) != true)
                    return false;
                // Halfway through, a further change is made while the earlier write is still
                // stuck, so it cannot be part of what that write began with.
                if (i == 100)
                    defaults.setString(QStringLiteral("later"), QStringLiteral("kept"));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return defaults.keys() == allKeys;
        });
        const bool answered = readers.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // Must come before the ASSERT: the destructor of a future from std::async waits for its
        // thread, so returning early with the lock held could leave that thread stuck behind the
        // file for good.
        held.unlock();
        ASSERT_TRUE(answered) << "a read waited for the file";
        EXPECT_TRUE(readers.get());
        // The change made while the first write stood still is not lost when that write ends.
        defaults.sync();
        EXPECT_EQ(defaults.string(QStringLiteral("later")), QStringLiteral("kept"));
    }
    UserDefaults reread(QStringLiteral("suite"), folder.path());
    // Read from the file after closing, this shows that "later" was written as well and not merely
    // kept in memory.
    EXPECT_EQ(reread.keys(), allKeys);
}

TEST_F(UserDefaultsTest, SettingTheValueAKeyHoldsWritesNothingButStillTellsItsObservers)
{
    UserDefaults defaults(QStringLiteral("suite"), folder.path());
    // The 1 is a plain int, not the qint64 used elsewhere; setting this list a second time must
    // still count as no change.
    const QVariantList list{1, QStringLiteral("two")};
    defaults.setBool(QStringLiteral("flag"), false);
    defaults.setInteger(QStringLiteral("count"), 3);
    defaults.setString(QStringLiteral("name"), QStringLiteral("n"));
    defaults.setData(QStringLiteral("bytes"), QByteArray("\0\1", 2));
    defaults.setArray(QStringLiteral("list"), list);
    defaults.sync();
    // With the file gone, its return is the sign of a write. The ASSERT also confirms that the
    // sync() before it had written one.
    ASSERT_TRUE(QFile::remove(defaults.filePath()));

    int told = 0;
    const auto subscription = defaults.addObserver(QStringLiteral("flag"), [&](const QVariant &) { ++told; });
    defaults.setBool(QStringLiteral("flag"), false);
    defaults.setInteger(QStringLiteral("count"), 3);
    defaults.setString(QStringLiteral("name"), QStringLiteral("n"));
    defaults.setData(QStringLiteral("bytes"), QByteArray("\0\1", 2));
    defaults.setArray(QStringLiteral("list"), list);
    // Removing a key that was never set is no change either.
    defaults.removeObject(QStringLiteral("never set"));
    defaults.sync();
    EXPECT_FALSE(QFile::exists(defaults.filePath())) << "nothing changed, nothing written";
    EXPECT_EQ(told, 1);

    // Every step must bring the file back, and removing it again readies the check for the next
    // one. The last step replaces the integer 4 by the string "4": a change of type alone counts
    // as a change.
    for (const auto &change : std::vector<std::function<void()>>{
             [&] { defaults.setBool(QStringLiteral("flag"), true); },
             [&] { defaults.setInteger(QStringLiteral("count"), 4); },
             [&] { defaults.setString(QStringLiteral("name"), QStringLiteral("m")); },
             [&] { defaults.setString(QStringLiteral("count"), QStringLiteral("4")); }}) {
        change();
        defaults.sync();
        EXPECT_TRUE(QFile::remove(defaults.filePath())) << "a real change is written";
    }
}

TEST_F(UserDefaultsTest, StandardAndNamedSuitesLiveInTheApplicationConfigFolder)
{
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The slash keeps a sibling folder whose name merely begins the same from passing.
    EXPECT_TRUE(UserDefaults::standard().filePath().startsWith(configFolder + QLatin1Char('/')));
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
    UserDefaults named(QStringLiteral("group.inkwarden.tests"));
    EXPECT_TRUE(named.filePath().startsWith(configFolder + QLatin1Char('/')));
    EXPECT_NE(named.filePath(), UserDefaults::standard().filePath());
    // A null name stands for the standard suite. With parentheses instead of braces this line
    // would declare a function.
    UserDefaults unnamed{QString()};
    EXPECT_EQ(unnamed.filePath(), UserDefaults::standard().filePath());

    UserDefaults::standard().setString(QStringLiteral("probe"), QStringLiteral("standard"));
    EXPECT_EQ(unnamed.string(QStringLiteral("probe")), QStringLiteral("standard"));
    // This file is not in the temporary folder and would keep the probe after the test run.
    UserDefaults::standard().removeObject(QStringLiteral("probe"));
}

}  // namespace
