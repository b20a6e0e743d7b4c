#pragma once

#include <QString>

namespace app {

// What tells the two executables apart. Both are built from the same code; each main() names its
// flavour, and the bundle identifier is what the edition flags read at run time.
struct Flavour {
    QString productName;       // window titles, --version
    QString executableName;    // "inkwarden" or "pagewright"
    QString bundleIdentifier;  // lower-cased, contains "note" for the notes flavour
};

Flavour notesFlavour();
Flavour pdfFlavour();

// The bundle identifier of the running process: the one main() set, or the empty string when none
// was set (as in most tests). Stored as a property of the application object, not in a global.
QString currentBundleIdentifier();
void setCurrentBundleIdentifier(const QString &identifier);

}  // namespace app
