/*
 * Turns builder attributes and quick-start rows into annotations of the open note, and later
 * rewrites or resets them. Both ways of adding fields work out captions, sizes and text insets
 * first, then hand them as callbacks to one shared routine, which lays the fields out in a row
 * inside a single editor insert. Updating and resetting go straight to the overlay's editor with
 * their own closures. Radio buttons are held together only by a shared field name within the note,
 * so an update finds the whole group again by that name.
 */
#include "forms/builder/NoteFormFields.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "forms/ChoiceLists.h"
#include "forms/FieldMetrics.h"
#include "forms/WidgetLayout.h"
#include "forms/builder/WidgetAttributes.h"
#include "overlay/FloatingView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedString.h"
#include "platform/text/PageTextDrawing.h"
#include "platform/text/PageTextLayout.h"
#include "values/ColorStrings.h"

#include <algorithm>
#include <memory>

namespace forms::builder {

namespace {

using persistence::Annotation;
using K = IFormAttributeKey;
using O = IFormBuildOptions;
namespace kinds = annotations::kinds;

// The signature row uses this gap a second time, to pull its line back against the label's slot.
constexpr double kFieldGap = 10;
// A free-text box is this much larger than its text on every side.
constexpr double kFreeTextBoxPadding = 10;

// The note sits two levels above an annotation. If either level is missing the result is an empty
// name.
QString noteOf(const Annotation &a)
{
    if (const auto group = a.parent())
        if (const auto note = group->parent())
            return note->recordName().value_or(QString());
    return {};
}

// The buttons of a radio group of the note, in their order (a tie keeps them left to right).
QList<std::shared_ptr<Annotation>> radioGroup(const QString &note, const QString &fieldName,
                                              store::ManagedObjectContext &context)
{
    // The field name ties a group together and the note's record name keeps equal names in other
    // notes out. Control type 1 is the radio button, as written when quick-start fields are
    // filled.
    auto group = persistence::fetchObjects<Annotation>(
        persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@ AND type == %@ && widgetFieldType "
                                                 "== %@ && widgetControlType == %@ && fieldName == %@"),
                                  {note, kinds::Widget, kinds::WidgetButton, 1, fieldName}),
        context);
    // The order matters to the caller: an update matches buttons to choices by index and deletes
    // surplus ones from the end.
    std::stable_sort(group.begin(), group.end(), [](const auto &a, const auto &b) {
        if (a->order() != b->order())
            return a->order() < b->order();
        return annotations::boundRect(*a).x() < annotations::boundRect(*b).x();
    });
    return group;
}

// Places each rectangle right of the one before, 10 points apart, top edges level.
QRectF besidePrevious(const QRectF &previous, const QSizeF &size)
{
    return QRectF(previous.right() + kFieldGap, previous.top(), size.width(), size.height());
}

}  // namespace

NoteFormFields::NoteFormFields(overlay::FloatingView &overlay, persistence::EntityFactories &factories)
    : m_overlay(overlay), m_factories(factories)
{
}

