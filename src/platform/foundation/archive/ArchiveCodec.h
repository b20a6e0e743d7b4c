#pragma once

#include "platform/foundation/archive/ArchiveRegistry.h"
#include "platform/foundation/archive/ArchiveResult.h"
#include "platform/foundation/archive/ArchiveValue.h"

#include <QByteArray>

namespace foundation {

// Bounds that keep decoding of hostile input cheap. Real archives stay far below them.
struct ArchiveLimits {
    // Containers and typed objects nested deeper than this are rejected.
    int maxDepth = 64;
    // Values of all kinds, at every level, counted together.
    qint64 maxElements = 1'000'000;
};

// The archive of a value: header and one CBOR item (see README.md). Cannot fail. A value nested deeper
// than ArchiveLimits::maxDepth is written but will not decode, so callers keep their values shallow.
QByteArray encodeArchive(const ArchiveValue &value);

// Reads an archive written by encodeArchive. Every typed object is rebuilt through its class's coder in
// the registry and carries the instance. Any malformed, truncated, oversized, over-deep or trailing
// input, an unknown class or a newer format or class version gives an error; nothing is partly decoded.
ArchiveResult<ArchiveValue> decodeArchive(const QByteArray &data, const ArchiveRegistry &registry,
                                          const ArchiveLimits &limits = {});

}  // namespace foundation
