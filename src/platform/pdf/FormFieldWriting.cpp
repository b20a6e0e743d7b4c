/*
 * Writes form field widgets into a PDF. For each widget, addWidget makes sure the document has an
 * interactive form with its fonts, finds or makes the field of the widget's full name, fills a new
 * field's entries, hangs the widget under it and gives the widget an appearance. The steps depend
 * on that order, since text and choice appearances are generated from the field's /V and /DA.
 * QPDFObjectHandle copies refer to the same object, so changing a dictionary or array through a
 * local handle changes the document.
 */
#include "platform/pdf/AnnotationWriting_p.h"
#include "platform/pdf/FormXObject_p.h"

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include <QStringList>

#include <algorithm>

namespace pdf::detail {

namespace {

// Bits of a field's /Ff. The PDF format counts bit positions from 1, so its position 16 is 1 << 15
// here.
constexpr int kRadioFlag = 1 << 15;
constexpr int kPushButtonFlag = 1 << 16;
constexpr int kMultiSelectFlag = 1 << 21;

// The standard fonts a default appearance may name, by resource name.
struct StandardFont {
    const char *resource;
    const char *baseFont;
};
constexpr StandardFont kHelvetica{"Helv", "Helvetica"};
constexpr StandardFont kCourier{"Cour", "Courier"};
constexpr StandardFont kTimes{"TiRo", "Times-Roman"};
constexpr StandardFont kZapf{"ZaDb", "ZapfDingbats"};

// Fonts are given by family or by resource name; files carry one of the standard fonts for them.
StandardFont standardFontFor(const QString &fontName)
{
    for (const StandardFont &font : {kHelvetica, kCourier, kTimes, kZapf}) {
        if (fontName == QLatin1String(font.resource))
            return font;
    }
    if (fontName.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ||
        fontName.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
        return kCourier;
    // "Serif" alone gives Times, while "MS Sans Serif" falls through to Helvetica. "Sans Mono"
    // never gets here, because the test for Courier comes first.
    if (fontName.contains(QLatin1String("Times"), Qt::CaseInsensitive) ||
        (fontName.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
         !fontName.contains(QLatin1String("Sans"), Qt::CaseInsensitive)))
        return kTimes;
    return kHelvetica;
}

QPDFObjectHandle fontDictionary(const StandardFont &font)
{
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    dict.replaceKey("/BaseFont", QPDFObjectHandle::newName(pdfName(font.baseFont)));
    // ZapfDingbats has its own built-in encoding, and a Latin one would not name its symbols.
    // Comparing the pointers is enough, as each StandardFont handed in is a copy of one of the
    // constants and keeps its pointer.
    if (font.resource != kZapf.resource)
        dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return dict;
}

}  // namespace

// The /DA string: font resource and size, then the fill colour. The resource names are those
// acroForm puts in /DR, so the font can be found there. A negative size becomes 0, which means a
// size chosen automatically, and a missing colour becomes black.
std::string daString(const DefaultAppearance &da)
{
    const StandardFont font = standardFontFor(da.fontName);
    std::string text = pdfName(font.resource);
    text += ' ';
    text += pdfNumber(std::max(0.0, da.fontSize));
    text += " Tf ";
    const QColor color = da.color.value_or(QColor(Qt::black)).toRgb();
    // Equal components are written as one grey level with `g`: red, green and blue all 255 give a
    // single 1. Other colours need three components and `rg`.
    if (color.red() == color.green() && color.green() == color.blue())
        text += pdfNumber(color.redF()) + " g";
    else
        text += pdfColorComponents(color) + " rg";
    return text;
}

// The document's interactive form, made when missing, with the standard fonts in its resources.
QPDFObjectHandle acroForm(QPDF &qpdf)
{
    // Only what is missing or of the wrong type is put in, so calling this for every widget
    // neither doubles fonts nor replaces entries the file already has.
    QPDFObjectHandle root = qpdf.getRoot();
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (!form.isDictionary()) {
        form = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/AcroForm", form);
    }
    if (!form.getKey("/Fields").isArray())
        form.replaceKey("/Fields", QPDFObjectHandle::newArray());
    QPDFObjectHandle resources = form.getKey("/DR");
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        form.replaceKey("/DR", resources);
    }
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) {
        fonts = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
    }
    for (const StandardFont &font : {kHelvetica, kCourier, kTimes, kZapf}) {
        const std::string key = pdfName(font.resource);
        // A font the file already keeps under this resource name stays, because existing /DA
        // strings may rely on it.
        if (!fonts.hasKey(key))
            fonts.replaceKey(key, qpdf.makeIndirectObject(fontDictionary(font)));
    }
    if (!form.hasKey("/DA"))
        form.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
    return form;
}