// The number of captions is the number of fields made, so a radio group without choices yields
// none, while the last case gives one entry even when no box name is set. Empty parts of a date
// style are skipped, so a doubled space in "Month  Year" still gives two fields, not three.
QStringList NoteFormFields::captionsFor(IFormBuildOptions option, const FormAttributes &attributes)
{
    if (option == O::radio)
        return attributes.list(K::choices).value_or(QStringList());
    if (option == O::choicesgroup && attributes.integer(K::boxstyle) == 0)
        return attributes.text(K::dateStyle).value_or(QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {attributes.text(K::boxName).value_or(QString())};
}

// Makes the fields one after another inside one insert. The callbacks are captured by reference
// and the names are read right after the insert call, so the closure has to run before that call
// returns. The completion may come later and therefore owns what it needs.
bool NoteFormFields::addFields(int count, const std::function<QSizeF(int)> &size,
                               const std::function<double(int)> &inset,
                               const std::function<void(int, Annotation &)> &fill, Created created)
{
    if (count == 0 || !m_overlay.section())
        return false;
    // Shared between the closure that fills it and the completion that reads it, which can outlive
    // this call.
    auto names = std::make_shared<QStringList>();
    overlay::FloatingView *view = &m_overlay;
    m_overlay.editor().insert(
        [&](store::ManagedObjectContext &context) {
            std::optional<QRectF> previous;
            for (int i = 0; i < count; ++i) {
                const QSizeF fieldSize = size(i);
                m_overlay.additions().addAnnotationAtCenter(
                    context, i > 0,
                    [&](Annotation &annotation) {
                        QRectF rect = annotations::boundRect(annotation);
                        // The first field stays where the overlay put it. Each later one keeps its
                        // own size but is moved next to its predecessor.
                        if (previous) {
                            rect = besidePrevious(*previous, rect.size());
                            annotations::writeBounds(annotation, rect);
                        }
                        // Remembered before the fill callback runs, because that callback may
                        // change the bounds. The signature label widens its box by 10 on each
                        // side, yet the next slot must still be measured from the unwidened one: a
                        // slot from 0 to 70 puts the next at 80, not 90.
                        previous = rect;
                        fill(i, annotation);
                        // A field without a record name is neither selected nor reported, and if
                        // none has one the call returns false.
                        if (annotation.recordName())
                            names->append(*annotation.recordName());
                    },
                    fieldSize.width(), fieldSize.height(), inset(i));
            }
        },
        [view, names, created = std::move(created)](const persistence::Result<void> &) {
            // The selection is set before the caller's callback, so that callback already finds
            // the new fields selected.
            view->setSelection(*names);
            if (created)
                created(*names);
        });
    return !names->isEmpty();
}

bool NoteFormFields::addFormWidgets(IFormBuildOptions option, const FormAttributes &attributes, Created created)
{
    // Stamps and watermarks are not made as form widgets, so they are refused before anything is
    // inserted.
    if (option == O::customstamp || option == O::watermark)
        return false;
    const QStringList captions = captionsFor(option, attributes);
    // One name per call, shared by all the buttons made here. The random part keeps two radio
    // groups in the same note from being taken for one when they are looked up by field name.
    const QString group = QStringLiteral("Radio_") + foundation::newUuidString().toUpper();
    return addFields(
        int(captions.size()),
        [&](int i) {
            // A kind without a text layout falls back to a box of 100 by 20.
            const QSizeF natural = textWidgetLayout(option, attributes, captions[i]).value_or(QSizeF(100, 20));
            return QSizeF(natural.width() + 1, natural.height());
        },
        [&](int i) { return textWidgetValueInset(option, attributes, captions[i]); },
        [&](int i, Annotation &annotation) {
            annotation.setType(kinds::Widget);
            writeWidgetAttributes(option, captions[i], group, true, attributes, annotation);
            // Drawn anew for each field, so buttons that share a group name still have different
            // state strings.
            annotation.setButtonWidgetStateString(foundation::newUuidString().toUpper());
        },
        std::move(created));
}

bool NoteFormFields::addQuickStartField(IFormWidgetQuickStartOptions option, bool includeText, Created created)
{
    const QList<QuickStartEntry> all = quickStartEntries(option);
    const std::optional<O> kind = quickStartKind(option);
    const bool signature = option == IFormWidgetQuickStartOptions::signature;
    QList<QuickStartEntry> entries;
    // Without text the signature row loses its first entry, the label, and only the line remains.
    for (int i = 0; i < all.size(); ++i)
        if (!(signature && i == 0 && !includeText))
            entries.append(all[i]);
    const QFont font = fieldFont(QStringLiteral("Helvetica"), 14.0);
    // Room for one line of text plus 5.6, scaled up so that this fills nine tenths of the box: a
    // line height of 16 gives 21.6 / 0.9 = 24.
    const double height =
        entries.isEmpty() ? 0 : (text::pageFontMetrics(font).height() + 5.6) / 0.9;
    const QString group = QStringLiteral("Radio_") + foundation::newUuidString().toUpper();
    const bool textKind = !kind || *kind == O::textInputBox;
    return addFields(
        int(entries.size()), [&](int i) { return QSizeF(entries[i].width, height); },
        [&](int i) {
            // With its caption shown, a text field's value starts behind it: a caption 40 wide
            // gives an inset of 45.6. Otherwise the plain margin of 2.8 applies.
            if (!textKind || !includeText)
                return 2.8;
            return text::pageTextAdvance(font, entries[i].caption) + 5.6;
        },
        [&](int i, Annotation &a) {
            const QuickStartEntry &e = entries[i];
            a.setFontName(QStringLiteral("Helvetica"));
            a.setFontSize(14.0f);
            a.setType(kinds::Widget);
            // Buttons, check boxes and radios lose their caption when text is off. Text and choice
            // fields store theirs regardless; the text field records the wish in its own
            // include-text flag instead.
            const std::optional<QString> shownCaption = includeText ? std::optional<QString>(e.caption) : std::nullopt;
            if (signature) {
                // The label is recognised by its caption and not by its index, since the line
                // moves to index 0 when the label is left out.
                const bool label = !e.caption.isEmpty();
                const QRectF slot = annotations::boundRect(a);
                if (label) {
                    a.setType(kinds::FreeText);
                    text::TextAttributes style;
                    style.font = text::Font{QStringLiteral("Helvetica"), 14};
                    style.foregroundColor = QColor(Qt::black);
                    a.setContents(annotations::archivedAttributedText(text::AttributedString(e.caption, style)));
                    a.setShouldFlatten(true);
                    // Grown outward so that the text itself stays on the slot: a slot 70 wide
                    // becomes a box 90 wide starting 10 further left.
                    annotations::writeBounds(a, slot.adjusted(-kFreeTextBoxPadding, -kFreeTextBoxPadding,
                                                              kFreeTextBoxPadding, kFreeTextBoxPadding));
                } else {
                    // The line the signature is written on, along the foot of its slot.
                    a.setType(kinds::Line);
                    // Beside a label the line moves left by the row's gap and so starts where the
                    // label's slot ends. With the label at 0 to 70 the line's slot starts at 80,
                    // and the line runs from 70 to 220.
                    const QRectF frame(slot.left() - (includeText ? kFieldGap : 0), slot.bottom() - 1, slot.width(), 1);
                    auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kLine, frame);
                    shape.strokeSize = 1;
                    shape.strokeColor = Qt::black;
                    annotations::setCustomShape(a, shape);
                    a.tempBoundPoints.clear();
                    annotations::writeBounds(a, frame);
                    a.setColor(values::stringFromColor(Qt::black));
                    a.setLinewidth(1.0f);
                    a.setShouldFlatten(true);
                }
                // A signature has no widget kind, so it must leave here, before the switch below
                // reads the empty optional.
                return;
            }
            a.setLinewidth(1.0f);
            switch (*kind) {
            case O::textInputBox:
                a.setWidgetFieldType(kinds::WidgetText);
                a.setCaption(e.caption);
                a.setIncludeText(includeText);
                // A limit of 0 means none. State with 2 and SSN with 9 get a maximum length and a
                // comb.
                if (e.limit >= 1) {
                    a.setMaximumLength(e.limit);
                    a.setHasComb(true);
                }
                break;
            case O::button:
                a.setWidgetFieldType(kinds::WidgetButton);
                // Control types used throughout: 0 is a push button, 1 a radio, 2 a check box. The
                // reset and the group lookup rely on the same numbers.
                a.setWidgetControlType(0);
                a.setCaption(shownCaption);
                a.setOverlaycolor(values::stringFromColor(QColor::fromRgbF(1, 1, 0, 1)));
                a.setActionType(QStringLiteral("resetForm"));
                break;
            case O::checkbox:
                a.setWidgetFieldType(kinds::WidgetButton);
                a.setWidgetControlType(2);
                a.setCaption(shownCaption);
                a.setLocationOfText(3);
                break;
            case O::radio:
                a.setWidgetFieldType(kinds::WidgetButton);
                a.setWidgetControlType(1);
                a.setCaption(shownCaption);
                // All entries of the row share this name, which makes them one group, while the
                // state string on the next line differs per button.
                a.setFieldName(group);
                a.setButtonWidgetStateString(foundation::newUuidString().toUpper());
                a.setButtonWidgetState(0);
                a.setLocationOfText(3);
                break;
            case O::choicesgroup:
                a.setWidgetFieldType(kinds::WidgetChoice);
                a.setIsListChoice(false);
                a.setCaption(e.caption);
                // The caption decides which list is offered, so the Month, Day and Year fields
                // each get their own choices.
                a.setChoices(joinedChoices(dateChoicesFor(e.caption)));
                break;
            default:
                break;
            }
        },
        std::move(created));
}

