/*
 * Tries a module's possible paths in order, loading each file, resolving its entry symbol and
 * asking the caller's check, and returns the first entry that passes.
 */
#include "platform/foundation/ProgramModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace foundation {

namespace {

QStringList moduleCandidates(const QString &fileName)
{
    QStringList candidates;
    // Without an application object there is no program folder to build on, so the list stays
    // empty and the load returns null without a warning.
    if (!QCoreApplication::instance())
        return candidates;
    const QString programFolder = QCoreApplication::applicationDirPath();
    candidates.append(QDir(programFolder).filePath(fileName));
    // A program in /opt/app/bin looks under /opt/app/lib here, since cleanPath folds the "..".
    candidates.append(QDir::cleanPath(programFolder + QStringLiteral("/../lib/inkwarden/") + fileName));
    return candidates;
}

}  // namespace

QFunctionPointer loadProgramModuleEntry(const QString &fileName, const char *entrySymbol, const QString &feature,
                                        const std::function<bool(QFunctionPointer entry)> &accepts)
{
    for (const QString &path : moduleCandidates(fileName)) {
        // An absent file is skipped silently; only one that exists but fails gets a warning.
        if (!QFileInfo::exists(path))
            continue;
        // A QLibrary going away does not unload its library: what the module made keeps running its code.
        QLibrary module(path);
        if (!module.load()) {
            qWarning().noquote() << feature << "is not available:" << module.errorString();
            continue;
        }
        const QFunctionPointer entry = module.resolve(entrySymbol);
        // The null test comes first, so the check never receives a missing symbol.
        if (entry && accepts(entry))
            return entry;
        qWarning().noquote() << feature << "is not available: the module" << path << "does not match this program";
    }
    return nullptr;
}

}  // namespace foundation
