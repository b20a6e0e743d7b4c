/*
 * Builds an empty one-page PDF in memory and feeds it through the window's ordinary document
 * import, then flags the imported note as a notebook and opens it once the import reports its id.
 */
#include "mainwindow/NewNotebook.h"

#include "mainwindow/PaneSlots.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "environment/Environment.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace mainwindow {

QByteArray blankNotebookPage()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter first and then the writer, so the PDF is complete
        // in the buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(app::Environment::PAGEWIDTH, app::Environment::PAGEHEIGHT), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);  // one empty page
    }
    return bytes;
}

void createNotebook(MainWindowServices &services, const QString &folderRecordName,
                    std::function<void(const store::ObjectID &note)> open)
{
    // The callback keeps this raw pointer until the import reports back, so the window must
    // outlive it.
    MainWindowServices *window = &services;
    // A new note never goes to the trash: it is filed under all notes instead.
    const QString folder = folderRecordName == QStringLiteral("Folder.Trash") ? QString() : folderRecordName;
    services.importDocumentData(
        blankNotebookPage(), QString(), folder, [window, open = std::move(open)](std::optional<store::ObjectID> id) {
            if (!id)
                return;
            persistence::PersistenceManager &manager = window->persistenceManager();
            const auto context = manager.mainThreadManagedObjectContext();
            auto found = context->existingObjectWithID(*id);
            auto note = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
            if (!note)
                return;
            // The flag is set before either way of opening, so the note is already a notebook when
            // it is shown.
            note->setIsNotebook(true);
            manager.saveBackgroundManagedObjectContext(context, false);
            if (open)
                open(*id);
            else
                window->syncThenOpen(*id, 0, true);
        });
}

}  // namespace mainwindow
