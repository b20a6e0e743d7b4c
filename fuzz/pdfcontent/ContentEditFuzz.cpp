// Takes arbitrary bytes as the content stream of a one-page PDF and runs the content editor over it:
// the scan, a paragraph cut over the whole page, an image moved and removed, and the page written
// again. Nothing may crash or allocate without bound; a stream the editor refuses must say why.
#include "pdfcontent/engine/OnePageEdit.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray pageWith(const QByteArray &content)
{
    QByteArray bytes = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 5 0 R >>"
        " /XObject << /Im1 6 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray"
        " /Length 1 >>\nstream\n\x80\nendstream",
    };
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(bytes.size());
        bytes += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = bytes.size();
    bytes += "xref\n0 7\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    bytes += "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    pdf::Result<pdfcontent::OnePageEdit> edit =
        pdfcontent::OnePageEdit::open(pageWith(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    if (!edit) {
        if (edit.error().message.isEmpty())
            std::abort();
        return 0;
    }
    (void)edit.value().cutParagraph(QRectF(0, 0, 300, 300));
    if (!edit.value().scan().images.empty()) {
        (void)edit.value().moveImage(0, QTransform(10, 0, 0, 10, 5, 5));
        (void)edit.value().removeImage(0);
    }
    (void)edit.value().toBytes();
    return 0;
}