// Takes one of two paths. Other kinds change just the given field; for a radio, the given button
// only serves to find its group, and the whole group is then matched to the choices.
void NoteFormFields::updateFormWidget(IFormBuildOptions option, const FormAttributes &attributes,
                                      const store::ObjectID &field, std::function<void()> done)
{
    persistence::EntityFactories *factories = &m_factories;
    m_overlay.editor().edit<Annotation>(
        {field},
        [&](Annotation &a, store::ManagedObjectContext &context) {
            if (option != O::radio) {
                const std::optional<QString> caption = attributes.text(K::boxName);
                writeWidgetAttributes(option, caption, a.fieldName(), false, attributes, a);
                a.setImagetoken(foundation::newUuidString());
                // Without a layout the box keeps its size. Otherwise half the difference moves the
                // origin so the centre stays put: a box at x 50, 100 wide, shrunk to 60 lands at x
                // 70.
                if (const std::optional<QSizeF> size = textWidgetLayout(option, attributes, caption)) {
                    const QRectF old = annotations::boundRect(a);
                    annotations::writeBounds(a, QRectF(old.x() + (old.width() - size->width()) / 2,
                                                       old.y() + (old.height() - size->height()) / 2,
                                                       size->width(), size->height()));
                }
                return;
            }
            const QString fieldName = a.fieldName().value_or(QString());
            QList<std::shared_ptr<Annotation>> group = radioGroup(noteOf(a), fieldName, context);
            const QStringList choices = attributes.list(K::choices).value_or(QStringList());
            // Surplus buttons go from the end, so five buttons with three choices lose the last
            // two, possibly including the one the edit was opened on. With no choices the whole
            // group is deleted and the check below ends the edit.
            while (group.size() > choices.size())
                context.deleteObject(group.takeLast());
            if (group.isEmpty())
                return;
            const auto parent = group.first()->parent();
            QRectF previous;
            for (int i = 0; i < choices.size(); ++i) {
                std::shared_ptr<Annotation> button = i < group.size() ? group[i] : nullptr;
                if (!button) {
                    // Choices beyond the existing buttons get new ones under the same parent as
                    // the first. If one cannot be made, the remaining choices are skipped.
                    button = parent ? factories->createAnnotation(parent, context, false) : nullptr;
                    if (!button)
                        break;
                    button->setType(kinds::Widget);
                }
                writeWidgetAttributes(O::radio, choices[i], fieldName, true, attributes, *button);
                const QSizeF size = textWidgetLayout(O::radio, attributes, choices[i]).value_or(QSizeF(20, 20));
                // The first button keeps its top left corner and the others are lined up from it,
                // so buttons that had been moved apart return to one row. Widths follow the new
                // captions: a first button at x 30, 40 wide, puts the second at 80.
                const QRectF rect = i == 0 ? QRectF(annotations::boundRect(*button).topLeft(), size)
                                           : besidePrevious(previous, size);
                annotations::writeBounds(*button, rect);
                previous = rect;
            }
        },
        [done = std::move(done)](const persistence::Result<void> &) {
            if (done)
                done();
        });
}

