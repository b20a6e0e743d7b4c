// Decodes arbitrary bytes as an archive of attributed text. Decoding must never crash or allocate without
// bound; whatever decodes must survive being written again, both as read and from the rebuilt text, and
// must pass through a QTextDocument.
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/text/AttributedStringCoder.h"
#include "platform/text/TextDocument.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace foundation;

namespace {

ArchiveRegistry makeRegistry()
{
    ArchiveRegistry registry;
    if (!text::registerAttributedStringCoder(registry)) {
        std::abort();
    }
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Fonts and text documents want a GUI application; it lives as long as the process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_attributed_string_decode";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *application = new QGuiApplication(argc, argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ArchiveRegistry registry = makeRegistry();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    const ArchiveResult<ArchiveValue> decoded = decodeArchive(input, registry);
    if (!decoded) {
        return 0;
    }
    const ArchiveResult<ArchiveValue> again = decodeArchive(encodeArchive(decoded.value()), registry);
    if (!again || again.value() != decoded.value()) {
        std::abort();
    }
    const text::AttributedString *text = decoded->objectInstance<text::AttributedString>();
    if (!text) {
        return 0;
    }
    const ArchiveResult<ArchiveValue> rewritten =
        decodeArchive(encodeArchive(registry.toValue(*text)), registry);
    if (!rewritten || !rewritten->objectInstance<text::AttributedString>() ||
        *rewritten->objectInstance<text::AttributedString>() != *text) {
        std::abort();
    }
    QTextDocument document;
    text::setDocumentText(document, *text, QFont());
    const text::AttributedString back = text::documentText(document);
    if (back.length() != document.characterCount() - 1) {
        std::abort();
    }
    return 0;
}
