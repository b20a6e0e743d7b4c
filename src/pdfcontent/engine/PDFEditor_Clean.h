#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>

#include <vector>

namespace pdfcontent {

// A byte range [begin, end) of a decoded content stream.
struct ByteRange {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One piece of a splice: the bytes of `range` give way to `replacement`.
struct Splice {
    ByteRange range;
    QByteArray replacement;
};

// The stateless codec and splicer under the content editor: Flate streams in and out, and byte ranges
// of a decoded stream replaced. Every result is whole or an error; nothing is ever cut short.
class PDFEditor_Clean {
public:
    // The largest decoded stream the editor takes on (50 MiB).
    static constexpr qsizetype maximumDecodedSize = 52428800;

    // Decodes one zlib-format stream. Output beyond `limit` bytes, data that ends before the stream does
    // and a damaged stream are errors (Damaged): a stream cut short must never be written back.
    static pdf::Result<QByteArray> decompressStream(const QByteArray &encoded, qsizetype limit = maximumDecodedSize);
    // One complete zlib-format stream at the default level.
    static QByteArray compressStream(const QByteArray &decoded);
    // `data` with each splice's range replaced by its bytes. The ranges must lie inside the data, in
    // ascending order, without overlapping (InvalidArgument otherwise, the data left as it is).
    static pdf::Result<QByteArray> splice(const QByteArray &data, std::vector<Splice> splices);
};

}  // namespace pdfcontent
