#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AbandonedLockFile.h"
#include "platform/foundation/DispatchQueue.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace foundation {

// Named rather than anonymous: the class below holds these types, and a batched build would warn.
namespace userdefaults_detail {

constexpr auto kFileExtension = "cbor";

// QSettings treats '/' as a group separator and folds '\\' into it; keys are escaped so that any text
// is a key of its own. The file holds the keys unescaped.
QString escapeKey(const QString &key)
{
    QString escaped;
    escaped.reserve(key.size());
    for (const QChar c : key) {
        if (c == QLatin1Char('%'))
            escaped += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            escaped += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            escaped += QLatin1String("%5C");
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeKey(const QString &key)
{
    QString plain;
    plain.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QStringView next = QStringView(key).mid(i, 3);
        if (next == QLatin1String("%25")) {
            plain += QLatin1Char('%');
            i += 2;
        } else if (next == QLatin1String("%2F")) {
            plain += QLatin1Char('/');
            i += 2;
        } else if (next == QLatin1String("%5C")) {
            plain += QLatin1Char('\\');
            i += 2;
        } else {
            plain += key.at(i);
        }
    }
    return plain;
}

// Brings a value into the stored form (qint64, double, QString, QByteArray, QDateTime, QVariantList,
// QVariantMap, bool); nothing when some part of it is of another type.
std::optional<QVariant> storedForm(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QVariant(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return value;
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &item : value.toStringList())
            list.append(item);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            auto stored = storedForm(item);
            if (!stored)
                return std::nullopt;
            list.append(*stored);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            auto stored = storedForm(it.value());
            if (!stored)
                return std::nullopt;
            map.insert(it.key(), *stored);
        }
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// The reverse of QCborValue::fromVariant for the stored types; nothing for anything else, so that a
// foreign or damaged entry in the file is skipped rather than handed out as some other type.
std::optional<QVariant> fromCbor(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::False:
    case QCborValue::True:
        return QVariant(value.toBool());
    case QCborValue::Integer:
        return QVariant(qint64(value.toInteger()));
    case QCborValue::Double:
        return QVariant(value.toDouble());
    case QCborValue::String:
        return QVariant(value.toString());
    case QCborValue::ByteArray:
        return QVariant(value.toByteArray());
    case QCborValue::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return std::nullopt;
        return QVariant(dateTime);
    }
    case QCborValue::Array: {
        QVariantList list;
        for (const QCborValue &item : value.toArray()) {
            auto converted = fromCbor(item);
            if (!converted)
                return std::nullopt;
            list.append(*converted);
        }
        return QVariant(list);
    }
    case QCborValue::Map: {
        QVariantMap map;
        const QCborMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            if (!it.key().isString())
                return std::nullopt;
            auto converted = fromCbor(it.value());
            if (!converted)
                return std::nullopt;
            map.insert(it.key().toString(), *converted);
        }
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

QCborValue toCbor(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::QVariantList: {
        QCborArray array;
        for (const QVariant &item : stored.toList())
            array.append(toCbor(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QCborMap map;
        const QVariantMap source = stored.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            map.insert(it.key(), toCbor(it.value()));
        return map;
    }
    default:
        return QCborValue::fromVariant(stored);
    }
}

bool readTypedFile(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.isEmpty())
        return true;
    QCborParserError error;
    QCborValue root = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError)
        return false;
    if (root.isTag() && root.tag() == QCborKnownTags::Signature)
        root = root.taggedValue();
    if (!root.isMap())
        return false;
    const QCborMap values = root.toMap();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.key().isString())
            continue;
        if (auto value = fromCbor(it.value()))
            map.insert(escapeKey(it.key().toString()), *value);
        else
            qWarning() << "UserDefaults: skipping an unreadable value for" << it.key().toString();
    }
    return true;
}

bool writeTypedFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    QCborMap values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.insert(unescapeKey(it.key()), toCbor(it.value()));
    const QCborValue root(QCborKnownTags::Signature, values);
    const QByteArray bytes = root.toCbor();
    return device.write(bytes) == bytes.size();
}

