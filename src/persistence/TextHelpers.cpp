/*
 * Reads and scales text styles, splits styled text at a separator, and offers small helpers for
 * searching, font weights and counts. The style functions exist twice, over a QTextDocument and
 * over an attributed string, and both clamp their range the same way first. The document versions
 * then walk the character runs through one shared visitor, while the others loop over the string's
 * stored runs. Scaling changes the text it is given; the copying variants duplicate the text and
 * scale the duplicate.
 */
#include "persistence/TextHelpers.h"

#include "platform/text/TextAttributes.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <array>

namespace persistence {

namespace {

// Counts a run as having a font when at least one of these properties is set on it, so a run that
// is only bold qualifies while one that is only coloured does not.
bool hasFont(const QTextCharFormat &format)
{
    static constexpr std::array kFontProperties = {QTextFormat::FontFamilies,  QTextFormat::FontFamily,
                                                   QTextFormat::FontPointSize, QTextFormat::FontPixelSize,
                                                   QTextFormat::FontWeight,    QTextFormat::FontItalic,
                                                   QTextFormat::FontStyleName};
    return std::any_of(kFontProperties.begin(), kFontProperties.end(),
                       [&](int property) { return format.hasProperty(property); });
}

struct ClampedRange {
    int start = 0;
    int end = 0;
};

// The range within a text of the given length; a range reaching past either end is cut there.
ClampedRange clamped(TextRange range, int textLength)
{
    const int start = std::clamp(range.location, 0, textLength);
    // Summed in 64 bits: a location near the largest int plus a length must not wrap round.
    const qint64 end = qint64(range.location) + std::max(range.length, 0);
    // The end is measured from the location as given, not from the clamped start: location -2 with
    // length 5 in a text of 10 gives 0 to 3. A location of 12 gives 10 to 10, which callers treat
    // as empty.
    return {start, int(std::clamp<qint64>(end, start, textLength))};
}

// Calls visit(block, format, start, end) for each attribute run that overlaps the range, in text
// order, with the run cut to the range. The range is clamped to the text.
template <typename Visit> void forEachRun(const QTextDocument &text, TextRange range, Visit visit)
{
    // characterCount includes the separator that ends the last block, so an empty document counts
    // 1 and has a text length of 0.
    const auto [start, end] = clamped(range, text.characterCount() - 1);  // without the final separator
    if (start == end)
        return;
    // Starts at the block holding the range's start and stops at the first block beginning at or
    // after its end, so blocks outside the range are not walked.
    for (QTextBlock block = text.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // A fragment can begin before the range or reach past it. For a range of 4 to 9, a
            // fragment covering 0 to 6 is visited as 4 to 6.
            const int runStart = std::max(fragment.position(), start);
            const int runEnd = std::min(fragment.position() + fragment.length(), end);
            if (runStart < runEnd)
                visit(block, fragment.charFormat(), runStart, runEnd);
        }
    }
}

QFont resolvedFont(const QTextDocument &text, const QTextCharFormat &format)
{
    // Whatever the format leaves unset comes from the document's default font, so a run that is
    // only bold still yields a family and a size.
    return format.font().resolve(text.defaultFont());
}

}  // namespace

TextStyleAttributes textStyleAttributes(const QTextDocument &text, TextRange range)
{
    TextStyleAttributes attributes;
    // Runs arrive in text order and overwrite what earlier ones set. A red run followed by one
    // without a colour leaves red; a blue one after it would leave blue.
    forEachRun(text, range, [&](const QTextBlock &block, const QTextCharFormat &format, int, int) {
        if (hasFont(format)) {
            const QFont font = resolvedFont(text, format);
            attributes.fontName = font.family();
            attributes.fontSize = font.pointSizeF();
        }
        // Tests for the property before reading its value, so a run that explicitly switches
        // underlining off overrides an earlier underlined run, while a run that says nothing
        // changes nothing.
        if (format.hasProperty(QTextFormat::TextUnderlineStyle) ||
            format.hasProperty(QTextFormat::FontUnderline))
            attributes.underline = format.fontUnderline();
        if (format.hasProperty(QTextFormat::FontStrikeOut))
            attributes.strikethrough = format.fontStrikeOut();
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            attributes.color = format.foreground().color();
        // Alignment belongs to the paragraph, so it is read from the block around the run. A
        // paragraph without characters has no run and therefore contributes no alignment. The mask
        // drops the vertical bits.
        if (block.blockFormat().hasProperty(QTextFormat::BlockAlignment))
            attributes.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    });
    return attributes;
}