void NoteFormFields::resetFormFields(std::function<void()> done)
{
    // Without an open note the call ends here and the callback is not run.
    if (!m_overlay.section())
        return;
    const QString note = m_overlay.noteRecordName();
    m_overlay.editor().insert(
        [&](store::ManagedObjectContext &context) {
            const auto fields = persistence::fetchObjects<Annotation>(
                persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@"),
                                          {note, kinds::Widget}),
                context);
            if (fields.isEmpty())
                return;
            // One token for the whole reset, shared by every widget of the note, push buttons
            // included.
            const QString token = foundation::newUuidString();
            for (const auto &a : fields) {
                const std::optional<QString> type = a->widgetFieldType();
                if (type == kinds::WidgetButton) {
                    // A button without a control type counts as a push button and keeps its state.
                    const int control = a->widgetControlType().value_or(0);
                    if (control == 1 || control == 2)
                        a->setButtonWidgetState(0);
                } else if (type == kinds::WidgetChoice) {
                    // For a choice the state is an index, so "nothing chosen" is -1; 0 would not
                    // do as it does for the buttons above.
                    a->setButtonWidgetState(-1);
                    a->setWidgetStringValue(a->widgetDefaultStringValue());
                } else if (type == kinds::WidgetText) {
                    a->setWidgetStringValue(a->widgetDefaultStringValue());
                }
                a->setImagetoken(token);
            }
        },
        [done = std::move(done)](const persistence::Result<void> &) {
            if (done)
                done();
        });
}

}  // namespace forms::builder
