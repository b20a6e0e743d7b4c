#pragma once

#include "platform/pdf/FillableForm.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPolygonF>
#include <QString>

#include <memory>
#include <variant>

namespace forms::fill {

// What the fill-in screen holds of one PDF: its form fields with the values entered so far, the pen
// writing (strokes in page space), and the drawing and eraser modes. The document it was opened from is
// never changed; filledCopy makes the copy with everything entered and written. No widgets.
class FillInFormModel {
public:
    struct Stroke {
        int pageIndex = -1;
        QPolygonF points;  // the page's space, y up
        QColor color = Qt::black;
        double width = 2;
    };

    // Damaged or Encrypted as the form reader gives them.
    static pdf::Result<std::unique_ptr<FillInFormModel>> open(const QByteArray &bytes, QString sourcePath = {});

    const QString &sourcePath() const { return m_sourcePath; }
    int pageCount() const { return m_form->pageCount(); }
    QSizeF pageSize(int pageIndex) const { return m_form->pageSize(pageIndex); }
    const QList<pdf::FillableField> &fields() const { return m_fields; }
    const QByteArray &bytes() const { return m_bytes; }

    // The value a field shows now: as entered, else as the file had it.
    QString value(const QString &fullName) const;
    // Whether a check box or radio button (by its on state) is on now.
    bool isOn(const pdf::FillableField &widget) const;

    pdf::Result<void> setText(const QString &fullName, const QString &text);
    pdf::Result<void> setChecked(const QString &fullName, bool checked);
    pdf::Result<void> chooseRadio(const QString &fullName, const QString &onState);
    pdf::Result<void> choose(const QString &fullName, const QString &value);
    // A reset-form action: the fields it names (or every field but those, or every field) take their
    // default values again; read-only fields and push buttons stay as they are.
    pdf::Result<void> resetForm(const pdf::FieldAction &reset);

    // Modes: drawing and erasing are never on together; a second press of one turns it off.
    bool isDrawing() const { return m_drawing; }
    bool isErasing() const { return m_erasing; }
    void toggleDrawing();
    void toggleEraser();

    void addStroke(Stroke stroke);
    const QList<Stroke> &strokes() const { return m_strokes; }
    // The strokes of the page that the eraser's move from p0 to p1 touches: within `tolerance` of p1, or
    // crossing the segment p0-p1. Strokes of fewer than two points are never hit.
    QList<int> strokesHitBy(int pageIndex, const QPointF &p0, const QPointF &p1, double tolerance = 5) const;
    void removeStrokes(QList<int> indices);

    // The filled-in copy: the values entered and the writing, with appearances other readers show.
    pdf::Result<QByteArray> filledCopy() const;

private:
    using Entered = std::variant<QString, bool>;
    struct Change {
        enum class Kind { Text, Check, Radio, Choice } kind;
        QString name;
        Entered value;
    };
    FillInFormModel() = default;
    pdf::Result<void> apply(pdf::FillableForm &form, const Change &change) const;
    pdf::Result<void> record(Change change);

    QByteArray m_bytes;
    QString m_sourcePath;
    std::unique_ptr<pdf::FillableForm> m_form;  // the values as entered, for checking each change
    QList<pdf::FillableField> m_fields;
    QMap<QString, Change> m_changes;  // the last change of each field
    QList<QString> m_changeOrder;
    QList<Stroke> m_strokes;
    bool m_drawing = false;
    bool m_erasing = false;
};

}  // namespace forms::fill