namespace {

QString partialName(QPDFObjectHandle field)
{
    // A node without a /T string gives an empty name.
    QPDFObjectHandle t = field.getKey("/T");
    return t.isString() ? QString::fromStdString(t.getUTF8Value()) : QString();
}

// The terminal field of the fully qualified name, made with the parents it needs. A name part that
// already names a widget merged with its field cannot take kids: the new field then stands beside it.
QPDFObjectHandle fieldNamed(QPDF &qpdf, QPDFObjectHandle form, const QString &fullName, bool &created)
{
    const QStringList parts = fullName.split(QLatin1Char('.'));
    // `kids` is the array to search at the current level, and `parent` the node that owns it,
    // unset at the top. For "a.b" in an empty form, the first pass makes "a" in /Fields, the
    // second makes "b" in the /Kids of "a", and "b" is returned with `created` true. A second call
    // finds both and leaves `created` false.
    QPDFObjectHandle kids = form.getKey("/Fields");
    QPDFObjectHandle parent;
    created = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QPDFObjectHandle found;
        for (QPDFObjectHandle &kid : kids.getArrayAsVector()) {
            // /Subtype marks a widget annotation, so widgets hung under a field are not taken for
            // child fields.
            if (kid.isDictionary() && !kid.hasKey("/Subtype") && partialName(kid) == parts[i]) {
                found = kid;
                break;
            }
        }
        if (found.isInitialized() && !found.isNull()) {
            parent = found;
            kids = found.getKey("/Kids");
            if (!kids.isArray()) {
                kids = QPDFObjectHandle::newArray();
                found.replaceKey("/Kids", kids);
            }
            continue;
        }
        // The field must be indirect, since its parent's array and the /Parent entries of its own
        // kids both refer to it.
        QPDFObjectHandle field = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        field.replaceKey("/T", textString(parts[i]));
        field.replaceKey("/Kids", QPDFObjectHandle::newArray());
        if (parent.isInitialized() && !parent.isNull())
            field.replaceKey("/Parent", parent);
        kids.appendItem(field);
        parent = field;
        // Fetched again so that the next part, or the widget addWidget appends, lands in the array
        // the field holds.
        kids = field.getKey("/Kids");
        created = true;
    }
    return parent;
}

// The /Opt array. A row is a plain string when its export value equals its display text, otherwise
// a pair with the export value first. Choices Red and Green with the single export value "r" give
// [[r Red] Green], as a row beyond the export values uses its display text.
QPDFObjectHandle options(const WidgetField &w)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (qsizetype i = 0; i < w.choices.size(); ++i) {
        const QString display = w.choices[i];
        const QString exported = i < w.exportValues.size() ? w.exportValues[i] : display;
        if (exported == display) {
            array.appendItem(textString(display));
        } else {
            QPDFObjectHandle pair = QPDFObjectHandle::newArray();
            pair.appendItem(textString(exported));
            pair.appendItem(textString(display));
            array.appendItem(pair);
        }
    }
    return array;
}

// A list with several rows chosen: /V holds their values.
bool choosesSeveral(const WidgetField &w)
{
    return w.fieldType == QLatin1String("/Ch") && w.selection.size() > 1;
}

