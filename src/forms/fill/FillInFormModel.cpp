/*
 * Holds the state of filling in one PDF without touching the bytes it was opened from. Each
 * entered value is first tried on a working form and recorded only if that form takes it, one
 * change per field. Pen strokes are kept apart in a list. Saving opens the original bytes anew,
 * replays the recorded changes in order and then adds the strokes, so the working form is never
 * what gets written out.
 */
#include "forms/fill/FillInFormModel.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace forms::fill {

namespace {

// Finds the nearest point of the segment by projecting p onto it and keeping the result between
// the ends. For a = (0,0), b = (10,0), p = (13,4) the projection is 1.3, held to 1, so the
// distance is measured to b and is 5.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    // This is the squared length, which is what the division for `t` needs. Zero means a and b
    // coincide, and dividing would fail.
    const double length = QPointF::dotProduct(ab, ab);
    if (length == 0)
        return QLineF(p, a).length();
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

}  // namespace

pdf::Result<std::unique_ptr<FillInFormModel>> FillInFormModel::open(const QByteArray &bytes, QString sourcePath)
{
    pdf::Result<pdf::FillableForm> form = pdf::FillableForm::fromBytes(bytes);
    if (!form)
        return form.error();
    std::unique_ptr<FillInFormModel> model(new FillInFormModel());
    model->m_bytes = bytes;
    model->m_sourcePath = std::move(sourcePath);
    model->m_form = std::make_unique<pdf::FillableForm>(std::move(form.value()));
    // Read once, before any change: these entries keep the file's own values, which value() falls
    // back on and resetForm takes its defaults from.
    model->m_fields = model->m_form->fields();
    return model;
}

// An entered text, radio state or choice is returned as it is. A check box is recorded as a bool,
// so it is turned into the on state of the first widget with that name, or "Off". A name that no
// field has gives an empty text.
QString FillInFormModel::value(const QString &fullName) const
{
    const auto change = m_changes.find(fullName);
    if (change != m_changes.end()) {
        if (const QString *text = std::get_if<QString>(&change->value))
            return *text;
        const bool on = std::get<bool>(change->value);
        for (const pdf::FillableField &f : m_fields)
            if (f.fullName == fullName)
                return on ? f.onState : QStringLiteral("Off");
    }
    for (const pdf::FillableField &f : m_fields)
        if (f.fullName == fullName)
            return f.value;
    return {};
}

bool FillInFormModel::isOn(const pdf::FillableField &widget) const
{
    // The widgets of a radio group share one name and differ in their on state. A widget without
    // an on state is never on; without this test it would match an empty value.
    return !widget.onState.isEmpty() && value(widget.fullName) == widget.onState;
}

pdf::Result<void> FillInFormModel::apply(pdf::FillableForm &form, const Change &change) const
{
    switch (change.kind) {
    case Change::Kind::Text:
        return form.setText(change.name, std::get<QString>(change.value));
    case Change::Kind::Check:
        return form.setChecked(change.name, std::get<bool>(change.value));
    case Change::Kind::Radio:
        // "Off" is not a button of the group but the mark for none chosen, so it clears the group
        // instead.
        if (std::get<QString>(change.value) == QLatin1String("Off"))
            return form.clearRadio(change.name);
        return form.chooseRadio(change.name, std::get<QString>(change.value));
    case Change::Kind::Choice:
        return form.choose(change.name, std::get<QString>(change.value));
    }
    return {};
}

// The one way a value gets in. The working form tries it first, and a refusal returns before
// anything is recorded, so filledCopy replays only changes that were accepted once.
pdf::Result<void> FillInFormModel::record(Change change)
{
    if (pdf::Result<void> applied = apply(*m_form, change); !applied)
        return applied;
    // A field changed again moves to the end, so each name stands once in the order and the replay
    // follows the latest changes.
    m_changeOrder.removeAll(change.name);
    m_changeOrder.append(change.name);
    m_changes.insert(change.name, std::move(change));
    return {};
}

pdf::Result<void> FillInFormModel::setText(const QString &fullName, const QString &text)
{
    int limit = 0;
    for (const pdf::FillableField &f : m_fields)
        if (f.fullName == fullName)
            limit = f.maxLength;
    // Text over the field's limit is cut, not refused: "Hello" with a limit of 3 becomes "Hel". A
    // limit of 0 means none.
    return record({Change::Kind::Text, fullName, limit > 0 ? text.left(limit) : text});
}

pdf::Result<void> FillInFormModel::setChecked(const QString &fullName, bool checked)
{
    return record({Change::Kind::Check, fullName, checked});
}

pdf::Result<void> FillInFormModel::chooseRadio(const QString &fullName, const QString &onState)
{
    return record({Change::Kind::Radio, fullName, onState});
}

pdf::Result<void> FillInFormModel::choose(const QString &fullName, const QString &chosen)
{
    return record({Change::Kind::Choice, fullName, chosen});
}

