#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pdf {

// What pressing a push button does, as its file says (the widget's action, else its mouse-up action).
struct FieldAction {
    enum class Kind { None, GoTo, Uri, Named, ResetForm, SubmitForm, Script, Other };
    Kind kind = Kind::None;
    // GoTo: the page of the destination and how it is shown. `fit` is the destination's kind without its
    // slash ("XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"); left, top and zoom are what
    // it names (an absent or null entry keeps the view's own); FitR names a rectangle of the page.
    int pageIndex = -1;
    QString fit;
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> zoom;
    QRectF fitRect;
    QString uri;    // Uri: the address as the file writes it
    QString name;   // Named: the command's name without its slash ("NextPage")
    // ResetForm: the fields it names (full names; a parent names all its kids); none: every field. With
    // `resetExcludes` it resets every field but those.
    QStringList resetFields;
    bool resetExcludes = false;
    bool operator==(const FieldAction &) const = default;
};

// One widget of a document's interactive form, as the fill-in screen shows it.
struct FillableField {
    enum class Kind { Text, CheckBox, Radio, PushButton, ComboBox, ListBox, Signature, Unknown };
    Kind kind = Kind::Unknown;
    QString fullName;     // the field's fully qualified name ("parent.child"); widgets of one field share it
    int pageIndex = -1;
    QRectF rect;          // the widget's /Rect in its page's space (y up)
    QString value;        // /V as text (a button field's state name without slash)
    QString onState;      // check boxes and radio buttons: this widget's "on" state name, without slash
    QStringList choices;  // choice fields: the display texts
    QStringList exportValues;  // choice fields: the export values (the display texts when the file has none)
    int maxLength = 0;
    bool comb = false;
    bool multiline = false;
    bool readOnly = false;
    bool password = false;
    QString caption;      // push buttons: /MK /CA
    double fontSize = 0;  // from /DA; 0 for auto
    QString defaultValue; // /DV as text, what a reset gives back (a button field's state name)
    FieldAction action;   // push buttons
};

// A PDF's own form, filled in and written out as a copy that other readers show with its values: text and
// choice fields get appearances made from their values, check boxes and radio buttons the appearance state
// of their value (a radio group is one field, so turning one button on turns the others off on every page).
// Pen writing is added as ink annotations. The bytes it was made from are never changed. Not thread-safe;
// one thread at a time.
class FillableForm {
public:
    // Damaged or Encrypted as Document::fromBytes gives them.
    static Result<FillableForm> fromBytes(const QByteArray &bytes);
    FillableForm(FillableForm &&) noexcept;
    FillableForm &operator=(FillableForm &&) noexcept;
    ~FillableForm();

    int pageCount() const;
    // The page's media box size in points (rotation ignored); empty for an index out of range.
    QSizeF pageSize(int pageIndex) const;
    // Every widget of every field, page by page in their /Annots order.
    QList<FillableField> fields() const;

    // InvalidArgument for a name that is no field of that kind, or a read-only field; nothing changes then.
    // A text longer than the field's limit is cut to it.
    Result<void> setText(const QString &fullName, const QString &text);
    Result<void> setChecked(const QString &fullName, bool checked);
    // Turns the radio button whose on state is `onState` on, and every other button of the field off.
    Result<void> chooseRadio(const QString &fullName, const QString &onState);
    // Turns every button of a radio group off.
    Result<void> clearRadio(const QString &fullName);
    // A choice field's value, one of its export values or display texts (a combo box that allows typing
    // takes any text).
    Result<void> choose(const QString &fullName, const QString &value);

    // Pen writing on a page: each path in the page's space, drawn in `color` at `width` points.
    Result<void> addInk(int pageIndex, const QList<QPolygonF> &paths, const QColor &color, double width);

    // The filled-in copy: appearances made for every field that needs one. WriteFailed when qpdf cannot
    // write it.
    Result<QByteArray> filledBytes();

private:
    FillableForm();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pdf
