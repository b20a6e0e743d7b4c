/*
 * Reads annotation and form-field dictionaries of a PDF into the plain values of Annotation.h,
 * without changing the document. Small readers for numbers, text, rectangles and colours check an
 * object's type first and give none, zero or an empty value for what does not fit; the larger
 * readers are built on them. Link targets pass through a DestinationResolver, which is given the
 * page list once and then turns destinations into page indexes and points. Most field entries are
 * looked up along the /Parent chain, while appearance, state and /MK come from the widget itself.
 * A /DA string is split into tokens and then run operator by operator.
 */
#include "platform/pdf/AnnotationObjects_p.h"

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace pdf {

namespace {

// Form fields nest only a few levels deep; a longer /Parent chain is damage.
constexpr int kMaximumFieldDepth = 64;

// Anything that is not a finite number counts as 0. colorOf has already refused such entries
// before it calls this, so there just the clamping matters: 1.2 becomes 1, -0.5 becomes 0.
double clampedComponent(QPDFObjectHandle object)
{
    return std::clamp(numberFrom(object).value_or(0.0), 0.0, 1.0);
}

// The number of components chooses the colour space: one is grey, three RGB, four CMYK. CMYK is
// converted, so callers receive an RGB colour in all three cases: 0 0 0 1 gives black. Other
// counts give an invalid QColor; both callers check the count beforehand.
QColor colorFromComponents(const std::vector<double> &c)
{
    switch (c.size()) {
    case 1:
        return QColor::fromRgbF(float(c[0]), float(c[0]), float(c[0]));
    case 3:
        return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
    case 4:
        return QColor::fromCmykF(float(c[0]), float(c[1]), float(c[2]), float(c[3])).toRgb();
    default:
        return QColor();
    }
}

// The tokens of a content-stream fragment such as a /DA string: operands are collected until an
// operator takes them. Strings, arrays and dictionaries are skipped, as no operator of interest uses them.
struct DaToken {
    enum class Kind { Name, Number, Operator, Other } kind;
    QByteArray text;
};

// strchr also matches the terminating zero of its string, so a zero byte counts as a delimiter
// here. The tokenizer tests isWhite first, which keeps a zero byte from becoming a token.
bool isDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Each turn of the loop moves past at least one character, so damaged input ends too. "/Helv 12 Tf
// 0 g" gives Name "Helv", Number "12", Operator "Tf", Number "0", Operator "g".
std::vector<DaToken> tokenize(const QByteArray &da)
{
    std::vector<DaToken> tokens;
    qsizetype i = 0;
    const qsizetype n = da.size();
    while (i < n) {
        const char c = da[i];
        if (isWhite(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && da[i] != '\n' && da[i] != '\r')
                ++i;
        } else if (c == '(') {
            // Parentheses nest inside a string, so "(a(b)c)" ends at the second closing one. A
            // backslash skips the character after it, which keeps an escaped parenthesis out of
            // the count. A string without its end swallows the rest of the input and still yields
            // one token.
            int depth = 0;
            for (; i < n; ++i) {
                if (da[i] == '\\') {
                    ++i;
                } else if (da[i] == '(') {
                    ++depth;
                } else if (da[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            tokens.push_back({DaToken::Kind::Other, {}});
        } else if (c == '/') {
            const qsizetype start = ++i;
            while (i < n && !isWhite(da[i]) && !isDelimiter(da[i]))
                ++i;
            tokens.push_back({DaToken::Kind::Name, da.mid(start, i - start)});
        } else if (isDelimiter(c)) {
            ++i;
            tokens.push_back({DaToken::Kind::Other, {}});
        } else {
            const qsizetype start = i;
            while (i < n && !isWhite(da[i]) && !isDelimiter(da[i]))
                ++i;
            const QByteArray word = da.mid(start, i - start);
            // This looks at the characters alone: "-" or "1.2.3" passes as a Number and is turned
            // away later by finiteNumber. "1e5" is taken as an operator, as exponents are not part
            // of PDF number syntax.
            const bool numeric = std::all_of(word.begin(), word.end(), [](char ch) {
                return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+';
            });
            tokens.push_back({numeric ? DaToken::Kind::Number : DaToken::Kind::Operator, word});
        }
    }
    return tokens;
}

std::optional<double> finiteNumber(const DaToken &token)
{
    if (token.kind != DaToken::Kind::Number)
        return std::nullopt;
    bool ok = false;
    const double value = token.text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fills WidgetField::selection, so a /V that is a single string or name gives an empty list. Empty
// entries and entries that are neither strings nor names are left out.
QStringList fieldValueTexts(QPDFObjectHandle value)
{
    QStringList texts;
    if (value.isArray()) {
        for (int i = 0; i < value.getArrayNItems(); ++i) {
            const QString text = textFrom(value.getArrayItem(i));
            if (!text.isEmpty())
                texts << text;
        }
    }
    return texts;
}

// For /V [(a) (b)] this gives "a", while fieldValueTexts gives both.
QString fieldValueText(QPDFObjectHandle value)
{
    if (value.isArray()) {
        // A list box with several selected entries: the first stands for the field's value.
        for (int i = 0; i < value.getArrayNItems(); ++i) {
            const QString text = textFrom(value.getArrayItem(i));
            if (!text.isEmpty())
                return text;
        }
        return {};
    }
    return textFrom(value);
}

}  // namespace

// Flag words are 32 bits wide, and some files store them unsigned, others signed. Going through
// qint64 and quint32 brings both to the same bits: 4294967292 and -4 both give -4. The range check
// comes first because converting a double too large for qint64 is undefined. A missing or unusable
// value means no flags set.
int bitsFrom(QPDFObjectHandle object)
{
    const std::optional<double> value = numberFrom(object);
    if (!value || std::fabs(*value) > 4294967295.0)
        return 0;
    return int(quint32(qint64(*value)));
}

std::optional<double> numberFrom(QPDFObjectHandle object)
{
    if (!object.isNumber())
        return std::nullopt;
    const double value = object.getNumericValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Beyond numberFrom's checks this bounds the magnitude, so that arithmetic on page positions stays
// within a sane range. A value past the limit is refused, not clamped, since a clamped point would
// lie somewhere the file never named.
std::optional<double> coordinateFrom(QPDFObjectHandle object)
{
    const std::optional<double> value = numberFrom(object);
    if (!value || std::fabs(*value) > kMaximumCoordinate)
        return std::nullopt;
    return value;
}

// Names lose their slash, so a button's /Yes and the string (Yes) read alike. A caller that must
// tell the two apart has to check the type itself, as actionOf does for /S.
QString textFrom(QPDFObjectHandle object)
{
    if (object.isString())
        return QString::fromStdString(object.getUTF8Value());
    if (object.isName())
        return QString::fromStdString(object.getName()).mid(1);
    return {};
}

// One unusable entry gives an empty rectangle rather than a partly guessed one. The corners may
// come in either order: [100 200 50 80] gives x 50, y 80, width 50 and height 120.
QRectF rectangleOf(QPDFObjectHandle object)
{
    if (!object.isArray() || object.getArrayNItems() != 4)
        return {};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> c = coordinateFrom(object.getArrayItem(i));
        if (!c)
            return {};
        v[i] = *c;
    }
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3])).normalized();
}

// An empty array is a colour of its own, transparent, and differs from none, which stands for a
// missing or malformed entry. One entry that is no number rejects the whole colour.
std::optional<QColor> colorOf(QPDFObjectHandle object)
{
    if (!object.isArray())
        return std::nullopt;
    const int count = object.getArrayNItems();
    if (count == 0)
        return QColor(Qt::transparent);
    if (count != 1 && count != 3 && count != 4)
        return std::nullopt;
    std::vector<double> components;
    for (int i = 0; i < count; ++i) {
        if (!numberFrom(object.getArrayItem(i)))
            return std::nullopt;
        components.push_back(clampedComponent(object.getArrayItem(i)));
    }
    return colorFromComponents(components);
}

// Operands pile up until an operator arrives, as in a content stream. "/Helv 12 Tf 0 0 1 rg" gives
// font name "Helv", size 12 and blue. A later valid Tf or colour operator replaces an earlier one,
// while a malformed one leaves the earlier result in place. The font name is still the resource
// name; fontNameFor finds the font behind it.
DefaultAppearance parseDefaultAppearance(const QByteArray &da)
{
    DefaultAppearance appearance;
    std::vector<DaToken> operands;
    for (DaToken &token : tokenize(da)) {
        if (token.kind != DaToken::Kind::Operator) {
            operands.push_back(std::move(token));
            continue;
        }
        const QByteArray &op = token.text;
        const size_t n = operands.size();
        if (op == "Tf" && n >= 2 && operands[n - 2].kind == DaToken::Kind::Name) {
            if (const std::optional<double> size = finiteNumber(operands[n - 1])) {
                appearance.fontName = QString::fromLatin1(operands[n - 2].text);
                // A negative size becomes 0, which DefaultAppearance takes as "auto size".
                appearance.fontSize = std::max(0.0, *size);
            }
        } else if (op == "g" || op == "rg" || op == "k") {
            const size_t wanted = op == "g" ? 1 : op == "rg" ? 3 : 4;
            if (n >= wanted) {
                std::vector<double> components;
                // The operands nearest the operator count, so surplus ones in front are ignored.
                // An operand that is no finite number is left out, and the size check below then
                // drops the whole colour.
                for (size_t i = n - wanted; i < n; ++i) {
                    if (const std::optional<double> v = finiteNumber(operands[i]))
                        components.push_back(std::clamp(*v, 0.0, 1.0));
                }
                if (components.size() == wanted)
                    appearance.color = colorFromComponents(components);
            }
        }
        // Operators not handled here use up their operands too; otherwise these would be taken for
        // those of the next operator.
        operands.clear();
    }
    return appearance;
}

// Pages are known by object and generation number, so a destination's page reference can be
// matched without comparing dictionaries. The index is the position in the list handed over,
// counted from 0.
DestinationResolver::DestinationResolver(QPDF &qpdf, const std::vector<QPDFObjectHandle> &pages) : m_qpdf(qpdf)
{
    for (size_t i = 0; i < pages.size(); ++i)
        m_pageIndexes.emplace(pages[i].getObjGen(), int(i));
}

// A reference to an object outside the page list gives none, and so does a number out of range.
// The number is compared as long long before it is narrowed, so a huge value cannot wrap round to
// a valid index.
std::optional<int> DestinationResolver::pageIndexOf(QPDFObjectHandle page) const
{
    if (page.isIndirect()) {
        const auto found = m_pageIndexes.find(page.getObjGen());
        if (found != m_pageIndexes.end())
            return found->second;
        return std::nullopt;
    }
    // Some writers give the page as a number, as destinations into other files do.
    if (page.isInteger()) {
        const long long index = page.getIntValue();
        if (index >= 0 && index < (long long)m_pageIndexes.size())
            return int(index);
    }
    return std::nullopt;
}

// The name must be a name or a string object. The catalog's /Dests dictionary is asked first, then
// the name tree under /Names, which is keyed by strings. Null comes back when neither knows it.
QPDFObjectHandle DestinationResolver::namedDestination(QPDFObjectHandle name)
{
    QPDFObjectHandle root = m_qpdf.getRoot();
    QPDFObjectHandle found = QPDFObjectHandle::newNull();
    const std::string key = name.isName() ? name.getName().substr(1) : name.getUTF8Value();
    QPDFObjectHandle dests = root.getKey("/Dests");
    if (dests.isDictionary())
        found = dests.getKey(std::string("/").append(key));
    if (found.isNull()) {
        QPDFObjectHandle names = root.getKey("/Names");
        QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
        if (tree.isDictionary()) {
            try {
                // Read only: repairing a damaged tree would change the document.
                QPDFNameTreeObjectHelper helper(tree, m_qpdf, false);
                if (!helper.findObject(key, found))
                    found = QPDFObjectHandle::newNull();
            } catch (const std::exception &) {
                found = QPDFObjectHandle::newNull();
            }
        }
    }
    // A named destination may be the array itself or a dictionary that holds the array under /D.
    if (found.isDictionary())
        found = found.getKey("/D");
    return found;
}

// Fills the target fields of the action and leaves its kind to the caller. Names are followed one
// step: if that does not lead to an array, the name is kept in namedDestination and pageIndex
// stays empty.
void DestinationResolver::resolve(QPDFObjectHandle destination, AnnotationAction &action)
{
    if (destination.isName() || destination.isString()) {
        QPDFObjectHandle explicitDestination = namedDestination(destination);
        if (!explicitDestination.isArray()) {
            action.namedDestination = textFrom(destination);
            return;
        }
        destination = explicitDestination;
    }
    if (!destination.isArray() || destination.getArrayNItems() < 1)
        return;
    action.pageIndex = pageIndexOf(destination.getArrayItem(0));
    const QString fit = textFrom(destination.getArrayItem(1));
    auto at = [&](int i) { return coordinateFrom(destination.getArrayItem(i)).value_or(0.0); };
    // The operands start at index 2, after the page and the fit name. XYZ gives left and top; FitR
    // gives left, bottom, right and top, hence index 5: [page /FitR 10 20 110 220] yields the
    // top-left corner (10, 220). Null or unusable entries count as 0, and the remaining fit kinds
    // leave the point at (0, 0).
    if (fit == QLatin1String("XYZ") || fit == QLatin1String("FitR"))
        action.point = QPointF(at(2), fit == QLatin1String("FitR") ? at(5) : at(3));
    else if (fit == QLatin1String("FitH") || fit == QLatin1String("FitBH"))
        action.point = QPointF(0, at(2));
    else if (fit == QLatin1String("FitV") || fit == QLatin1String("FitBV"))
        action.point = QPointF(at(2), 0);
}

// An /A dictionary takes precedence: /Dest is not looked at even when /A has no usable /S, and the
// kind is then None.
AnnotationAction actionOf(QPDFObjectHandle annotation, DestinationResolver &destinations)
{
    AnnotationAction action;
    QPDFObjectHandle a = annotation.getKey("/A");
    if (a.isDictionary()) {
        const QString type = textFrom(a.getKey("/S"));
        if (type.isEmpty() || !a.getKey("/S").isName())
            return action;
        if (type == QLatin1String("URI")) {
            action.kind = AnnotationAction::Kind::URI;
            action.uri = textFrom(a.getKey("/URI"));
        } else if (type == QLatin1String("GoTo")) {
            action.kind = AnnotationAction::Kind::GoTo;
            destinations.resolve(a.getKey("/D"), action);
        } else if (type == QLatin1String("ResetForm")) {
            action.kind = AnnotationAction::Kind::ResetForm;
        } else if (type == QLatin1String("Named")) {
            action.kind = AnnotationAction::Kind::Named;
            action.name = textFrom(a.getKey("/N"));
        } else {
            action.kind = AnnotationAction::Kind::Other;
            action.name = type;
        }
        return action;
    }
    QPDFObjectHandle dest = annotation.getKey("/Dest");
    if (!dest.isNull()) {
        action.kind = AnnotationAction::Kind::GoTo;
        destinations.resolve(dest, action);
    }
    return action;
}

// The nearest value wins: the widget's own entry hides its parent's, and a null entry counts as
// absent.
QPDFObjectHandle inheritedFieldValue(QPDFObjectHandle widget, const std::string &key)
{
    std::set<QPDFObjGen> seen;
    QPDFObjectHandle node = widget;
    for (int depth = 0; depth < kMaximumFieldDepth && node.isDictionary(); ++depth) {
        // An indirect node met a second time means the chain runs in a circle. Direct objects have
        // no number to recognise them by, so for them the depth limit alone ends the walk.
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        QPDFObjectHandle value = node.getKey(key);
        if (!value.isNull())
            return value;
        node = node.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

namespace {

// Nodes without /T add nothing, so the widgets of a radio group that have no name of their own
// share the group's name. Walking upwards and prepending turns "child" below "parent" into
// "parent.child".
QString fullyQualifiedName(QPDFObjectHandle widget)
{
    QStringList parts;
    std::set<QPDFObjGen> seen;
    QPDFObjectHandle node = widget;
    for (int depth = 0; depth < kMaximumFieldDepth && node.isDictionary(); ++depth) {
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        QPDFObjectHandle t = node.getKey("/T");
        if (t.isString())
            parts.prepend(textFrom(t));
        node = node.getKey("/Parent");
    }
    return parts.join(QLatin1Char('.'));
}

// The state's name is chosen by the file and appears as a key beside /Off in the appearance
// dictionaries. The normal appearances are searched first, then the pressed ones (/D), for buttons
// that name it there. An entry that is a single stream has no states.
QString onStateName(QPDFObjectHandle widget)
{
    QPDFObjectHandle ap = widget.getKey("/AP");
    if (!ap.isDictionary())
        return {};
    for (const char *which : {"/N", "/D"}) {
        QPDFObjectHandle states = ap.getKey(which);
        if (!states.isDictionary() || states.isStream())
            continue;
        for (const std::string &key : states.getKeys()) {
            if (key != "/Off")
                return QString::fromStdString(key).mid(1);
        }
    }
    return {};
}

}  // namespace

// The order matters: type and flags decide the control type, and that together with onStateName
// decides the button state.
WidgetField widgetFieldOf(QPDFObjectHandle widget)
{
    WidgetField field;
    QPDFObjectHandle type = inheritedFieldValue(widget, "/FT");
    if (type.isName())
        field.fieldType = QString::fromStdString(type.getName());
    field.fieldFlags = bitsFrom(inheritedFieldValue(widget, "/Ff"));
    field.fullName = fullyQualifiedName(widget);
    field.value = fieldValueText(inheritedFieldValue(widget, "/V"));
    field.selection = fieldValueTexts(inheritedFieldValue(widget, "/V"));
    field.defaultValue = fieldValueText(inheritedFieldValue(widget, "/DV"));

    QPDFObjectHandle options = inheritedFieldValue(widget, "/Opt");
    if (options.isArray()) {
        for (int i = 0; i < options.getArrayNItems(); ++i) {
            QPDFObjectHandle option = options.getArrayItem(i);
            // A pair holds the export value first and the display text second. Both lists grow
            // together, so one index serves both; entries of another shape are skipped in both.
            if (option.isArray() && option.getArrayNItems() >= 2) {
                field.exportValues << textFrom(option.getArrayItem(0));
                field.choices << textFrom(option.getArrayItem(1));
            } else if (option.isString()) {
                field.exportValues << textFrom(option);
                field.choices << textFrom(option);
            }
        }
    }
    if (const std::optional<double> maxLength = numberFrom(inheritedFieldValue(widget, "/MaxLen"));
        maxLength && *maxLength >= 0)
        field.maxLength = int(std::min(*maxLength, 2147483647.0));

    if (const std::optional<double> top = numberFrom(inheritedFieldValue(widget, "/TI")); top && *top >= 0)
        field.topIndex = int(std::min(*top, 2147483647.0));

    if (field.fieldType == QLatin1String("/Btn")) {
        // The push button bit is tested before the radio bit, so a field with both set counts as a
        // push button. A button with neither is a check box.
        if (field.fieldFlags & (1 << 16))
            field.controlType = WidgetField::ControlType::PushButton;
        else if (field.fieldFlags & (1 << 15))
            field.controlType = WidgetField::ControlType::RadioButton;
        else
            field.controlType = WidgetField::ControlType::CheckBox;
    }
    field.onStateName = onStateName(widget);
    if (field.controlType == WidgetField::ControlType::RadioButton ||
        field.controlType == WidgetField::ControlType::CheckBox) {
        // /AS belongs to this one widget and is therefore not inherited. Without it the field's
        // value decides: with on state "Yes", a /V of /Yes means on. An empty on state must not
        // match an empty value, which would show the button as on. The mixed state, -1, does not
        // arise here.
        QPDFObjectHandle state = widget.getKey("/AS");
        if (state.isName())
            field.buttonState = state.getName() != "/Off" ? 1 : 0;
        else
            field.buttonState = !field.onStateName.isEmpty() && field.value == field.onStateName ? 1 : 0;
    }

    QPDFObjectHandle mk = widget.getKey("/MK");
    if (mk.isDictionary()) {
        field.caption = textFrom(mk.getKey("/CA"));
        field.backgroundColor = colorOf(mk.getKey("/BG"));
        field.borderColor = colorOf(mk.getKey("/BC"));
    }
    return field;
}

// Looks the resource up in the form's /DR fonts, where a missing level simply leads to the
// fallback below. A /BaseFont of /ABCDEF+Courier gives "Courier". Failing that, the customary
// short names are translated, "HeBo" to "Helvetica-Bold", and an unknown name is returned
// unchanged, so a non-empty name never gives an empty result.
QString fontNameFor(QPDF &qpdf, const QString &resourceName)
{
    if (resourceName.isEmpty())
        return {};
    QPDFObjectHandle form = qpdf.getRoot().getKey("/AcroForm");
    QPDFObjectHandle resources = form.isDictionary() ? form.getKey("/DR") : QPDFObjectHandle::newNull();
    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
    std::string key = "/";
    key += resourceName.toStdString();
    QPDFObjectHandle font = fonts.isDictionary() ? fonts.getKey(key) : QPDFObjectHandle::newNull();
    QPDFObjectHandle baseFont = font.isDictionary() ? font.getKey("/BaseFont") : QPDFObjectHandle::newNull();
    if (baseFont.isName()) {
        QString name = textFrom(baseFont);
        // A subset font's name starts with six capitals and a plus sign.
        static const QRegularExpression subsetTag(QStringLiteral("^[A-Z]{6}\\+"));
        name.remove(subsetTag);
        if (!name.isEmpty())
            return name;
    }
    static const std::map<QString, QString> abbreviations = {
        {QStringLiteral("Helv"), QStringLiteral("Helvetica")},
        {QStringLiteral("HeBo"), QStringLiteral("Helvetica-Bold")},
        {QStringLiteral("TiRo"), QStringLiteral("Times-Roman")},
        {QStringLiteral("TiBo"), QStringLiteral("Times-Bold")},
        {QStringLiteral("Cour"), QStringLiteral("Courier")},
        {QStringLiteral("CoBo"), QStringLiteral("Courier-Bold")},
        {QStringLiteral("Symb"), QStringLiteral("Symbol")},
        {QStringLiteral("ZaDb"), QStringLiteral("ZapfDingbats")},
    };
    const auto known = abbreviations.find(resourceName);
    return known != abbreviations.end() ? known->second : resourceName;
}

}  // namespace pdf
