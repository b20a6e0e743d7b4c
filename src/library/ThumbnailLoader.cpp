#include "library/ThumbnailLoader.h"

#include "library/IconItems.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/librarypage/LibraryPagePicture.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace library {

// What the main thread and the thumbnail queue share.
struct ThumbnailLoader::Shared {
    std::mutex mutex;
    QSet<QString> wanted;   // Guarded by `mutex`.
    QSet<QString> pending;  // Guarded by `mutex`.
    bool stopped = false;   // Guarded by `mutex`.
    QSizeF cellPicture;     // Guarded by `mutex`.
    qreal pixelRatio = 1;   // Guarded by `mutex`.
};

namespace {

// The drawing of today's covers, kept in the saved picture's metadata. 2: a notebook's typed text is drawn.
constexpr auto kCoverFormatKey = "cover-format";
constexpr int kCoverFormat = 2;

}  // namespace

bool isCurrentCover(const persistence::Note &note, const QImage &saved)
{
    if (saved.isNull())
        return false;
    // Covers of other documents drawn before had nothing less on them.
    return !note.isNotebook().value_or(false) || saved.text(QLatin1String(kCoverFormatKey)).toInt() >= kCoverFormat;
}

ThumbnailSource thumbnailSource(const IconItem &item, bool renderedThisRun)
{
    // A picture the cell holds went stale with the document: draw the page again.
    if (!item.thumb.isNull() && !item.thumbSaved)
        return ThumbnailSource::Rendered;
    // One saved elsewhere just now (an import's) is current.
    if (item.thumbSaved || renderedThisRun)
        return ThumbnailSource::Saved;
    return ThumbnailSource::SavedThenRendered;
}

QImage cellPageImage(const QImage &thumbnail, const QSizeF &picture, qreal pixelRatio)
{
    if (thumbnail.isNull() || picture.isEmpty() || !(pixelRatio > 0))
        return thumbnail;
    QSizeF page = thumbnail.deviceIndependentSize();
    page.scale(picture, Qt::KeepAspectRatio);
    const QSize points(std::max(1, qRound(page.width())), std::max(1, qRound(page.height())));
    const QSize pixels = (QSizeF(points) * pixelRatio).toSize();
    if (pixels.isEmpty() || thumbnail.size() == pixels)
        return thumbnail;
    QImage scaled = thumbnail.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(pixelRatio);
    return scaled;
}

ThumbnailLoader::ThumbnailLoader(persistence::PersistenceManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_shared(std::make_shared<Shared>())
{
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->wanted.clear();
        m_shared->stopped = true;
    }
    // Blocks run under the context's lock: once this returns, none is using the manager, and those
    // still queued return at once.
    if (m_requested)
        m_manager.thumbObjectContext()->performAndWait([] {});
}

void ThumbnailLoader::setCellPicture(const QSizeF &picture, qreal pixelRatio)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->cellPicture = picture;
    m_shared->pixelRatio = pixelRatio;
}

void ThumbnailLoader::setWanted(const QSet<QString> &recordNames)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->wanted = recordNames;
}

void ThumbnailLoader::request(const QString &recordName, const store::ObjectID &noteID, ThumbnailSource source)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->pending.contains(recordName))
            return;
        m_shared->pending.insert(recordName);
        m_shared->wanted.insert(recordName);
    }
    m_requested = true;
    auto context = m_manager.thumbObjectContext();
    auto shared = m_shared;
    QPointer<ThumbnailLoader> self(this);
    auto *manager = &m_manager;
    const double scale = m_scale;
    context->perform([=] {
        const auto stillWanted = [&] {
            std::lock_guard lock(shared->mutex);
            return !shared->stopped && shared->wanted.contains(recordName);
        };
        {
            std::lock_guard lock(shared->mutex);
            shared->pending.remove(recordName);
        }
        if (!stillWanted())
            return;
        auto found = context->existingObjectWithID(noteID);
        auto note = found ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
        if (!note || note->isDeleted())
            return;
        const auto handOver = [&](const QImage &image, bool rendered) {
            QSizeF picture;
            qreal ratio = 1;
            {
                std::lock_guard lock(shared->mutex);
                picture = shared->cellPicture;
                ratio = shared->pixelRatio;
            }
            const QImage cellImage = cellPageImage(image, picture, ratio);
            QMetaObject::invokeMethod(
                self.data(),
                [self, recordName, image, cellImage, rendered] {
                    if (self)
                        emit self->thumbnailReady(recordName, image, cellImage, rendered);
                },
                Qt::QueuedConnection);
        };
        if (source != ThumbnailSource::Rendered) {
            const QImage saved = note->thumbnailImage();
            if (!saved.isNull()) {
                handOver(saved, false);
                if ((source == ThumbnailSource::Saved && isCurrentCover(*note, saved)) || !stillWanted())
                    return;
            }
        }
        persistence::NotePDFStorage storage(manager->factories());
        auto document = storage.pdfDocument(*note);
        if (!document)
            return;
        // The note's first page as the editor shows it: watermark, a notebook's typed text, annotations.
        auto rendered = thumbnails::libraryFirstPagePicture(*note, document.value(), {.scale = scale});
        if (!rendered)
            return;
        rendered->setText(QLatin1String(kCoverFormatKey), QString::number(kCoverFormat));
        note->saveThumbnail(*rendered);
        manager->saveContext(context);
        handOver(*rendered, true);
    });
}

}  // namespace library
