// Decodes arbitrary bytes as an archive. Decoding must never crash or allocate without bound, and
// whatever decodes must survive an encode/decode round trip unchanged.
#include "platform/foundation/archive/ArchiveCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace foundation;

namespace {

// Registers two sample classes with a decoder each, then puts the input through them. The registry
// is built once and shared by the runs. A run decodes the input, ends quietly if it is refused,
// and otherwise encodes the value, decodes that with the same registry and aborts unless both
// values are equal.
struct Shape {
    qint64 kind = 0;
    QRectF frame;
    ArchiveColor strokeColor;
};

struct Label {
    QString text;
};

ArchiveRegistry makeRegistry()
{
    ArchiveRegistry registry;
    registry.registerClass<Shape>(
        QStringLiteral("Shape"), 2,
        [](const Shape &shape) {
            return ArchiveDictionary{{QStringLiteral("kind"), shape.kind},
                                     {QStringLiteral("frame"), shape.frame},
                                     {QStringLiteral("strokeColor"), shape.strokeColor}};
        },
        [](const ArchiveDictionary &fields, int version) -> ArchiveResult<Shape> {
            const ArchiveValue kind = fields.value(QStringLiteral("kind"));
            // The kind is the one field whose type is checked here; the frame and colour are
            // whatever toRect() and toArchiveColor() make of the value found.
            if (!kind.isInteger()) {
                return ArchiveError{QStringLiteral("kind must be an integer")};
            }
            // Version 1 had no colour and kept the frame under "bounds".
            const QString frameKey = version == 1 ? QStringLiteral("bounds") : QStringLiteral("frame");
            return Shape{kind.toInteger(), fields.value(frameKey).toRect(),
                         fields.value(QStringLiteral("strokeColor")).toArchiveColor()};
        });
    registry.registerClass<Label>(
        QStringLiteral("Label"), 1,
        [](const Label &label) {
            return ArchiveDictionary{{QStringLiteral("text"), label.text}};
        },
        [](const ArchiveDictionary &fields, int) -> ArchiveResult<Label> {
            return Label{fields.value(QStringLiteral("text")).toString()};
        });
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built on the first call and const after that, so one input cannot change the classes the
    // next one meets.
    static const ArchiveRegistry registry = makeRegistry();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    const ArchiveResult<ArchiveValue> decoded = decodeArchive(input, registry);
    if (!decoded) {
        // A refusal is an ordinary result for arbitrary bytes, not a finding.
        return 0;
    }
    const ArchiveResult<ArchiveValue> again = decodeArchive(encodeArchive(decoded.value()), registry);
    // The second result is tested before its value is taken, since a failed one has none to
    // compare.
    if (!again || again.value() != decoded.value()) {
        std::abort();
    }
    return 0;
}
