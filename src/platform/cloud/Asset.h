#pragma once

#include <QString>

namespace cloud {

// A file carried by a record field. Only files this program wrote into its own temporary folder are
// handed to the service; readers check `filePath` against that folder before opening it.
struct Asset {
    QString filePath;

    friend bool operator==(const Asset &, const Asset &) = default;
};

}  // namespace cloud
