/*
 * Maps level numbers to recognition levels and flattens pages to plain text, a page's text being
 * built line by line from its words.
 */
#include "platform/ocr/RecognizedText.h"

#include <QStringList>

namespace ocr {

RecognitionLevel recognitionLevelFrom(qint64 level)
{
    if (level == 0)
        return RecognitionLevel::Accurate;
    if (level == 2)
        return RecognitionLevel::TwoPass;
    return RecognitionLevel::Fast;
}

QString RecognizedLine::text() const
{
    QStringList texts;
    texts.reserve(words.size());
    for (const auto &word : words)
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

QString RecognizedPage::text() const
{
    QString result;
    for (const auto &line : lines) {
        result += line.text();
        // Added even for a line without words, so such a line shows as an empty one.
        result += QLatin1Char('\n');
    }
    return result;
}

int RecognizedPage::wordCount() const
{
    int count = 0;
    for (const auto &line : lines)
        count += int(line.words.size());
    return count;
}

}  // namespace ocr
