/*
 * Works out what a note shows of itself: its title, its ordered text, its cached thumbnail and its
 * cover picture. The title draws on allParagraphs, which walks sortedBlocks, and falls back to a
 * count of ink strokes. The thumbnail methods share one lookup of "Thumb" rows by record name and
 * need a context. The cover is drawn from PDF bytes and steps down to a placeholder or a white
 * page on failure.
 */
#include "persistence/entities/Note.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/TextNoteEntities.h"
#include "environment/Environment.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QDebug>

#include <algorithm>

namespace persistence {

namespace {

// Strips only spaces and tabs, and only in front: a leading line break stays, and text made of
// blanks alone becomes empty.
QString withoutLeadingBlanks(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    return text.mid(start);
}

}  // namespace

QString Note::displayName(const QLocale &locale) const
{
    // An empty reader is the signal to the other overload to use attributedText.
    return displayName(PlainTextReader(), locale);
}

QString Note::displayName(const PlainTextReader &plainText, const QLocale &locale) const
{
    // Only a stored false marks a PDF document; a note whose isNotebook is unset is titled like a
    // notebook.
    if (isNotebook() == std::optional<bool>(false))
        return name().value_or(QString());

    const auto paragraphs = allParagraphs();
    // Once a paragraph exists it decides the title, even when its text is empty or does not
    // decode; handwriting and creation time are then not consulted.
    if (!paragraphs.isEmpty()) {
        const auto &first = paragraphs.first();
        if (!plainText)
            return withoutLeadingBlanks(first->attributedText().string());
        const auto textData = first->textData();
        std::optional<QString> text;
        if (textData)
            text = plainText(*textData);
        return withoutLeadingBlanks(text.value_or(QString()));
    }

    if (holdsHandwriting())
        return QStringLiteral("Handwritten Note");

    // Without a creation time the current time stands in, so such a title changes from call to
    // call.
    const QDateTime created = added().value_or(QDateTime::currentDateTimeUtc()).toLocalTime();
    return QStringLiteral("Note ") + locale.toString(created, QLocale::ShortFormat);
}

bool Note::holdsHandwriting() const
{
    store::ManagedObjectContext *context = managedObjectContext();
    const std::optional<QString> name = recordName();
    if (!context || !name)
        return false;
    store::FetchRequest<Annotation> request;
    // The path climbs from the stroke to its annotation group and from there to the note.
    request.predicate = predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@"),
                                     {*name, QStringLiteral("/BeautyInk")});
    request.fetchLimit = 1;
    // A failed count reads as no handwriting.
    const auto counted = context->count(request);
    return counted && counted.value() > 0;
}

QList<std::shared_ptr<TBlock>> Note::sortedBlocks() const
{
    QList<std::shared_ptr<TBlock>> sorted = blocks();
    // Stable, so blocks of equal order keep their relative places. The list is a copy; sorting and
    // removing leave the relationship as it is.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a->order() < b->order(); });
    sorted.removeIf([](const auto &block) { return block->isDeleted(); });
    return sorted;
}

QList<std::shared_ptr<TParagraph>> Note::allParagraphs() const
{
    QList<std::shared_ptr<TParagraph>> result;
    for (const auto &block : sortedBlocks()) {
        for (const auto &column : block->sortedColumns())
            result += column->sortedParagraphs();
    }
    return result;
}

namespace {

QList<std::shared_ptr<Thumb>> thumbRows(const Note &note)
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    if (!context || !note.recordName())
        return {};
    return fetchObjects<Thumb>(predicateFor(QStringLiteral("recordID = %@"), {*note.recordName()}), *context);
}

}  // namespace

void Note::saveThumbnail(const QImage &image) const
{
    store::ManagedObjectContext *context = managedObjectContext();
    if (!context || !recordName())
        return;
    const auto rows = thumbRows(*this);
    std::shared_ptr<Thumb> row = rows.isEmpty() ? context->insertNewObject<Thumb>() : rows.first();
    if (!row)
        return;
    row->setRecordID(*recordName());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed encoding clears the stored picture but keeps the row, so an
    // outdated thumbnail does not linger.
    if (image.isNull() || !image.save(&buffer, "JPEG", 90))
        row->setImage(std::nullopt);
    else
        row->setImage(jpeg);
}

QImage Note::thumbnailImage() const
{
    const auto rows = thumbRows(*this);
    if (rows.isEmpty() || !rows.first()->image())
        return {};
    return QImage::fromData(*rows.first()->image());
}

void Note::deleteThumbnails() const
{
    store::ManagedObjectContext *context = managedObjectContext();
    if (!context)
        return;
    // Without a record name the lookup gives no rows, and nothing is deleted.
    for (const auto &row : thumbRows(*this))
        context->deleteObject(row);
}

namespace {

QImage blankDefaultPage()
{
    QImage page(QSize(int(app::Environment::PAGEWIDTH), int(app::Environment::PAGEHEIGHT)), QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

}  // namespace

QImage Note::coverThumbnail(const std::optional<QByteArray> &cover, std::chrono::milliseconds budget,
                            const std::atomic<bool> *cancelled) const
{
    // A given cover wins even when it holds no bytes; coverpdf is read only when the argument is
    // nullopt.
    const std::optional<QByteArray> bytes = cover ? cover : coverpdf();
    if (!bytes)
        return blankDefaultPage();
    auto picture = pdf::renderGuarded(*bytes, 0, 1.0, pdf::PageBox::Media, pdf::RenderLimits{budget, cancelled});
    if (picture.ok())
        return std::move(picture).value();
    using Code = pdf::Error::Code;
    const Code code = picture.error().code;
    // With these codes the page may still have a readable size, so the document is opened again
    // for its geometry. If that or the placeholder fails, control falls through to the white page.
    if (code == Code::PageUnreadable || code == Code::TimedOut || code == Code::Cancelled) {
        if (const auto document = pdf::Document::fromBytes(*bytes); document.ok()) {
            if (const auto geometry = document.value().pageGeometry(0); geometry.ok()) {
                QImage placeholder = pdf::PageRenderer::placeholder(geometry.value().displayedMediaSize(), 1.0);
                if (!placeholder.isNull())
                    return placeholder;
            }
        }
    }
    // These three codes give the white page without a warning; others that get this far are
    // logged.
    if (code != Code::Damaged && code != Code::Encrypted && code != Code::PageOutOfRange)
        qWarning().noquote() << "The cover of note" << recordName().value_or(QString())
                             << "cannot be drawn:" << picture.error().message << picture.error().detail;
    return blankDefaultPage();
}

}  // namespace persistence
