/*
 * Turns stored picture annotations into Photo objects for the viewer, and finds the way back from
 * a picture to its note. The record name links the two: fetchPhotos stores it as the asset ID, and
 * noteOfPhoto looks an annotation up by it.
 */
#include "media/viewer/PhotoLibrary.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/ImageData.h"
#include "media/viewer/Viewable.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"

namespace media {

namespace {
// Shown for a picture record whose bytes do not decode.
QImage missingPicture()
{
    QImage image(70, 70, QImage::Format_RGB32);
    image.fill(QColor(120, 120, 124));
    return image;
}
}  // namespace

QList<std::shared_ptr<Photo>> fetchPhotos(store::ManagedObjectContext &context)
{
    const auto annotations = persistence::fetchSortedObjects<persistence::Annotation>(
        persistence::predicateFor(QStringLiteral("type = %@"), {annotations::kinds::Stamp}),
        store::SortDescriptor{QStringLiteral("order"), true}, context);
    QList<std::shared_ptr<Photo>> photos;
    photos.reserve(annotations.size());
    for (int i = 0; i < annotations.size(); ++i) {
        const auto &annotation = annotations.at(i);
        // The id is the position in this fetch, starting at 0, so it can change after another
        // fetch; the record name is what identifies a picture for longer.
        auto photo = std::make_shared<Photo>(QString::number(i));
        const QImage thumbnail = annotations::storedThumbnailImage(*annotation);
        photo->setPlaceholder(thumbnail.isNull() ? missingPicture() : thumbnail);
        photo->setAssetID(annotation->recordName());
        // The full picture is read from the record when its page is shown, on the context's thread.
        photo->setPictureLoader([record = annotation] {
            if (record->isDeleted() || !record->image())
                return QImage();
            return annotations::decodePicture(*record->image());
        });
        photos.append(std::move(photo));
    }
    return photos;
}

std::optional<store::ObjectID> noteOfPhoto(store::ManagedObjectContext &context, const QString &recordName)
{
    const auto object = persistence::fetchObjectByRecordName(persistence::Annotation::entityName(), recordName, context);
    // The cast gives null both for no object and for one of another type, so one test covers both.
    const auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object);
    if (!annotation || annotation->isDeleted())
        return std::nullopt;
    // An annotation hangs in a group and the group in a note; a missing link on the way gives no
    // value.
    const auto group = annotation->parent();
    if (!group)
        return std::nullopt;
    const auto note = group->parent();
    if (!note || note->isDeleted())
        return std::nullopt;
    return note->objectID();
}

}  // namespace media
