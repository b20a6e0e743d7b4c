// slice_fetch: objects with a large binary value, fetched for two small attributes.
#include "BenchSupport.h"
#include "Figures.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QRandomGenerator>

#include <malloc.h>

using namespace store;

namespace storebench {

namespace {

constexpr int kSlices = 200;
// With 200 slices this makes 200 MiB of binary data, far above the 10 MiB goal printed at the end,
// so a fetch that loaded it all would show in the memory figure.
constexpr qsizetype kPdfBytes = 1024 * 1024;

std::shared_ptr<const Model> sliceModel()
{
    ModelBuilder builder;
    builder.entity(QStringLiteral("Slice"))
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .attribute(QStringLiteral("pdfdata"), AttributeType::Binary).allowsExternalStorage()
        .attribute(QStringLiteral("order"), AttributeType::Double)
        .attribute(QStringLiteral("pagecount"), AttributeType::Integer32);
    return builder.build().value();
}

}  // namespace

// Fills a store of its own, then compares two ways of reading it: whole objects against
// dictionaries of just the two attributes. The reference here is therefore the store's own
// dictionary fetch, not hand-written SQLite.
void sliceFetch(const QString &directory)
{
    auto coordinator = std::make_shared<PersistentStoreCoordinator>(sliceModel());
    if (!coordinator->addPersistentStore(QStringLiteral("Default"), directory + QStringLiteral("/slices.sqlite"))) {
        std::fprintf(stderr, "slice_fetch: cannot open the store\n");
        return;
    }
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    context->performAndWait([&] {
        QByteArray pdf(kPdfBytes, Qt::Uninitialized);
        for (int i = 0; i < kSlices; ++i) {
            // Overwrites the whole uninitialized buffer, 1,048,576 / 4 = 262,144 words. A size
            // that is not a multiple of 4 would leave its last bytes unset. Random bytes make each
            // slice different and hardly compressible.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(pdf.data()), pdf.size() / 4);
            auto slice = context->insertNewObject(QStringLiteral("Slice")).value();
            // The QByteArray constructor copies the bytes, so each slice has its own and refilling
            // pdf leaves earlier ones alone. The chain stops at the first refused value.
            bool set = slice->setValue(QStringLiteral("recordName"), QStringLiteral("Slice.%1").arg(i)).ok()
                       && slice->setValue(QStringLiteral("pdfdata"), QByteArray(pdf.constData(), pdf.size())).ok()
                       && slice->setValue(QStringLiteral("order"), double(i)).ok()
                       && slice->setValue(QStringLiteral("pagecount"), i % 7 + 1).ok();
            if (!set)
                std::fprintf(stderr, "slice_fetch: a value was refused\n");
        }
        if (auto saved = context->save(); !saved)
            std::fprintf(stderr, "slice_fetch: %s\n", qPrintable(saved.errorMessage()));
        context->reset();
    });

    // What the page layout needs of each slice: its order and page count.
    double oursSum = 0;
    double referenceSum = 0;
    auto fetchObjects = [&](QList<std::shared_ptr<ManagedObject>> *keep) {
        context->performAndWait([&] {
            auto slices = context->executeFetch(FetchRequest<>(QStringLiteral("Slice"))).value();
            // Starts from zero on each call, so the sum covers one fetch however often it is
            // repeated: 19,900 from the orders plus 794 from the page counts, 20,694 in all.
            oursSum = 0;
            for (const auto &slice : slices)
                oursSum += slice->value(QStringLiteral("order")).toDouble() + slice->value(QStringLiteral("pagecount")).toInt();
            // Without a keep list the objects are released inside the block, so a timed run
            // includes freeing them.
            if (keep)
                *keep = std::move(slices);
        });
    };
    auto fetchDictionaries = [&](QList<QVariantMap> *keep) {
        context->performAndWait([&] {
            FetchRequest<> request(QStringLiteral("Slice"));
            // Limits the rows to the two attributes summed below, which leaves pdfdata out.
            request.propertiesToFetch = {QStringLiteral("order"), QStringLiteral("pagecount")};
            auto rows = context->executeForDictionaries(request).value();
            referenceSum = 0;
            for (const QVariantMap &row : rows)
                referenceSum += row.value(QStringLiteral("order")).toDouble() + row.value(QStringLiteral("pagecount")).toInt();
            if (keep)
                *keep = std::move(rows);
        });
    };
    const auto [ours, reference] = interleavedMedians(
        31, [&](int) { fetchObjects(nullptr); }, [&](int) { fetchDictionaries(nullptr); });
    report("slice_fetch", ours, reference);
    // The values are small whole numbers, which doubles add exactly, so comparing with != needs no
    // tolerance.
    if (oursSum != referenceSum)
        std::fprintf(stderr, "slice_fetch: sums differ (%f, %f)\n", oursSum, referenceSum);

    // Gives freed heap pages back to the system first; otherwise hold() could reuse them and its
    // growth would look too small. hold() returns the resident size it read itself: 5,120 KB above
    // the start gives 5.0 MiB.
    auto addedMiB = [](auto hold) {
        malloc_trim(0);
        const long before = residentKilobytes();
        const long holding = hold();
        return (holding - before) / 1024.0;
    };
    const double oursMiB = addedMiB([&] {
        QList<std::shared_ptr<ManagedObject>> held;
        fetchObjects(&held);
        // Read while held is still alive; the list is destroyed only after the return value has
        // been computed.
        return residentKilobytes();
    });
    const double referenceMiB = addedMiB([&] {
        QList<QVariantMap> held;
        fetchDictionaries(&held);
        return residentKilobytes();
    });
    reportMemory("slice_fetch_memory", oursMiB, referenceMiB);
    std::printf("slice_fetch: goal ratio<=2, memory added<10MiB\n");
}

}  // namespace storebench