QSettings::Format typedFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QString::fromLatin1(kFileExtension), readTypedFile, writeTypedFile);
    return format;
}

// QSettings flushes itself from an event posted to its own thread, which would race with the locked
// access from other threads; flushing is done explicitly instead.
class TypedSettings : public QSettings {
public:
    explicit TypedSettings(const QString &path) : QSettings(path, typedFormat()) {}

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            return true;
        return QSettings::event(event);
    }
};

// The suite name as a plain file name: percent-encoded, and never a hidden file.
QString suiteFileName(const QString &suiteName)
{
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(suiteName));
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1String("%2E"));
    return name + QLatin1Char('.') + QString::fromLatin1(kFileExtension);
}

// Keeps an unreadable settings file beside the original before it gets overwritten.
void keepUnreadableCopy(const QString &path)
{
    QString copyPath = path + QLatin1String(".unreadable");
    for (int n = 2; QFileInfo::exists(copyPath); ++n)
        copyPath = path + QLatin1String(".unreadable-") + QString::number(n);
    if (QFile::copy(path, copyPath))
        qWarning() << "UserDefaults: could not read" << path << "- kept a copy in" << copyPath;
    else
        qWarning() << "UserDefaults: could not read" << path;
}

struct ObserverEntry {
    quint64 id = 0;
    QString key;
    UserDefaults::Observer callback;
    std::shared_ptr<std::atomic<bool>> removed = std::make_shared<std::atomic<bool>>(false);
};

// The settings files are read and written only on this queue: the file work (locking, fsync) stays off
// the callers' threads, and Qt's file and time-zone code is never entered from two threads at once.
// Made before the first suite, so it outlives them all, the process-wide ones included.
DispatchQueue &fileQueue()
{
    static DispatchQueue queue(QStringLiteral("UserDefaults"));
    return queue;
}

}  // namespace userdefaults_detail

using namespace userdefaults_detail;

// Made, written and destroyed on the file queue. Callers on any thread read and change `values`, the
// suite's entries by escaped key, under `mutex`; only the file queue touches `settings`, handing it the
// changes kept in `pending`. A reader therefore never waits for a write that is locking and syncing the
// file.
struct UserDefaults::Core {
    explicit Core(const QString &path) : settings(path)
    {
        if (settings.status() == QSettings::FormatError)
            keepUnreadableCopy(path);
        values = entriesOf(settings);
    }

    ~Core() { flush(); }

    mutable std::mutex mutex;
    QMap<QString, QVariant> values;
    // Changes in the order they were made, not yet handed to `settings`; an invalid value removes.
    std::vector<std::pair<QString, QVariant>> pending;
    TypedSettings settings;
    bool flushScheduled = false;
    quint64 nextObserverId = 1;
    std::vector<ObserverEntry> observers;

    static QMap<QString, QVariant> entriesOf(const QSettings &settings)
    {
        QMap<QString, QVariant> entries;
        for (const QString &key : settings.allKeys())
            entries.insert(key, settings.value(key));
        return entries;
    }

    static void apply(QMap<QString, QVariant> &entries, const std::pair<QString, QVariant> &change)
    {
        if (change.second.isValid())
            entries.insert(change.first, change.second);
        else
            entries.remove(change.first);
    }

    // One write for a burst of changes. The item runs before the core's destructor, which is queued
    // behind it, so `this` stays valid.
    void scheduleFlushLocked()
    {
        if (flushScheduled)
            return;
        flushScheduled = true;
        fileQueue().async([this] { flush(); });
    }

