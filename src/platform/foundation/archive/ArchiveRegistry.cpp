/*
 * Keeps the coders in two maps, from class name to coder and from C++ type to class name, which
 * addCoder fills together. Decoding starts from the stored class name; encoding through toValue
 * starts from the type and reaches the coder by way of the name.
 */
#include "platform/foundation/archive/ArchiveRegistry.h"

#include <QtGlobal>

namespace foundation {

int ArchiveRegistry::currentVersion(const QString &className) const
{
    // Zero cannot be mistaken for a registered version, since addCoder refuses versions below 1.
    const auto found = m_coders.constFind(className);
    return found == m_coders.constEnd() ? 0 : found->version;
}

ArchiveResult<ArchiveObject> ArchiveRegistry::decodeObject(ArchiveObject object) const
{
    const auto found = m_coders.constFind(object.className);
    if (found == m_coders.constEnd()) {
        return ArchiveError{QStringLiteral("unknown class '%1'").arg(object.className)};
    }
    // Both version checks run before the decoder, so it sees only versions it was registered for.
    // With version 3 registered, 1 to 3 pass, while 0 and 4 are errors.
    if (object.version < 1) {
        return ArchiveError{
            QStringLiteral("class '%1' has invalid version %2").arg(object.className).arg(object.version)};
    }
    if (object.version > found->version) {
        return ArchiveError{QStringLiteral("class '%1' version %2 is newer than the supported version %3")
                                .arg(object.className)
                                .arg(object.version)
                                .arg(found->version)};
    }
    ArchiveResult<std::any> instance = found->decode(object.fields, object.version);
    if (!instance) {
        // Both arguments are filled in one pass, so a "%2" inside the class name stays plain text.
        return ArchiveError{QStringLiteral("class '%1': %2").arg(object.className, instance.error().message)};
    }
    // Only the instance is filled in; version and fields stay as they were stored.
    object.instance = std::move(instance).value();
    return object;
}

bool ArchiveRegistry::addCoder(std::type_index type, Coder coder)
{
    // Everything is checked before either map changes, so a refusal leaves both as they were.
    if (coder.className.isEmpty() || coder.version < 1 || m_coders.contains(coder.className) ||
        m_namesByType.count(type) != 0) {
        return false;
    }
    m_namesByType.emplace(type, coder.className);
    m_coders.insert(coder.className, std::move(coder));
    return true;
}

// The pointer leads into m_coders, so it must not be kept across a later registration, which may
// move the entries.
const ArchiveRegistry::Coder *ArchiveRegistry::coderForType(std::type_index type) const
{
    const auto name = m_namesByType.find(type);
    if (name == m_namesByType.end()) {
        return nullptr;
    }
    const auto found = m_coders.constFind(name->second);
    return found == m_coders.constEnd() ? nullptr : &*found;
}

void ArchiveRegistry::failUnregistered(const char *typeName)
{
    // qFatal ends the process, as [[noreturn]] promises; toValue uses its coder pointer right
    // after this check.
    qFatal("ArchiveRegistry: archiving an instance of unregistered type %s", typeName);
}

}  // namespace foundation