void scaleFontAttribute(QTextDocument &text, TextRange range, double factor)
{
    struct Change {
        int start;
        int end;
        double pointSize;
    };
    // Collected first: changing a format splits and merges the runs being walked.
    std::vector<Change> changes;
    forEachRun(text, range, [&](const QTextBlock &, const QTextCharFormat &format, int start, int end) {
        if (hasFont(format))
            changes.push_back({start, end, resolvedFont(text, format).pointSizeF() * factor});
    });
    QTextCursor cursor(&text);
    // The collected positions stay valid throughout, because merging a format neither adds nor
    // removes characters.
    for (const Change &change : changes) {
        cursor.setPosition(change.start);
        cursor.setPosition(change.end, QTextCursor::KeepAnchor);
        // Holds the size alone, so the merge leaves the run's family, weight, colour and other
        // properties as they were.
        QTextCharFormat size;
        size.setFontPointSize(change.pointSize);
        cursor.mergeCharFormat(size);
    }
}

std::unique_ptr<QTextDocument> attributedStringScalingFonts(const QTextDocument &text, double factor)
{
    std::unique_ptr<QTextDocument> copy(text.clone());
    scaleFontAttribute(*copy, {0, copy->characterCount() - 1}, factor);
    return copy;
}

std::vector<std::unique_ptr<QTextDocument>> splitAttributedString(const QTextDocument &text,
                                                                  const QString &separator)
{
    // toPlainText swaps special characters one for one, paragraph separators becoming line feeds,
    // so an offset in this string is also a cursor position in the document.
    const QString plain = text.toPlainText();
    // An empty separator means no split. QString::split would otherwise cut the text between all
    // its characters.
    const QStringList pieces = separator.isEmpty() ? QStringList{plain} : plain.split(separator);
    std::vector<std::unique_ptr<QTextDocument>> result;
    result.reserve(pieces.size());
    // QTextCursor takes a document only through a non-const pointer, so the read-only text is
    // reached through its first block.
    QTextCursor source(text.firstBlock());
    int position = 0;
    for (const QString &piece : pieces) {
        auto document = std::make_unique<QTextDocument>();
        // Runs without a font of their own depend on the default font, which an inserted fragment
        // does not bring along.
        document->setDefaultFont(text.defaultFont());
        // An empty piece still gets its own empty document, keeping the result in step with the
        // pieces.
        if (!piece.isEmpty()) {
            source.setPosition(position);
            source.setPosition(position + int(piece.size()), QTextCursor::KeepAnchor);
            QTextCursor(document.get()).insertFragment(source.selection());
        }
        result.push_back(std::move(document));
        // Steps over the piece and the separator after it: "a,b," split at "," has pieces starting
        // at 0, 2 and 4, the last one empty.
        position += int(piece.size() + separator.size());
    }
    return result;
}

TextStyleAttributes textStyleAttributes(const text::AttributedString &text, TextRange range)
{
    TextStyleAttributes attributes;
    const auto [start, end] = clamped(range, text.length());
    if (start == end)
        return attributes;
    for (const text::AttributedString::Run &run : text.runs()) {
        // Both ranges exclude their end, so for 3 to 6 a run covering 0 to 3 and one starting at 6
        // are both passed over.
        if (run.start + run.length <= start || run.start >= end)
            continue;
        const text::TextAttributes &runAttributes = run.attributes;
        if (runAttributes.font) {
            attributes.fontName = runAttributes.font->family;
            attributes.fontSize = runAttributes.font->pointSize;
        }
        // Underline and strike-through are stored only when set; a run without them carries neither.
        if (runAttributes.underline)
            attributes.underline = true;
        if (runAttributes.strikethrough)
            attributes.strikethrough = true;
        if (runAttributes.foregroundColor)
            attributes.color = *runAttributes.foregroundColor;
        if (runAttributes.paragraphStyle)
            attributes.alignment = text::toQtAlignment(runAttributes.paragraphStyle->alignment);
    }
    return attributes;
}