int fieldFlags(const WidgetField &w)
{
    // The two type bits are cleared first and set again from controlType, so a stale bit in
    // fieldFlags cannot contradict the control the widget is written as.
    int flags = w.fieldFlags & ~(kRadioFlag | kPushButtonFlag);
    if (w.fieldType == QLatin1String("/Btn")) {
        if (w.controlType == WidgetField::ControlType::RadioButton)
            flags |= kRadioFlag;
        else if (w.controlType == WidgetField::ControlType::PushButton)
            flags |= kPushButtonFlag;
    }
    // Readers keep several rows chosen only in a list that lets them be.
    if (choosesSeveral(w))
        flags |= kMultiSelectFlag;
    return flags;
}

// The chosen values as /V, and the rows of /Opt they name as /I (ascending, as readers want them);
// no /I when a value names no row.
void writeSelection(QPDFObjectHandle field, const WidgetField &w)
{
    QPDFObjectHandle values = QPDFObjectHandle::newArray();
    std::vector<int> rows;
    bool everyRow = true;
    for (const QString &value : w.selection) {
        values.appendItem(textString(value));
        // Export values are tried before display texts, since /V holds export values. With choices
        // A, B, C exported as 1, 2, 3, the selection 3, 1 writes /V [3 1] and finds the rows 2 and
        // 0, which become /I [0 2].
        qsizetype row = w.exportValues.indexOf(value);
        if (row < 0)
            row = w.choices.indexOf(value);
        if (row < 0 || row >= w.choices.size())
            everyRow = false;
        else
            rows.push_back(int(row));
    }
    field.replaceKey("/V", values);
    if (!everyRow)
        return;
    std::sort(rows.begin(), rows.end());
    // Two values may name the same row, one by its export value and one by its display text.
    // unique drops only neighbours, so the sort has to come first.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QPDFObjectHandle indices = QPDFObjectHandle::newArray();
    for (int row : rows)
        indices.appendItem(QPDFObjectHandle::newInteger(row));
    field.replaceKey("/I", indices);
}

QString onStateName(const WidgetField &w)
{
    // "Off" is the reserved name of the off state. Used for the on state too, it would make both
    // appearances share one key in /N, and the one written last would replace the other.
    return w.onStateName.isEmpty() || w.onStateName == QLatin1String("Off") ? QStringLiteral("Yes") : w.onStateName;
}

// The /MK dictionary, from which readers rebuild a widget's look: background, border, and the
// caption or symbol of a button. A colour that is not visible gets no entry.
QPDFObjectHandle appearanceCharacteristics(const WidgetField &w)
{
    QPDFObjectHandle mk = QPDFObjectHandle::newDictionary();
    if (isVisible(w.backgroundColor))
        mk.replaceKey("/BG", colorArray(*w.backgroundColor));
    if (isVisible(w.borderColor))
        mk.replaceKey("/BC", colorArray(*w.borderColor));
    if (w.fieldType == QLatin1String("/Btn")) {
        if (w.controlType == WidgetField::ControlType::PushButton) {
            if (!w.caption.isEmpty())
                mk.replaceKey("/CA", textString(w.caption));
        } else {
            // The symbol other readers draw when they make the state appearances again (ZapfDingbats).
            const bool radio = w.controlType == WidgetField::ControlType::RadioButton;
            mk.replaceKey("/CA", QPDFObjectHandle::newString(radio ? "l" : "4"));
        }
    }
    return mk;
}

// The box of a field: background and border, round for radio buttons.
void fieldBox(Content &c, const Annotation &a, const WidgetField &w, bool round)
{
    const QRectF box(0, 0, a.rect.width(), a.rect.height());
    if (isVisible(w.backgroundColor)) {
        c.fillColor(*w.backgroundColor);
        round ? c.ellipse(box) : c.rect(box);
        c << "f\n";
    }
    const double bw = borderWidth(a, 1);
    if (isVisible(w.borderColor) && bw > 0) {
        c.strokeColor(*w.borderColor);
        c.lineWidth(bw);
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // border inside the box. In a 20 by 10 box with a border of 2 it runs from (1, 1) to (19,
        // 9), and the ink reaches the edges exactly.
        const QRectF inner = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        round ? c.ellipse(inner) : c.rect(inner);
        c << "S\n";
    }
}