// Goes through setText, setChecked and the like, so defaults are recorded as changes and reach the
// saved copy. It stops at the first refusal; fields reset before that keep their defaults.
pdf::Result<void> FillInFormModel::resetForm(const pdf::FieldAction &reset)
{
    using Kind = pdf::FillableField::Kind;
    const auto named = [&reset](const QString &fullName) {
        // A name also covers the fields below it: "address" matches "address.city" but not
        // "address2", because of the dot.
        for (const QString &name : reset.resetFields)
            if (fullName == name || fullName.startsWith(name + QLatin1Char('.')))
                return true;
        return false;
    };
    // Several widgets can share one field name; the field is reset once, by the first of them.
    QStringList done;
    for (const pdf::FillableField &field : m_fields) {
        if (field.readOnly || done.contains(field.fullName))
            continue;
        // One comparison serves both meanings of the list. With resetExcludes false, fields not
        // named are skipped (false == false); with true, the named ones are (true == true). An
        // empty list resets every field that is not read-only.
        if (!reset.resetFields.isEmpty() && named(field.fullName) == reset.resetExcludes)
            continue;
        done.append(field.fullName);
        const QString &initial = field.defaultValue;
        pdf::Result<void> outcome;
        switch (field.kind) {
        case Kind::Text:
            outcome = setText(field.fullName, initial);
            break;
        case Kind::CheckBox:
            outcome = setChecked(field.fullName, !initial.isEmpty() && initial != QLatin1String("Off"));
            break;
        case Kind::Radio:
            outcome = record({Change::Kind::Radio, field.fullName, initial.isEmpty() ? QStringLiteral("Off") : initial});
            break;
        case Kind::ComboBox:
        case Kind::ListBox:
            outcome = choose(field.fullName, initial);
            break;
        case Kind::PushButton:
        case Kind::Signature:
        case Kind::Unknown:
            done.removeLast();
            break;
        }
        if (!outcome)
            return outcome;
    }
    return {};
}

void FillInFormModel::toggleDrawing()
{
    m_drawing = !m_drawing;
    m_erasing = false;
}

void FillInFormModel::toggleEraser()
{
    m_erasing = !m_erasing;
    m_drawing = false;
}

void FillInFormModel::addStroke(Stroke stroke)
{
    // Strokes without points or for a page that does not exist are dropped silently, so filledCopy
    // meets only valid page numbers.
    if (stroke.pageIndex < 0 || stroke.pageIndex >= pageCount() || stroke.points.isEmpty())
        return;
    m_strokes.append(std::move(stroke));
}

QList<int> FillInFormModel::strokesHitBy(int pageIndex, const QPointF &p0, const QPointF &p1, double tolerance) const
{
    QList<int> hit;
    const QLineF move(p0, p1);
    for (int s = 0; s < m_strokes.size(); ++s) {
        const Stroke &stroke = m_strokes[s];
        if (stroke.pageIndex != pageIndex || stroke.points.size() < 2)
            continue;
        for (int i = 1; i < stroke.points.size(); ++i) {
            const QPointF a = stroke.points[i - 1], b = stroke.points[i];
            // The distance is taken from the end of the move only; the crossing test catches lines
            // a fast move jumped over. A press without movement has no length and goes by distance
            // alone.
            if (distanceToSegment(p1, a, b) < tolerance ||
                (move.length() > 0 && move.intersects(QLineF(a, b)) == QLineF::BoundedIntersection)) {
                // One touched segment is enough, and leaving the loop keeps each index in the
                // result once, in rising order.
                hit.append(s);
                break;
            }
        }
    }
    return hit;
}

void FillInFormModel::removeStrokes(QList<int> indices)
{
    // Removes from the back so that the remaining indices stay right: for {1, 3}, taking 1 first
    // would shift stroke 3 to 2. Duplicates go as well, since a second removal at the same index
    // would take the stroke that moved into its place.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int index : indices)
        if (index >= 0 && index < m_strokes.size())
            m_strokes.removeAt(index);
}

pdf::Result<QByteArray> FillInFormModel::filledCopy() const
{
    // A fresh copy of the opened bytes each time: saving twice writes the same copy, never the writing twice.
    pdf::Result<pdf::FillableForm> opened = pdf::FillableForm::fromBytes(m_bytes);
    if (!opened)
        return opened.error();
    pdf::FillableForm &copy = opened.value();
    // Any change or stroke that fails ends the whole copy with its error; no partly filled file is
    // returned.
    for (const QString &name : m_changeOrder)
        if (pdf::Result<void> applied = apply(copy, m_changes.value(name)); !applied)
            return applied.error();
    for (const Stroke &stroke : m_strokes)
        if (pdf::Result<void> added = copy.addInk(stroke.pageIndex, {stroke.points}, stroke.color, stroke.width); !added)
            return added.error();
    return copy.filledBytes();
}

}  // namespace forms::fill