    // On the file queue only. Afterwards `values` is what the file holds, other processes' changes
    // included, with the changes made meanwhile on top.
    void flush()
    {
        std::vector<std::pair<QString, QVariant>> changes;
        {
            std::lock_guard lock(mutex);
            flushScheduled = false;
            changes.swap(pending);
        }
        for (const auto &[key, value] : changes) {
            if (value.isValid())
                settings.setValue(key, value);
            else
                settings.remove(key);
        }
        // QSettings guards the file with a lock file of its own; a program killed while taking it leaves
        // one that would hold up this write for half a minute.
        removeAbandonedLockFile(settings.fileName() + QLatin1String(".lock"));
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            qWarning() << "UserDefaults: could not write" << settings.fileName();
        QMap<QString, QVariant> onFile = entriesOf(settings);
        std::lock_guard lock(mutex);
        for (const auto &change : pending)
            apply(onFile, change);
        values = std::move(onFile);
    }

    void removeObserver(quint64 id)
    {
        ObserverEntry removed;  // its callback is released outside the lock
        std::lock_guard lock(mutex);
        const auto it = std::find_if(observers.begin(), observers.end(),
                                     [&](const ObserverEntry &entry) { return entry.id == id; });
        if (it == observers.end())
            return;
        removed = std::move(*it);
        observers.erase(it);
    }

    QVariant value(const QString &key) const
    {
        std::lock_guard lock(mutex);
        return values.value(escapeKey(key));
    }

    // Stores or (with an invalid value) removes, schedules the write, then tells the key's observers.
    // Setting the value a key already holds writes nothing: each write replaces and syncs the whole file.
    void change(const QString &key, const QVariant &stored)
    {
        std::vector<ObserverEntry> toCall;
        {
            std::lock_guard lock(mutex);
            const QString escaped = escapeKey(key);
            const auto current = values.constFind(escaped);
            const bool present = current != values.cend();
            // Of another type counts as different, though QVariant may call "0" and 0 equal.
            const auto holds = [&] { return current->metaType() == stored.metaType() && *current == stored; };
            if (stored.isValid() ? !present || !holds() : present) {
                pending.emplace_back(escaped, stored);
                apply(values, pending.back());
                scheduleFlushLocked();
            }
            for (const ObserverEntry &observer : observers) {
                if (observer.key == key)
                    toCall.push_back(observer);
            }
        }
        for (const ObserverEntry &observer : toCall) {
            if (!*observer.removed)
                observer.callback(stored);
        }
    }
};

namespace {

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One core per file, so that every instance of a suite sees the same values and observers. A core is
// destroyed (and its file written) under the registry lock, so that a new core for the same file only
// reads it once that is done.
std::shared_ptr<UserDefaults::Core> coreForFile(const QString &path)
{
    static std::map<QString, std::weak_ptr<UserDefaults::Core>> registry;

    const QString canonicalPath = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(registryMutex());
    for (auto it = registry.begin(); it != registry.end();) {
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    }
    if (auto existing = registry[canonicalPath].lock())
        return existing;
    QDir().mkpath(QFileInfo(canonicalPath).absolutePath());
    UserDefaults::Core *made = nullptr;
    fileQueue().sync([&] { made = new UserDefaults::Core(canonicalPath); });
    std::shared_ptr<UserDefaults::Core> core(made, [](UserDefaults::Core *core) {
        std::lock_guard lock(registryMutex());
        fileQueue().sync([core] { delete core; });
    });
    registry[canonicalPath] = core;
    return core;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString standardFilePath()
{
    return configFolder() + QLatin1String("/defaults.") + QString::fromLatin1(kFileExtension);
}

}  // namespace

UserDefaults::UserDefaults(std::shared_ptr<Core> core) : m_core(std::move(core))
{
}

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults(coreForFile(standardFilePath()));
    return defaults;
}

UserDefaults::UserDefaults(const QString &suiteName)
    : m_core(coreForFile(suiteName.isEmpty()
                             ? standardFilePath()
                             : configFolder() + QLatin1String("/suites/") + suiteFileName(suiteName)))
{
}

UserDefaults::UserDefaults(const QString &suiteName, const QString &folder)
    : m_core(coreForFile(
          QDir(folder).filePath(suiteFileName(suiteName.isEmpty() ? QStringLiteral("defaults") : suiteName))))
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const
{
    return m_core->settings.fileName();
}