// The on and off appearances of a check box or radio button, drawn with paths (no font needed).
QPDFObjectHandle buttonStates(QPDF &qpdf, const Annotation &a, const WidgetField &w, const QString &on)
{
    const bool radio = w.controlType == WidgetField::ControlType::RadioButton;
    const QSizeF size = a.rect.size();
    // The mark takes the colour of the default appearance, or black when there is none.
    const QColor mark = (a.defaultAppearance && a.defaultAppearance->color) ? *a.defaultAppearance->color
                                                                           : QColor(Qt::black);
    Content off;
    fieldBox(off, a, w, radio);
    Content onContent;
    fieldBox(onContent, a, w, radio);
    // The mark is scaled by the shorter side, so it keeps its shape in an oblong box. For 20 by
    // 10, side is 10 and the centre (10, 5): the radio dot is a circle 5 across starting at (7.5,
    // 2.5), and the tick goes through (7, 5.2), (9, 2.8) and (13, 7.5), with y pointing up.
    const double side = std::min(size.width(), size.height());
    const QPointF centre(size.width() / 2, size.height() / 2);
    if (radio) {
        onContent.fillColor(mark);
        onContent.ellipse(QRectF(centre - QPointF(side / 4, side / 4), QSizeF(side / 2, side / 2)));
        onContent << "f\n";
    } else {
        onContent.strokeColor(mark);
        // The lower bound keeps the tick visible in very small boxes; below a side of 5 the width
        // stays at 0.5.
        onContent.lineWidth(std::max(side * 0.1, 0.5));
        onContent << "1 J 1 j\n";
        onContent.moveTo(centre + QPointF(-0.3, 0.02) * side);
        onContent.lineTo(centre + QPointF(-0.1, -0.22) * side);
        onContent.lineTo(centre + QPointF(0.3, 0.25) * side);
        onContent << "S\n";
    }
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey(pdfName(on.toStdString()), formStream(qpdf, size, onContent));
    states.replaceKey("/Off", formStream(qpdf, size, off));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", states);
    return ap;
}

// An /AP whose /N holds the given forms as the on state `on` and the off state.
QPDFObjectHandle stateDictionary(const QString &on, const StateForms &forms)
{
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey(pdfName(on.toStdString()), forms.on);
    states.replaceKey("/Off", forms.off);
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", states);
    return ap;
}

// The field's entries; those of a field that already has widgets are left as they are, except that a
// radio button that is on makes its state the field's value.
void fillField(QPDFObjectHandle field, const Annotation &a, const WidgetField &w, bool fresh)
{
    const bool button = w.fieldType == QLatin1String("/Btn");
    const bool toggled = button && w.controlType != WidgetField::ControlType::PushButton;
    if (!fresh) {
        // A widget that is off leaves /V alone, so adding further buttons to a group does not
        // clear the one chosen before. When several are on, the last one added gives the value.
        if (toggled && w.buttonState == 1)
            field.replaceKey("/V", name(onStateName(w)));
        return;
    }
    if (!w.fieldType.isEmpty())
        field.replaceKey("/FT", QPDFObjectHandle::newName(w.fieldType.toStdString()));
    field.replaceKey("/Ff", QPDFObjectHandle::newInteger(fieldFlags(w)));
    if (toggled) {
        // The value of a check box or radio button is a name, not a string, and has to match the
        // key of its on appearance. That is why it goes through onStateName, as /AS does.
        field.replaceKey("/V", name(w.buttonState == 1 ? onStateName(w) : QStringLiteral("Off")));
        if (!w.defaultValue.isEmpty())
            field.replaceKey("/DV", name(w.defaultValue));
    } else if (choosesSeveral(w)) {
        writeSelection(field, w);
        if (!w.defaultValue.isEmpty())
            field.replaceKey("/DV", textString(w.defaultValue));
    } else if (!button) {
        // Push buttons skip this branch, since they hold no value. An empty value leaves /V out.
        if (!w.value.isEmpty())
            field.replaceKey("/V", textString(w.value));
        if (!w.defaultValue.isEmpty())
            field.replaceKey("/DV", textString(w.defaultValue));
    }
    if (!w.choices.isEmpty())
        field.replaceKey("/Opt", options(w));
    // Zero and negative limits count as no limit and are not written.
    if (w.maxLength && *w.maxLength > 0)
        field.replaceKey("/MaxLen", QPDFObjectHandle::newInteger(*w.maxLength));
    field.replaceKey("/DA", QPDFObjectHandle::newString(daString(a.defaultAppearance.value_or(DefaultAppearance{}))));
    if (a.quadding != 0)
        field.replaceKey("/Q", QPDFObjectHandle::newInteger(a.quadding));
}

