/*
 * Turns a user's change to a form field into one step of the record editor. The public methods
 * first visit the given record on its own queue, only to copy out its object ID and to decide
 * whether anything would change. The write then goes through writeValue, which works on the record
 * the editor finds by that ID, so the caller's record is read but not written here. The token
 * returned is the string the write put into `imagetoken`.
 */
#include "annotations/layers/FormValueWriter.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/layers/RecordAccess.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

namespace annotations {

namespace {

using persistence::Annotation;

// Climbs two parents, from the annotation to its group and on to the note. A missing link or a
// note without a name gives an empty string.
QString noteRecordNameOf(const Annotation &a)
{
    if (const auto group = a.parent())
        if (const auto note = group->parent())
            return note->recordName().value_or(QString());
    return {};
}

// The shared steps of every change: a new token, then the write as one step of the editor.
QString
writeValue(persistence::RecordEditor &editor, const store::ObjectID &id,
           const std::function<void(Annotation &, store::ManagedObjectContext &, const QString &)> &write)
{
    // Made once, before the edit, so that every record touched by the write and the caller get the
    // same string.
    const QString token = foundation::newUuidString();
    editor.edit<Annotation>({id}, [&](Annotation &record, store::ManagedObjectContext &context) {
        write(record, context, token);
    });
    return token;
}

}  // namespace

FormValueWriter::FormValueWriter(persistence::RecordEditor editor) : m_editor(std::move(editor))
{
}

std::optional<QString> FormValueWriter::toggleButton(const Annotation &button)
{
    store::ObjectID id;
    bool unchanged = false;
    performOnRecordQueue(button, [&] {
        id = button.objectID();
        const WidgetControlType control = widgetControlType(button);
        // A click cannot turn a radio button off, so one in state 1 has nothing to store. A check
        // box always passes this test, since either state can flip.
        unchanged = control == WidgetControlType::PushButton
                    || (control == WidgetControlType::RadioButton && button.buttonWidgetState() == 1);
    });
    if (unchanged)
        return std::nullopt;
    return writeValue(
        m_editor, id, [](Annotation &record, store::ManagedObjectContext &context, const QString &token) {
            if (isRadioButton(record)) {
                const QVariantList arguments{noteRecordNameOf(record), kinds::Widget,
                                             record.fieldName().value_or(QStringLiteral("NIL"))};
                const auto group = persistence::fetchObjects<Annotation>(
                    persistence::predicateFor(
                        QStringLiteral("parent.parent.recordName = %@ AND type = %@ AND fieldName = %@"),
                        arguments),
                    context);
                // The clicked button can be among the fetched ones, so the whole group must go to
                // 0 before the clicked record goes to 1; the other order would leave it off. With
                // A on and B clicked, both become 0, then B becomes 1, and both carry the new
                // token.
                for (const auto &other : group) {
                    other->setButtonWidgetState(0);
                    other->setImagetoken(token);
                }
                record.setButtonWidgetState(1);
            } else {
                // State 1 becomes 0; whatever else is stored becomes 1.
                record.setButtonWidgetState(record.buttonWidgetState() == 1 ? 0 : 1);
            }
            record.setImagetoken(token);
        });
}

std::optional<QString> FormValueWriter::chooseValue(const Annotation &field, const QString &value)
{
    store::ObjectID id;
    bool unchanged = false;
    performOnRecordQueue(field, [&] {
        id = field.objectID();
        unchanged = field.widgetStringValue() == value;
    });
    if (unchanged)
        return std::nullopt;
    // The write captures `value` by reference, which relies on the edit running it before
    // returning.
    return writeValue(m_editor, id,
                      [&](Annotation &record, store::ManagedObjectContext &, const QString &token) {
                          record.setWidgetStringValue(value);
                          record.setImagetoken(token);
                      });
}

std::optional<QString> FormValueWriter::changeText(const Annotation &field, const QString &text,
                                                   double fontSize)
{
    store::ObjectID id;
    bool unchanged = false;
    performOnRecordQueue(field, [&] {
        id = field.objectID();
        unchanged = field.widgetStringValue() == text;
    });
    // Only the text is compared: the same text at another font size stores nothing.
    if (unchanged)
        return std::nullopt;
    return writeValue(m_editor, id,
                      [&](Annotation &record, store::ManagedObjectContext &, const QString &token) {
                          record.setWidgetStringValue(text);
                          record.setImagetoken(token);
                          record.setFontSize(float(fontSize));
                      });
}

}  // namespace annotations
