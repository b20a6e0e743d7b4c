#pragma once

#include "platform/foundation/archive/ArchiveResult.h"
#include "platform/foundation/archive/ArchiveValue.h"

#include <QHash>
#include <QString>

#include <any>
#include <functional>
#include <typeindex>
#include <unordered_map>

namespace foundation {

// The coders of typed objects. A class registers its archived name, its current version and two
// functions: one that turns an instance into fields, one that rebuilds an instance from fields written
// by any version up to the current one. Adding a class never changes the archive format.
//
// A registry is a plain value owned by whoever decodes; nothing is registered globally.
class ArchiveRegistry {
public:
    template <typename T> using Encoder = std::function<ArchiveDictionary(const T &object)>;
    template <typename T>
    using Decoder = std::function<ArchiveResult<T>(const ArchiveDictionary &fields, int storedVersion)>;

    // False, and nothing registered, when the name is empty, the version is below 1, or the name or the
    // type T is already registered.
    template <typename T>
    bool registerClass(const QString &className, int currentVersion, Encoder<T> encode, Decoder<T> decode);

    bool contains(const QString &className) const { return m_coders.contains(className); }
    // 0 when the class is not registered.
    int currentVersion(const QString &className) const;

    // The typed object of an instance of a registered type, at the class's current version, carrying
    // the instance. A type that was never registered is a programming error and stops the process.
    template <typename T> ArchiveValue toValue(const T &object) const;

    // Rebuilds the instance of an archived object through its class's decoder. Fails for an unknown
    // class, a version newer than the registered one, or fields the decoder rejects.
    ArchiveResult<ArchiveObject> decodeObject(ArchiveObject object) const;

    // The instance of a typed object as a T: the one it carries, else decoded now.
    template <typename T> ArchiveResult<T> toInstance(const ArchiveValue &value) const;

private:
    struct Coder {
        QString className;
        int version = 1;
        std::function<ArchiveDictionary(const std::any &)> encode;
        std::function<ArchiveResult<std::any>(const ArchiveDictionary &, int)> decode;
    };

    bool addCoder(std::type_index type, Coder coder);
    const Coder *coderForType(std::type_index type) const;
    [[noreturn]] static void failUnregistered(const char *typeName);

    QHash<QString, Coder> m_coders;
    std::unordered_map<std::type_index, QString> m_namesByType;
};

template <typename T>
bool ArchiveRegistry::registerClass(const QString &className, int currentVersion, Encoder<T> encode,
                                    Decoder<T> decode)
{
    if (!encode || !decode) {
        return false;
    }
    Coder coder;
    coder.className = className;
    coder.version = currentVersion;
    coder.encode = [encode = std::move(encode)](const std::any &object) {
        return encode(std::any_cast<const T &>(object));
    };
    coder.decode = [decode = std::move(decode)](const ArchiveDictionary &fields,
                                                int version) -> ArchiveResult<std::any> {
        ArchiveResult<T> result = decode(fields, version);
        if (!result) {
            return result.error();
        }
        return std::any(std::move(result).value());
    };
    return addCoder(std::type_index(typeid(T)), std::move(coder));
}

template <typename T> ArchiveValue ArchiveRegistry::toValue(const T &object) const
{
    const Coder *coder = coderForType(std::type_index(typeid(T)));
    if (!coder) {
        failUnregistered(typeid(T).name());
    }
    std::any instance(object);
    ArchiveDictionary fields = coder->encode(instance);
    return ArchiveObject{coder->className, coder->version, std::move(fields), std::move(instance)};
}

template <typename T> ArchiveResult<T> ArchiveRegistry::toInstance(const ArchiveValue &value) const
{
    if (!value.isObject()) {
        return ArchiveError{
            QStringLiteral("expected a typed object, found %1").arg(archiveTypeName(value.type()))};
    }
    if (const T *instance = value.objectInstance<T>()) {
        return *instance;
    }
    ArchiveResult<ArchiveObject> decoded = decodeObject(value.toObject());
    if (!decoded) {
        return decoded.error();
    }
    if (const T *instance = std::any_cast<T>(&decoded->instance)) {
        return *instance;
    }
    return ArchiveError{
        QStringLiteral("typed object of class '%1' is not of the requested type").arg(value.className())};
}

}  // namespace foundation
