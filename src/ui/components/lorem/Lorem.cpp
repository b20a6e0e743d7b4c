/*
 * Builds placeholder text bottom up: words come from the fixed lists, sentences from words,
 * paragraphs from sentences. The repeating levels go through joined, and the list draws go through
 * pick and between to the one generator m_random. The text for a given seed therefore depends on
 * the order of draws, so reordering calls changes it.
 */
#include "ui/components/lorem/Lorem.h"

#include "ui/components/lorem/LoremLists.h"

#include <QDebug>
#include <QStringList>

#include <random>

namespace components {

namespace {

constexpr int kShortBlurbLimit = 140;
constexpr int kLongBlurbLimit = 280;
constexpr int kBlurbSentenceCounts[] = {4, 3, 2, 1};

}  // namespace

int LoremGenerator::between(int lowest, int highest)
{
    // The standard distribution rejects the draws that would favour some results; the generator's own
    // bounded() scales and is slightly biased.
    return std::uniform_int_distribution<int>(lowest, highest)(m_random);
}

const QString &LoremGenerator::pick(const QStringList &list)
{
    // Both bounds are inclusive, hence size - 1; the list must not be empty.
    return list.at(between(0, int(list.size()) - 1));
}

QString LoremGenerator::joined(int count, QString (LoremGenerator::*item)(), const QString &separator)
{
    if (count < 0) {
        qWarning("Lorem: a count must not be negative (got %d)", count);
        return {};
    }
    QStringList parts;
    parts.reserve(count);
    for (int i = 0; i < count; ++i)
        parts.append((this->*item)());
    return parts.join(separator);
}

QString LoremGenerator::word()
{
    return pick(lorem::words());
}

QString LoremGenerator::words(int count)
{
    return joined(count, &LoremGenerator::word, QStringLiteral(" "));
}

QString LoremGenerator::sentence()
{
    // Gives 4 to 16 words, so the text is never empty when its first letter is changed below.
    const int wordCount = between(3, 15) + 1;
    QString text = words(wordCount) + QLatin1Char('.');
    text[0] = text[0].toUpper();
    return text;
}

QString LoremGenerator::sentences(int count)
{
    return joined(count, &LoremGenerator::sentence, QStringLiteral(" "));
}

QString LoremGenerator::paragraph()
{
    return sentences(between(3, 9));
}

QString LoremGenerator::paragraphs(int count)
{
    return joined(count, &LoremGenerator::paragraph, QStringLiteral("\n"));
}

QString LoremGenerator::title()
{
    QStringList parts = words(between(2, 7)).split(QLatin1Char(' '));
    for (QString &part : parts)
        part = part.left(1).toUpper() + part.mid(1).toLower();
    return parts.join(QLatin1Char(' '));
}

QString LoremGenerator::firstName()
{
    return pick(lorem::firstNames());
}

QString LoremGenerator::lastName()
{
    return pick(lorem::lastNames());
}

QString LoremGenerator::name()
{
    // Drawn in its own statement, because the operands of + have no fixed evaluation order and a
    // seed could then give different names.
    const QString first = firstName();
    return first + QLatin1Char(' ') + lastName();
}

QString LoremGenerator::email()
{
    const QString delimiter = pick(lorem::emailDelimiters());
    const QString first = firstName();
    const QString last = lastName();
    const QString domain = pick(lorem::emailDomains());
    return (first + delimiter + last + QLatin1Char('@') + domain).toLower();
}

QString LoremGenerator::url()
{
    const QString scheme = pick(lorem::webSchemes());
    return scheme + QStringLiteral("://") + pick(lorem::webDomains());
}

QString LoremGenerator::blurb(int limit)
{
    // Each round draws new sentences instead of trimming the last ones. One sentence has at most
    // 240 characters (16 words of 14 letters, 15 spaces, a full stop), so the 280 limit is always
    // met, while the 140 limit may not be.
    for (const int count : kBlurbSentenceCounts) {
        const QString text = sentences(count);
        if (text.size() < limit)
            return text;
    }
    return {};
}

QString LoremGenerator::shortBlurb()
{
    return blurb(kShortBlurbLimit);
}

QString LoremGenerator::longBlurb()
{
    return blurb(kLongBlurbLimit);
}

LoremGenerator &Lorem::generator()
{
    // Seeded once per thread, on that thread's first call, so no lock is needed.
    thread_local LoremGenerator perThread(QRandomGenerator::system()->generate());
    return perThread;
}

}  // namespace components
