#pragma once

#include "platform/foundation/Subscription.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {

// Typed settings kept in a file, one file per suite, over QSettings with a format that keeps the type of
// every value: a Bool stays a Bool and the string "true" stays a string. Stored values are Bools,
// integers (qint64), doubles, strings, bytes, dates, and arrays and dictionaries of those.
//
// All instances of one suite in the process share their values and observers. A change is seen by every
// reader at once; it reaches the file shortly afterwards (a background queue writes bursts of changes
// together), at `sync()`, and when the last instance of the suite goes away. Thread-safe.
class UserDefaults {
public:
    // Receives the new value, or an invalid QVariant when the key was removed.
    using Observer = std::function<void(const QVariant &newValue)>;

    // The application's own settings, in QStandardPaths::AppConfigLocation.
    static UserDefaults &standard();

    // A named suite in QStandardPaths::AppConfigLocation; an empty name means the standard suite.
    explicit UserDefaults(const QString &suiteName);
    // A named suite kept in `folder` (created when missing).
    UserDefaults(const QString &suiteName, const QString &folder);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QString filePath() const;

    QVariant object(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;
    QVariantMap dictionaryRepresentation() const;

    // Readers that convert what they can, with a neutral value when there is nothing to convert.
    bool boolValue(const QString &key) const;      // numbers: not zero; otherwise false
    qint64 integer(const QString &key) const;      // Bools and doubles converted; otherwise 0
    double doubleValue(const QString &key) const;  // Bools and integers converted; otherwise 0
    // Readers that answer only when a value of exactly that type is stored.
    std::optional<bool> boolIfPresent(const QString &key) const;
    std::optional<qint64> integerIfPresent(const QString &key) const;
    std::optional<double> doubleIfPresent(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void setDate(const QString &key, const QDateTime &value);
    void setArray(const QString &key, const QVariantList &value);
    void setDictionary(const QString &key, const QVariantMap &value);
    // Stores any of the value types above (other integer and floating types are widened, a QStringList
    // becomes an array); an invalid QVariant removes the key. Returns false, changing nothing, for an
    // empty key or a value that holds another type anywhere inside it.
    bool setObject(const QString &key, const QVariant &value);
    void removeObject(const QString &key);

    // Calls `observer` synchronously, on the thread that made the change, after every change of `key`
    // through any instance of this suite, while the returned subscription lives. Once the subscription
    // is cancelled or destroyed the observer is not called again (a call already running on another
    // thread may still complete). The subscription may outlive this instance and the suite. An empty
    // observer registers nothing and gives an inactive subscription.
    Subscription addObserver(const QString &key, Observer observer);

    // Writes pending changes now and reads changes other processes made to the file.
    void sync();

    struct Core;

private:
    explicit UserDefaults(std::shared_ptr<Core> core);
    std::shared_ptr<Core> m_core;
};

}  // namespace foundation
