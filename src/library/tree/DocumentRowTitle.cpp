#include "library/tree/DocumentRowTitle.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>

namespace librarytree {

namespace {

bool holdsInk(const persistence::Note &note)
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    const auto recordName = note.recordName();
    if (!context || !recordName)
        return false;
    store::FetchRequest<persistence::Annotation> request;
    request.predicate = persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@"),
                                                  {*recordName, QStringLiteral("/BeautyInk")});
    request.fetchLimit = 1;
    const auto counted = context->count(request);
    return counted && counted.value() > 0;
}

}  // namespace

QString documentRowTitle(const persistence::Note &note, const QLocale &locale)
{
    if (note.isNotebook() == std::optional<bool>(false))
        return note.name().value_or(QString());
    if (holdsInk(note))
        return QStringLiteral("Handwritten Note");
    const QDateTime created = note.added().value_or(QDateTime::currentDateTimeUtc()).toLocalTime();
    return QStringLiteral("Note ") + locale.toString(created, QLocale::ShortFormat);
}

}  // namespace librarytree
