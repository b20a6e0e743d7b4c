// edit_commit: a paragraph of page 500 of a 1,000-page PDF edited until the page is written for storing
// (the document opened, the page copied out, its runs cut, the new words drawn, the page put back and
// written alone), against qpdf opening the same file and writing that page alone, as
// `qpdf in.pdf --pages . 500 -- out.pdf` does.
#include "TextPdf.h"
#include "Timing.h"

#include "pdfcontent/engine/PageTextEdit.h"
#include "platform/pdf/Document.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using benchtiming::median;
using benchtiming::millis;

namespace {

constexpr int kPages = 1000;
constexpr int kPage = 499;  // page 500
constexpr int kRuns = 7;

size_t qpdfWritesThePageAlone(const QByteArray &bytes)
{
    QPDF in;
    in.processMemoryFile("in", bytes.constData(), size_t(bytes.size()));
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper pages(out);
    pages.addPage(QPDFPageDocumentHelper(in).getAllPages().at(kPage), false);
    QPDFWriter writer(out);
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return buffer->getSize();
}

qsizetype oursEditsAndWritesThePage(const QByteArray &bytes)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        std::abort();
    pdfcontent::EmbeddedFontRegistry fonts;
    const QString words = QStringLiteral("An edited paragraph, its words changed in place.");
    pdf::Result<pdfcontent::ParagraphCut> cut =
        pdfcontent::cutParagraphOfPage(document.value(), kPage, QRectF(70, 655, 470, 56), fonts, words);
    if (!cut)
        std::abort();
    pdf::Result<QByteArray> page = pdfcontent::writeParagraph(cut.value(), words, cut.value().displayedRect);
    if (!page || !pdfcontent::replacePage(document.value(), kPage, page.value()))
        std::abort();
    pdf::Result<QByteArray> stored = document.value().singlePageBytes(kPage);
    if (!stored)
        std::abort();
    return stored.value().size();
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray bytes = benchpdf::makeTextPdf(kPages);
    std::vector<double> ours, ref;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(millis([&] { oursEditsAndWritesThePage(bytes); }));
        ref.push_back(millis([&] { qpdfWritesThePageAlone(bytes); }));
    }
    const double o = median(ours), r = median(ref);
    std::printf("edit_commit: ours=%.1fms ref=%.1fms ratio=%.2f\n", o, r, o / r);
    return 0;
}
