/*
 * Times the import of link annotations from generated one-page PDFs, to show how its cost grows
 * with the number of links on a page. Each import gets its own context and note, and aborts the
 * process unless it yields exactly the expected number of records. Both sides of the ratio handle
 * 5,000 links in total, so a ratio well above 1 means that crowding them onto one page costs
 * extra.
 */
#include "LinkImportFigures.h"
#include "PdfPages.h"
#include "Timing.h"

#include "annotations/pdf/PageAnnotationImport.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using benchtiming::median;
using benchtiming::millis;

namespace {

// One letter-size page whose links cover it in a grid of small boxes, each to a web address.
QByteArray pageWithLinks(int count)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = benchpdf::addPage(pdf, std::string(), QPDFObjectHandle::newDictionary());
    QPDFObjectHandle annots = QPDFObjectHandle::newArray();
    for (int i = 0; i < count; ++i) {
        // A row holds 100 boxes of 5 x 6 points, spaced 6 across and 7 up, so they never touch.
        // Link 4999 lands in column 99 of row 49, at x = 604 and y = 353, and ends at 609 x 359,
        // inside a letter page.
        const int x = 10 + (i % 100) * 6, y = 10 + (i / 100) * 7;
        annots.appendItem(pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + std::to_string(x) + " " +
            std::to_string(y) + " " + std::to_string(x + 5) + " " + std::to_string(y + 6) +
            "] /A << /S /URI /URI (https://example.com/" + std::to_string(i) + ") >> >>")));
    }
    page.replaceKey("/Annots", annots);
    return benchpdf::writtenBytes(pdf);
}

// The page's links imported into a fresh note in a context of their own, thrown away afterwards.
double importOnce(persistence::PersistenceManager &manager, const QByteArray &bytes, int expected)
{
    // Nothing here saves this context, so the imported records are not carried from one run to the
    // next.
    auto context = store::ManagedObjectContext::create(
        store::ManagedObjectContext::ConcurrencyType::PrivateQueue, manager.mainThreadManagedObjectContext());
    double elapsed = 0;
    // The call blocks until the work is done, which is why the function may capture locals by
    // reference and `elapsed` is ready to return. Parsing the PDF and creating the note stay
    // outside the clock.
    context->performAndWait([&] {
        pdf::Document document = pdf::Document::fromBytes(bytes).value();
        auto note = manager.factories().createNote(nullptr, *context, false);
        note->setIsNotebook(false);
        elapsed = millis([&] {
            const auto imported = annotations::importPageAnnotations(document, 0, {0, 0}, note, *context,
                                                                     manager.factories(), false);
            if (!imported || int(imported.value().records.size()) != expected)
                std::abort();
        });
    });
    return elapsed;
}

}  // namespace

void reportImportLinks5000(persistence::PersistenceManager &manager, int runs)
{
    const QByteArray crowded = pageWithLinks(5000);
    const QByteArray small = pageWithLinks(500);
    std::vector<double> ours, ref;
    for (int run = 0; run < runs; ++run) {
        // Ten imports of 500 links are summed into one reference value, to match the 5,000 links
        // of the crowded page.
        double tenSmall = 0;
        for (int i = 0; i < 10; ++i)
            tenSmall += importOnce(manager, small, 500);
        ref.push_back(tenSmall);
        ours.push_back(importOnce(manager, crowded, 5000));
    }
    const double o = median(ours), r = median(ref);
    std::printf("import_links_5000: ours=%.3fms ref=%.3fms ratio=%.2f\n", o, r, o / r);
    std::fflush(stdout);
}
