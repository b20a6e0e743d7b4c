#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {
class FontStyle;
struct FontPresetValues;
}  // namespace persistence

namespace textboxes {

// The role of a text style; stored as its integer raw value.
enum class FontParagraphType { Title = 0, Header = 1, Sub_Header = 2, Body = 3, Mono = 4 };
// None outside 0 … 4.
std::optional<FontParagraphType> fontParagraphTypeFromRawValue(int raw);

// A text style in memory: what the text style editor edits, the toolbar shows and a free-text box
// offers per preset. Shared, not a value: holders keep a std::shared_ptr and see each other's changes
// (the editor edits the strip's own object), so it cannot be copied by accident; copy() makes a new one.
class FontBase {
public:
    std::optional<QString> recordName;  // the FontStyle record it was made from; none when no record backs it
    QString mFontName = QStringLiteral("SFProDisplay-Regular");
    bool mIsFontUnderline = false;
    bool mISFontStrike = false;
    QColor mFontColor = QColor(Qt::black);
    QString mCustomName = QStringLiteral("F1");
    double mFontSize = 20;
    FontParagraphType mParagraphType = FontParagraphType::Mono;
    std::shared_ptr<persistence::FontStyle> mFontStyle;  // the record it was made from

    // Every field at its default.
    FontBase() = default;
    // From parts; no record name and no record.
    FontBase(const QString &fontName, bool isUnderline, bool isStrike, const QColor &color,
             const QString &customName, double size, FontParagraphType paragraphType);
    FontBase(const FontBase &) = delete;
    FontBase &operator=(const FontBase &) = delete;

    // From a preset record, on its context queue: the record's name, font, flags, colour, custom name,
    // size and paragraph type, and the record itself. A record without `customname` gives "F1", one
    // without `fontsize` size 0. What a damaged record cannot give (no font name, a flag or a colour
    // component missing, a paragraph type missing or outside 0 … 4) keeps the default. Null for a null
    // record.
    static std::shared_ptr<FontBase> initWithFontStyle(const std::shared_ptr<persistence::FontStyle> &style);

    // A new style with every field but the record: it keeps the record name, so it equals this one.
    std::shared_ptr<FontBase> copy() const;

    // The text-style presets a toolbar starts with, in strip order: "Title" 22, "Header" 18, "SubHeader"
    // 15, "Body" 12 and "Mono" 10 points, Helvetica, black, paragraph types Title to Mono.
    static QList<std::shared_ptr<FontBase>> defaultPresets();

    // What persistence::replaceFontStyle stores for this style.
    persistence::FontPresetValues presetValues() const;

    // Identity is the record name alone (two absent names are equal).
    friend bool operator==(const FontBase &a, const FontBase &b) { return a.recordName == b.recordName; }
};

size_t qHash(const FontBase &font, size_t seed = 0);

// Writes the style into a preset record, on its context queue: font name, flags, colour (a colour
// without components leaves the stored one), size in single precision, custom name and paragraph type.
// The record name, index and the other identity attributes stay; saves nothing.
void copyFromFontBase(persistence::FontStyle &style, const FontBase &font);

}  // namespace textboxes
