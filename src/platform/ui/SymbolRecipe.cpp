/*
 * Turns one recipe text into a SymbolRecipe and lists the icon files that recipe draws from.
 * Parsing takes either a lone alias or a leading glyph followed by modifier tokens, checks each
 * piece with the small pattern and number helpers, and fills in defaults once the tokens are read.
 * The first bad piece ends parsing with a reason and no recipe, so a caller never receives a
 * half-filled one. The file lists are worked out from the stored fields on request, without
 * checking that the files exist.
 */
#include "platform/ui/SymbolRecipe.h"

#include <QRegularExpression>

namespace ui {
namespace {

// Inner glyphs are drawn smaller inside an enclosure so that the outline keeps a margin around them.
constexpr double kCircleInnerScale = 0.6;
// At 0.5 a 24-unit glyph spans 12 units, against 14.4 at the 0.6 used for both circles and
// squares.
constexpr double kRectangleInnerScale = 0.5;

// Accepts exactly one lowercase folder, a slash and an .svg name, so paths with ".." or deeper
// folders fail. A bare "fallback.svg" fails too, so a recipe text cannot name it.
bool isIconFile(QStringView file)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[a-z]+/[a-z0-9][a-z0-9-]*\\.svg"));
    return pattern.match(file).hasMatch();
}

// Lowercase words or digits joined by single dots, as in "a.b2". An empty name or segment fails,
// which rejects a lone "=".
bool isSymbolName(QStringView name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[a-z0-9]+(\\.[a-z0-9]+)*"));
    return pattern.match(name).hasMatch();
}

// One to three digits, or a single digit with ".alt": "42" and "7.alt" pass, "42.alt" does not.
// The anchoring covers both alternatives.
bool isDigitText(QStringView digits)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[0-9]{1,3}|[0-9]\\.alt"));
    return pattern.match(digits).hasMatch();
}

// The whole text must be a number with a point as decimal sign, whatever the user's locale. Empty
// text gives nothing, so "rotate" without a value is rejected.
std::optional<double> number(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

struct PlacedGlyph {
    QString file;
    QPointF centre;
    double scale;
};

// "file@x,y,scale"
std::optional<PlacedGlyph> placedGlyph(QStringView text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 0 || !isIconFile(text.left(at)))
        return std::nullopt;
    const QList<QStringView> place = text.mid(at + 1).split(u',');
    if (place.size() != 3)
        return std::nullopt;
    // Coordinates may be negative, but the scale must be above zero. For example,
    // "a/b.svg@12,9,0.5" gives centre (12, 9) and scale 0.5.
    const auto x = number(place[0]), y = number(place[1]), scale = number(place[2]);
    if (!x || !y || !scale || *scale <= 0)
        return std::nullopt;
    return PlacedGlyph{text.left(at).toString(), QPointF(*x, *y), *scale};
}

// Stores the reason when the caller wants one and returns the empty result, so each check in the
// parser can leave in one statement.
std::optional<SymbolRecipe> failure(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

}  // namespace