// A text or choice field's appearance as qpdf writes it from /V and /DA. A password field shows as
// many asterisks as its value has characters, never the value; a list of several chosen rows is shown
// where its first is (qpdf reads no array).
void generateFieldAppearance(QPDFObjectHandle field, QPDFObjectHandle widget, const WidgetField &w)
{
    QPDFFormFieldObjectHelper helper(field);
    QPDFAnnotationObjectHelper annotation(widget);
    if (!w.isPassword() && !choosesSeveral(w)) {
        helper.generateAppearance(annotation);
        return;
    }
    QPDFObjectHandle value = field.getKey("/V");
    field.replaceKey(
        "/V", w.isPassword() ? QPDFObjectHandle::newString(std::string(size_t(w.value.toUcs4().size()), '*'))
                             : textString(w.selection.front()));
    helper.generateAppearance(annotation);
    // getKey gives null for an absent key, so a field that had no /V ends up without one again.
    if (value.isNull())
        field.removeKey("/V");
    else
        field.replaceKey("/V", value);
}

}  // namespace

// Attaches `widget` to the field its name asks for and completes its /Parent, /MK and, where
// needed, /AS and /AP. With `hasDrawing` no appearance is made for text, choice, push button and
// other widgets, leaving any /AP as it is. Check boxes and radio buttons ignore that flag: they
// take the forms in `states`, or get drawn ones.
void addWidget(QPDF &qpdf, QPDFObjectHandle widget, const Annotation &a, bool hasDrawing,
               const std::optional<StateForms> &states)
{
    const WidgetField w = a.widget.value_or(WidgetField{});
    QPDFObjectHandle form = acroForm(qpdf);
    QString fullName = w.fullName;
    // Widgets without a name share the field "Field", so the first of them sets its entries and
    // the later ones join as further kids.
    if (fullName.isEmpty())
        fullName = QStringLiteral("Field");
    bool fresh = false;
    QPDFObjectHandle field = fieldNamed(qpdf, form, fullName, fresh);
    fillField(field, a, w, fresh);
    field.getKey("/Kids").appendItem(widget);
    widget.replaceKey("/Parent", field);
    widget.replaceKey("/MK", appearanceCharacteristics(w));

    const bool button = w.fieldType == QLatin1String("/Btn");
    const bool toggled = button && w.controlType != WidgetField::ControlType::PushButton;
    if (toggled) {
        // One name serves both /AS and the key in /N, because a reader picks the appearance to
        // show by looking up /AS there.
        const QString on = onStateName(w);
        widget.replaceKey("/AS", name(w.buttonState == 1 ? on : QStringLiteral("Off")));
        widget.replaceKey("/AP", states ? stateDictionary(on, *states) : buttonStates(qpdf, a, w, on));
    } else if (!hasDrawing && (w.fieldType == QLatin1String("/Tx") || w.fieldType == QLatin1String("/Ch"))) {
        // qpdf generates appearances for text and choice fields; the remaining types get just
        // their background and border below.
        generateFieldAppearance(field, widget, w);
    } else if (!hasDrawing) {
        Content box;
        fieldBox(box, a, w, false);
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", formStream(qpdf, a.rect.size(), box));
        widget.replaceKey("/AP", ap);
    }
}

}  // namespace pdf::detail
