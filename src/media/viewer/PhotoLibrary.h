#pragma once

#include "platform/store/ObjectID.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace media {

class Photo;

// The pictures placed on pages anywhere in the store, by their `order`, as the photo pane lists them:
// one Photo per picture annotation (id: its position; assetID: the annotation's record name; the
// stored thumbnail as placeholder and the full picture read when a page asks for it). A picture without
// a thumbnail or image that decodes shows a grey square.
QList<std::shared_ptr<Photo>> fetchPhotos(store::ManagedObjectContext &context);

// The note that holds the picture annotation of a record name; none when the annotation (or its note)
// is gone.
std::optional<store::ObjectID> noteOfPhoto(store::ManagedObjectContext &context, const QString &recordName);

}  // namespace media