std::optional<SymbolRecipe> SymbolRecipe::parse(QStringView text, QString *error)
{
    SymbolRecipe recipe;
    const QStringView trimmed = text.trimmed();
    // An alias takes no modifiers: everything after "=" must be one symbol name, so "=a circle"
    // fails on its space.
    if (trimmed.startsWith(u'=')) {
        recipe.aliasOf = trimmed.mid(1).toString();
        if (!isSymbolName(recipe.aliasOf))
            return failure(error, QStringLiteral("bad alias name"));
        return recipe;
    }

    const QList<QStringView> tokens = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return failure(error, QStringLiteral("empty recipe"));

    const QStringView glyph = tokens.first();
    if (glyph.startsWith(u"number:")) {
        // Skips the seven characters of "number:". Splitting keeps empty parts, so parts[0] exists
        // even when nothing follows the colon.
        const QList<QStringView> parts = glyph.mid(7).split(u':');
        if (parts.size() > 2 || !isDigitText(parts[0]))
            return failure(error, QStringLiteral("bad number"));
        recipe.digits = parts[0].toString();
        if (parts.size() == 2) {
            if (parts[1] == u"latin")
                recipe.script = DigitScript::Latin;
            else if (parts[1] == u"arabic")
                recipe.script = DigitScript::Arabic;
            else if (parts[1] == u"devanagari")
                recipe.script = DigitScript::Devanagari;
            else
                return failure(error, QStringLiteral("unknown digit script"));
            // Checked after the script is known; the dot occurs only in the ".alt" form.
            // "number:3.alt" passes, "number:3.alt:arabic" fails.
            if (recipe.script != DigitScript::Latin && recipe.digits.contains(u'.'))
                return failure(error, QStringLiteral("alternative digits exist only in latin"));
        }
    } else if (isIconFile(glyph)) {
        recipe.glyphFile = glyph.toString();
    } else {
        return failure(error, QStringLiteral("recipe must start with a glyph"));
    }
    const bool numberGlyph = !recipe.digits.isEmpty();

    bool innerScaleGiven = false;
    // Modifiers may come in any order after the glyph. A second enclosure or glyph behind is an
    // error, while a repeated rotate, scale or shift replaces the earlier value.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QStringView token = tokens[i];
        const qsizetype colon = token.indexOf(u':');
        // Without a colon the key is the whole token and the value is empty. Words that take no
        // value are compared with the token instead, so "slash:1" ends up as an unknown token.
        const QStringView key = colon < 0 ? token : token.left(colon);
        const QStringView value = colon < 0 ? QStringView() : token.mid(colon + 1);
        // Shared by the plain shapes and "in:", so "circle" together with "in:" is refused in
        // either order.
        const auto setEnclosure = [&](Enclosure enclosure) {
            if (recipe.enclosure != Enclosure::None)
                return false;
            recipe.enclosure = enclosure;
            return true;
        };

        if (token == u"circle" || token == u"square" || token == u"rectangle") {
            const Enclosure enclosure = token == u"circle"   ? Enclosure::Circle
                                        : token == u"square" ? Enclosure::Square
                                                             : Enclosure::Rectangle;
            if (!setEnclosure(enclosure))
                return failure(error, QStringLiteral("more than one enclosure"));
        } else if (key == u"in") {
            const auto placed = placedGlyph(value);
            if (!placed)
                return failure(error, QStringLiteral("bad enclosure glyph"));
            if (!setEnclosure(Enclosure::Glyph))
                return failure(error, QStringLiteral("more than one enclosure"));
            recipe.enclosureFile = placed->file;
            recipe.innerCentre = placed->centre;
            recipe.innerScale = placed->scale;
            innerScaleGiven = true;
        } else if (key == u"behind") {
            const auto placed = placedGlyph(value);
            if (!placed || !recipe.behindFile.isEmpty())
                return failure(error, QStringLiteral("bad glyph behind"));
            recipe.behindFile = placed->file;
            recipe.behindCentre = placed->centre;
            recipe.behindScale = placed->scale;
        } else if (key == u"fill") {
            recipe.filled = true;
            // Path numbers count from 1. A plain "fill" leaves the list empty for the default set
            // after the loop, whereas "fill:" with nothing after it fails on the empty part.
            // Several fill tokens add to the same list.
            if (colon >= 0) {
                for (const QStringView part : value.split(u',')) {
                    bool ok = false;
                    const int path = part.toInt(&ok);
                    if (!ok || path < 1)
                        return failure(error, QStringLiteral("bad path number"));
                    recipe.filledPaths.append(path);
                }
            }
        } else if (token == u"slash") {
            recipe.slashed = true;
        } else if (key == u"badge") {
            // The dot and the badge file are separate fields, so giving one does not clear the
            // other.
            if (value == u"dot")
                recipe.badgeDot = true;
            else if (isIconFile(value))
                recipe.badgeFile = value.toString();
            else
                return failure(error, QStringLiteral("bad badge"));
        } else if (key == u"rotate") {
            const auto degrees = number(value);
            if (!degrees)
                return failure(error, QStringLiteral("bad rotation"));
            recipe.rotation = *degrees;
        } else if (key == u"scale") {
            const auto factor = number(value);
            if (!factor || *factor <= 0)
                return failure(error, QStringLiteral("bad scale"));
            recipe.glyphScale = *factor;
        } else if (key == u"shift") {
            const QList<QStringView> parts = value.split(u',');
            // The count is tested before indexing, so "shift:1" fails cleanly instead of reading
            // past the list.
            const auto dx = parts.size() == 2 ? number(parts[0]) : std::nullopt;
            const auto dy = parts.size() == 2 ? number(parts[1]) : std::nullopt;
            if (!dx || !dy)
                return failure(error, QStringLiteral("bad shift"));
            recipe.glyphShift = QPointF(*dx, *dy);
        } else if (token == u"mirror") {
            recipe.mirrored = true;
        } else {
            return failure(error, QStringLiteral("unknown token ") + token.toString());
        }
    }

    // Runs after the loop because the enclosure can be named by any token. "number:5 circle" gets
    // 1.0, "a/b.svg circle" 0.6 and "number:5 rectangle" 0.8; a scale given by "in:" is kept.
    if (!innerScaleGiven) {
        switch (recipe.enclosure) {
        case Enclosure::Circle:
        case Enclosure::Square:
            // The digit glyphs are already drawn at the size that fits a circle.
            recipe.innerScale = numberGlyph ? 1.0 : kCircleInnerScale;
            break;
        case Enclosure::Rectangle:
            recipe.innerScale = numberGlyph ? 0.8 : kRectangleInnerScale;
            break;
        case Enclosure::None:
        case Enclosure::Glyph:
            break;
        }
    }
    // A filled recipe therefore always names at least one path: "fill" gives 1, "fill:2,3" stays 2
    // and 3.
    if (recipe.filled && recipe.filledPaths.isEmpty())
        recipe.filledPaths.append(1);
    return recipe;
}

