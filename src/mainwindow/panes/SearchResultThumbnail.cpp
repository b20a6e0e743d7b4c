/*
 * Makes a search result's picture from a note found by object ID or by record name. Both public
 * overloads hand a lookup to `thumbnailOf`, which runs it inside the thumbnail context, so the
 * note is fetched and used in the same context.
 */
#include "mainwindow/panes/SearchResultThumbnail.h"

#include "annotations/WatermarkPage.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/PageThumbnail.h"

#include <functional>

namespace mainwindow {

namespace {

using NoteLookup = std::function<std::shared_ptr<persistence::Note>(store::ManagedObjectContext &)>;

std::optional<QImage> thumbnailOf(persistence::PersistenceManager &manager, const NoteLookup &lookup, int pageIndex)
{
    // Stays empty when the note is missing or deleted, or its PDF cannot be opened.
    std::optional<QImage> image;
    auto context = manager.thumbObjectContext();
    // Blocks until the lambda has run, which is why it can capture locals by reference and fill
    // `image`.
    context->performAndWait([&] {
        auto note = lookup(*context);
        if (!note || note->isDeleted())
            return;
        // The cover wins over `pageIndex`: a hit on a later page still shows the cover.
        if (note->coverpdf()) {
            image = note->coverThumbnail();
            return;
        }
        persistence::NotePDFStorage storage(manager.factories());
        auto document = storage.pdfDocument(*note);
        if (!document)
            return;
        // The page as the editor shows it, watermark included.
        annotations::WatermarkPage watermark;
        thumbnails::ThumbnailOptions options;
        // Held by pointer, so `watermark` has to live until the page is drawn.
        options.decoration = &watermark;
        image = thumbnails::pageThumbnailImage(*note, document.value(), pageIndex, kSearchThumbnailScale, options);
    });
    return image;
}

}  // namespace

std::optional<QImage> searchResultThumbnail(persistence::PersistenceManager &manager, const store::ObjectID &noteID,
                                            int pageIndex)
{
    return thumbnailOf(
        manager,
        [&](store::ManagedObjectContext &context) -> std::shared_ptr<persistence::Note> {
            auto found = context.existingObjectWithID(noteID);
            return found ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
        },
        pageIndex);
}

std::optional<QImage> searchResultThumbnail(persistence::PersistenceManager &manager, const QString &noteRecordName)
{
    return thumbnailOf(
        manager,
        [&](store::ManagedObjectContext &context) {
            return persistence::fetchObjectByRecordName<persistence::Note>(noteRecordName, context);
        },
        0);
}

}  // namespace mainwindow
