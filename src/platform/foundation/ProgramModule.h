// Loading a module of the program's own on its first use: a library with one entry function that
// returns a table of functions carrying a version.
#pragma once

#include <QFunctionPointer>
#include <QString>

#include <functional>

namespace foundation {

// Looks for `fileName` beside the program (a build, and the test programs) and in the library folder of
// an installed program; never in a folder named by the environment or the working folder. Each file
// found that loads and has `entrySymbol` is handed to `accepts` until one is accepted; that entry is
// returned and its library stays loaded for the rest of the process. Failures are warned about, each
// beginning with `feature` ("Text recognition is not available: …").
QFunctionPointer loadProgramModuleEntry(const QString &fileName, const char *entrySymbol, const QString &feature,
                                        const std::function<bool(QFunctionPointer entry)> &accepts);

// The table of the first module whose entry gives one of `version`, or null.
template <class Table>
const Table *loadProgramModuleTable(const QString &fileName, const char *entrySymbol, int version, const QString &feature)
{
    using Entry = const Table *(*)();
    const Table *table = nullptr;
    loadProgramModuleEntry(fileName, entrySymbol, feature, [&](QFunctionPointer entry) {
        const Table *candidate = reinterpret_cast<Entry>(entry)();
        if (!candidate || candidate->version != version)
            return false;
        table = candidate;
        return true;
    });
    return table;
}

}  // namespace foundation