QStringList SymbolRecipe::digitFiles() const
{
    QStringList files;
    // Handled before the loop, which would otherwise build a file name from each character of
    // ".alt". "7.alt" gives the single file "drawn/number-7-alt-small.svg".
    if (digits.endsWith(QStringLiteral(".alt"))) {
        files.append(QStringLiteral("drawn/number-%1-alt-small.svg").arg(digits.left(1)));
        return files;
    }
    // One file per digit in reading order, repeats included: "11" lists the same file twice.
    // Without digits the list stays empty.
    for (const QChar digit : digits) {
        switch (script) {
        case DigitScript::Latin:
            files.append(QStringLiteral("outline/number-%1-small.svg").arg(digit));
            break;
        case DigitScript::Arabic:
            files.append(QStringLiteral("drawn/arabic-digit-%1.svg").arg(digit));
            break;
        case DigitScript::Devanagari:
            files.append(QStringLiteral("drawn/devanagari-digit-%1.svg").arg(digit));
            break;
        }
    }
    return files;
}

// Circle, square and rectangle enclosures and the dot badge add no entry, as they name no file. An
// alias gives an empty list, and a file used twice is listed twice.
QStringList SymbolRecipe::files() const
{
    QStringList files;
    if (!glyphFile.isEmpty())
        files.append(glyphFile);
    files.append(digitFiles());
    if (!enclosureFile.isEmpty())
        files.append(enclosureFile);
    if (!behindFile.isEmpty())
        files.append(behindFile);
    if (!badgeFile.isEmpty())
        files.append(badgeFile);
    return files;
}

}  // namespace ui