QVariant UserDefaults::object(const QString &key) const
{
    return m_core->value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->values.contains(escapeKey(key));
}

QStringList UserDefaults::keys() const
{
    std::lock_guard lock(m_core->mutex);
    QStringList keys;
    for (auto it = m_core->values.keyBegin(); it != m_core->values.keyEnd(); ++it)
        keys.append(unescapeKey(*it));
    return keys;
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_core->mutex);
    QVariantMap all;
    for (auto it = m_core->values.cbegin(); it != m_core->values.cend(); ++it)
        all.insert(unescapeKey(it.key()), it.value());
    return all;
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    default:
        return false;
    }
}

qint64 UserDefaults::integer(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!(number >= double(std::numeric_limits<qint64>::min()) &&
              number < double(std::numeric_limits<qint64>::max())))
            return 0;  // NaN or out of range
        return static_cast<qint64>(number);
    }
    default:
        return 0;
    }
}

double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return 0.0;
    }
}

namespace {

template <typename T> std::optional<T> exactly(const QVariant &value, QMetaType::Type type)
{
    if (value.typeId() != type)
        return std::nullopt;
    return value.value<T>();
}

}  // namespace

std::optional<bool> UserDefaults::boolIfPresent(const QString &key) const
{
    return exactly<bool>(object(key), QMetaType::Bool);
}

std::optional<qint64> UserDefaults::integerIfPresent(const QString &key) const
{
    return exactly<qint64>(object(key), QMetaType::LongLong);
}

std::optional<double> UserDefaults::doubleIfPresent(const QString &key) const
{
    return exactly<double>(object(key), QMetaType::Double);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    return exactly<QString>(object(key), QMetaType::QString);
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    return exactly<QByteArray>(object(key), QMetaType::QByteArray);
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    return exactly<QDateTime>(object(key), QMetaType::QDateTime);
}

std::optional<QVariantList> UserDefaults::array(const QString &key) const
{
    return exactly<QVariantList>(object(key), QMetaType::QVariantList);
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString &key) const
{
    return exactly<QVariantMap>(object(key), QMetaType::QVariantMap);
}

void UserDefaults::setBool(const QString &key, bool value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setDouble(const QString &key, double value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setArray(const QString &key, const QVariantList &value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setDictionary(const QString &key, const QVariantMap &value)
{
    setObject(key, QVariant(value));
}

bool UserDefaults::setObject(const QString &key, const QVariant &value)
{
    if (key.isEmpty()) {
        qWarning("UserDefaults: a key must not be empty");
        return false;
    }
    if (!value.isValid()) {
        removeObject(key);
        return true;
    }
    const auto stored = storedForm(value);
    if (!stored) {
        qWarning() << "UserDefaults: cannot store a value of type" << value.metaType().name() << "for" << key;
        return false;
    }
    m_core->change(key, *stored);
    return true;
}

void UserDefaults::removeObject(const QString &key)
{
    if (key.isEmpty())
        return;
    m_core->change(key, QVariant());
}

Subscription UserDefaults::addObserver(const QString &key, Observer observer)
{
    if (!observer)
        return Subscription();
    ObserverEntry entry;
    entry.key = key;
    entry.callback = std::move(observer);
    std::shared_ptr<std::atomic<bool>> removed = entry.removed;
    quint64 id = 0;
    {
        std::lock_guard lock(m_core->mutex);
        id = entry.id = m_core->nextObserverId++;
        m_core->observers.push_back(std::move(entry));
    }
    return Subscription([core = std::weak_ptr<Core>(m_core), removed = std::move(removed), id] {
        *removed = true;
        if (auto alive = core.lock())
            alive->removeObserver(id);
    });
}

void UserDefaults::sync()
{
    fileQueue().sync([this] { m_core->flush(); });
}

}  // namespace foundation
