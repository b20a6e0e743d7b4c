#pragma once

#include <QString>
#include <QtGlobal>

namespace cloud {

// A file carried by a record field. Only files this program wrote into its own temporary folder are
// handed to the service; readers check `filePath` against that folder before opening it.
//
// As the service keeps it, an asset is its content's SHA-256 (64 lower-case hex digits) and size; a
// record read from the service carries those and no file until the bytes are fetched.
struct Asset {
    QString filePath;
    QString sha256 = {};
    qint64 size = 0;

    friend bool operator==(const Asset &, const Asset &) = default;
};

}  // namespace cloud
