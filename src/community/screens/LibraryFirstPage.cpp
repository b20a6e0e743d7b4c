/*
 * Opens a private context on the library's store, finds the note in it and draws the first page
 * with the library's own thumbnail code. The drawing runs on the context's queue while the caller
 * waits, and a step that yields nothing ends in a null image.
 */
#include "community/screens/LibraryFirstPage.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "thumbnails/librarypage/LibraryPagePicture.h"

namespace community::screens {

namespace {

// The page's picture on the queue of the note's context, drawn as the library draws it.
QImage drawFirstPage(persistence::PersistenceManager &manager, const persistence::Note &note, int width)
{
    persistence::NotePDFStorage storage(manager.factories());
    auto document = storage.pdfDocument(note);
    if (!document)
        return {};
    const std::optional<QImage> picture = thumbnails::libraryFirstPagePicture(note, document.value(), {.width = width});
    if (!picture)
        return {};
    QImage image = *picture;
    // With a ratio of 1 the picture's logical size equals its pixel size, so `width` means pixels
    // to whoever lays it out.
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace

QImage libraryFirstPage(persistence::PersistenceManager &manager, const store::ObjectID &noteID, int width)
{
    if (width <= 0)
        return {};
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       manager.coordinator().shared_from_this());
    context->setName(QStringLiteral("LibraryFirstPage"));
    QImage image;
    // The block can use the locals by reference because performAndWait returns only after it has
    // run.
    context->performAndWait([&] {
        // The cast gives null for an object of another kind, which then ends as a null image.
        const auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(noteID));
        if (note && !note->isDeleted())
            image = drawFirstPage(manager, *note, width);
    });
    return image;
}

}  // namespace community::screens