void scaleFontAttribute(text::AttributedString &text, TextRange range, double factor)
{
    const auto [start, end] = clamped(range, text.length());
    if (start == end)
        return;
    // Working on the cut-out part confines the factor to the range. With one run of 10 characters
    // at size 12, the range 4 to 7 and factor 2, only those three characters become size 24.
    text::AttributedString scaled = text.mid(start, end - start);
    QList<text::AttributedString::Run> runs = scaled.runs();
    for (text::AttributedString::Run &run : runs) {
        // A run without a font is left so, rather than being given a scaled default size.
        if (run.attributes.font)
            run.attributes.font->pointSize *= factor;
    }
    // The runs still cover the string, so fromRuns always gives the text back.
    text.replace(start, end - start,
                 text::AttributedString::fromRuns(scaled.string(), runs).value_or(scaled));
}

text::AttributedString attributedStringScalingFonts(const text::AttributedString &text, double factor)
{
    text::AttributedString copy = text;
    scaleFontAttribute(copy, {0, copy.length()}, factor);
    return copy;
}

QList<text::AttributedString> splitAttributedString(const text::AttributedString &text,
                                                    const QString &separator)
{
    const QString &plain = text.string();
    const QStringList pieces = separator.isEmpty() ? QStringList{plain} : plain.split(separator);
    QList<text::AttributedString> result;
    result.reserve(pieces.size());
    qsizetype position = 0;
    for (const QString &piece : pieces) {
        result.append(text.mid(int(position), int(piece.size())));
        position += piece.size() + separator.size();
    }
    return result;
}

QList<qsizetype> utf16OffsetsOfOccurrences(QStringView text, QStringView marker,
                                           std::optional<qsizetype> limit)
{
    QList<qsizetype> offsets;
    if (marker.isEmpty())
        return offsets;
    qsizetype from = 0;
    while (true) {
        const qsizetype found = text.indexOf(marker, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        offsets.append(found);
        // The offset is added before this test, so matches at 2, 8 and 14 with a limit of 5 give 2
        // and 8. A match exactly at the limit does not end the search.
        if (limit && found > *limit)
            break;
        // Continues after the whole match: "aa" in "aaaa" is found at 0 and 2, not at 1.
        from = found + marker.size();
    }
    return offsets;
}

double fontWeight(const QFont &font)
{
    // Points of the weight scale at the weights 100, 200, ... 900; weights between them are
    // interpolated.
    static constexpr std::array kScale = {-0.8, -0.6, -0.4, 0.0, 0.23, 0.3, 0.4, 0.56, 0.62};
    // Turns the weight into a fractional index into the scale. Weight 650 gives 5.5, halfway
    // between 0.3 and 0.4, so 0.35; weights outside 100 to 900 take the nearest end.
    const double position = std::clamp((font.weight() - 100) / 100.0, 0.0, double(kScale.size() - 1));
    const auto lower = std::size_t(position);
    // At weight 900 the index is 8, the last entry, and there is no next one to interpolate
    // towards.
    if (lower + 1 >= kScale.size())
        return kScale.back();
    const double fraction = position - double(lower);
    return kScale[lower] + (kScale[lower + 1] - kScale[lower]) * fraction;
}

QString formattedCount(qint64 count)
{
    // The larger unit is tested first, as a count in the millions would also pass the test for
    // thousands. 1234567 becomes "1.23M". Negative counts pass neither test and are written in
    // full.
    if (count > 999999)
        return QString::asprintf("%.2fM", double(float(count) / 1000.0f / 1000.0f));
    if (count > 999)
        return QString::asprintf("%.2fK", double(float(count) / 1000.0f));
    return QString::number(count);
}

}  // namespace persistence
