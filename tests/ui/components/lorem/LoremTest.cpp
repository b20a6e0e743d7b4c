/*
 * Tests a generator of filler text, from single words up to blurbs, names and addresses. The
 * output is random, so the tests check shapes, limits and membership in the word lists instead of
 * fixed strings. Fixed seeds make each run repeat the same draws, and many draws per test let rare
 * lengths turn up. The larger texts are taken apart at their separators, and one shared helper
 * checks sentences wherever they occur.
 */
#include "ui/components/lorem/Lorem.h"
#include "ui/components/lorem/LoremLists.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace components;

namespace {

// Enough draws for the tests that expect every possible length to turn up at least once.
constexpr int kDraws = 300;

QStringList wordsOf(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Checks one sentence's shape; returns its word count.
int checkSentence(const QString &sentence)
{
    EXPECT_TRUE(sentence.endsWith(QLatin1Char('.'))) << sentence.toStdString();
    EXPECT_FALSE(sentence.endsWith(QStringLiteral(" ."))) << sentence.toStdString();
    EXPECT_FALSE(sentence.contains(QStringLiteral("  "))) << sentence.toStdString();
    EXPECT_TRUE(sentence.at(0).isUpper()) << sentence.toStdString();
    // The full stop is cut off first, or the last word would not be found in the list.
    const QStringList words = wordsOf(sentence.chopped(1));
    const QSet<QString> known(lorem::words().cbegin(), lorem::words().cend());
    for (int i = 0; i < words.size(); ++i) {
        // Only the first letter of the first word is lowered; all the other letters must match the
        // list as they are.
        const QString word = i == 0 ? words[i].left(1).toLower() + words[i].mid(1) : words[i];
        EXPECT_TRUE(known.contains(word)) << word.toStdString();
    }
    return int(words.size());
}

}  // namespace

TEST(Lorem, sameSeedGivesSameTextAndOtherSeedsDiffer)
{
    LoremGenerator a(42), b(42), c(43);
    // Both generators must make the same calls in the same order, since each call uses up random
    // numbers.
    const QString first = a.paragraphs(3);
    EXPECT_EQ(first, b.paragraphs(3));
    EXPECT_NE(first, c.paragraphs(3));
}

TEST(Lorem, zeroAndNegativeCountsGiveEmptyText)
{
    LoremGenerator lorem(1);
    for (const int count : {0, -1, -100}) {
        EXPECT_EQ(lorem.words(count), QString()) << count;
        EXPECT_EQ(lorem.sentences(count), QString()) << count;
        EXPECT_EQ(lorem.paragraphs(count), QString()) << count;
    }
}

TEST(Lorem, wordsAreListEntriesJoinedBySingleSpaces)
{
    LoremGenerator lorem(7);
    for (const int count : {1, 2, 17}) {
        const QString text = lorem.words(count);
        EXPECT_FALSE(text.startsWith(QLatin1Char(' ')));
        EXPECT_FALSE(text.endsWith(QLatin1Char(' ')));
        // Empty parts are kept here, so a doubled space would give an extra entry and fail the
        // count.
        const QStringList words = text.split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), count) << text.toStdString();
        for (const QString &word : words)
            EXPECT_TRUE(lorem::words().contains(word)) << word.toStdString();
    }
}

TEST(Lorem, sentencesHaveFourToSixteenWordsAndReachBothEnds)
{
    LoremGenerator lorem(2024);
    QSet<int> counts;
    for (int i = 0; i < kDraws * 3; ++i)
        counts.insert(checkSentence(lorem.sentence()));
    // The smallest and largest counts fix the range, and 13 different counts mean that each length
    // from 4 to 16 occurred.
    EXPECT_EQ(*std::min_element(counts.cbegin(), counts.cend()), 4);
    EXPECT_EQ(*std::max_element(counts.cbegin(), counts.cend()), 16);
    EXPECT_EQ(counts.size(), 13);
}

TEST(Lorem, sentencesAndParagraphsJoinTheirParts)
{
    LoremGenerator lorem(5);
    const QString three = lorem.sentences(3);
    // Three sentences have two joints, and the last full stop has no space after it.
    EXPECT_EQ(three.count(QStringLiteral(". ")), 2) << three.toStdString();
    EXPECT_TRUE(three.endsWith(QLatin1Char('.')));

    for (int i = 0; i < kDraws; ++i) {
        const QString paragraph = lorem.paragraph();
        EXPECT_FALSE(paragraph.contains(QLatin1Char('\n')));
        // A full stop occurs only at the end of a sentence, so counting them counts the sentences.
        const qsizetype sentences = paragraph.count(QLatin1Char('.'));
        EXPECT_GE(sentences, 3);
        EXPECT_LE(sentences, 9);
    }

    const QString two = lorem.paragraphs(2);
    EXPECT_EQ(two.count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(two.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(lorem.paragraphs(1).count(QLatin1Char('\n')), 0);
}

TEST(Lorem, titlesHaveTwoToSevenCapitalisedWords)
{
    LoremGenerator lorem(9);
    QSet<int> counts;
    for (int i = 0; i < kDraws; ++i) {
        const QString title = lorem.title();
        const QStringList words = title.split(QLatin1Char(' '));
        counts.insert(int(words.size()));
        for (const QString &word : words) {
            EXPECT_TRUE(word.at(0).isUpper()) << title.toStdString();
            EXPECT_EQ(word.mid(1), word.mid(1).toLower()) << title.toStdString();
        }
    }
    // Comparing whole sets checks two things: no title is shorter or longer, and each length from
    // 2 to 7 occurs.
    EXPECT_EQ(counts, QSet<int>({2, 3, 4, 5, 6, 7}));
}

TEST(Lorem, namesEmailsAndUrlsFollowTheirShapes)
{
    LoremGenerator lorem(11);
    // The separator is optional and at most one character, so names may also run together.
    const QRegularExpression emailShape(QStringLiteral("^[a-z]+[._-]?[a-z]+@[a-z0-9.]+$"));
    // The address must end in a letter, which rules out a closing slash or a path.
    const QRegularExpression urlShape(QStringLiteral("^https?://[a-z0-9.]+[a-z]$"));
    bool sawRunTogether = false;
    for (int i = 0; i < kDraws; ++i) {
        const QStringList name = lorem.name().split(QLatin1Char(' '));
        ASSERT_EQ(name.size(), 2);
        EXPECT_TRUE(lorem::firstNames().contains(name[0]));
        EXPECT_TRUE(lorem::lastNames().contains(name[1]));

        const QString email = lorem.email();
        EXPECT_EQ(email, email.toLower());
        EXPECT_EQ(email.count(QLatin1Char('@')), 1);
        EXPECT_TRUE(emailShape.match(email).hasMatch()) << email.toStdString();
        const QString local = email.section(QLatin1Char('@'), 0, 0);
        // Gathers over all draws, because a single address may well have a separator.
        sawRunTogether |= !local.contains(QRegularExpression(QStringLiteral("[._-]")));
        EXPECT_TRUE(lorem::emailDomains().contains(email.section(QLatin1Char('@'), 1)));

        const QString url = lorem.url();
        EXPECT_TRUE(urlShape.match(url).hasMatch()) << url.toStdString();
        EXPECT_TRUE(lorem::webDomains().contains(url.section(QStringLiteral("://"), 1)));
    }
    EXPECT_TRUE(sawRunTogether) << "the empty delimiter runs first and last name together";
}

TEST(Lorem, blurbsStayUnderTheirLimits)
{
    LoremGenerator lorem(13);
    for (int i = 0; i < kDraws; ++i) {
        const QString shortText = lorem.shortBlurb();
        const QString longText = lorem.longBlurb();
        EXPECT_LT(shortText.size(), 140);
        EXPECT_LT(longText.size(), 280);
        // Every sentence in a blurb keeps the sentence shape.
        for (const QString &text : {shortText, longText}) {
            // An empty blurb is a valid result, for when no try fits the limit.
            if (text.isEmpty())
                continue;
            for (const QString &sentence : text.split(QStringLiteral(". "))) {
                // Splitting removes the full stop from every sentence but the last, so it is put
                // back before the shape is checked.
                const QString whole = sentence.endsWith(QLatin1Char('.')) ? sentence : sentence + '.';
                checkSentence(whole);
            }
        }
    }
}

TEST(Lorem, blurbIsEmptyWhenEvenOneSentenceIsTooLong)
{
    // Search seeds for a case where every try is too long: with only the short limit this happens when
    // the single sentence alone reaches 140 characters.
    int emptyBlurbs = 0;
    for (quint32 seed = 0; seed < 4000 && emptyBlurbs == 0; ++seed) {
        LoremGenerator probe(seed);
        // The blurb tries four sentences, then three, two and one, all from one random sequence.
        // The probe must draw in the same order, or its lengths would say nothing about the blurb
        // of that seed.
        const QString four = probe.sentences(4);
        const QString three = probe.sentences(3);
        const QString two = probe.sentences(2);
        const QString one = probe.sentences(1);
        // A try is too long from 140 characters on. One shorter text is enough for a blurb, so
        // such a seed is passed over.
        if (four.size() < 140 || three.size() < 140 || two.size() < 140 || one.size() < 140)
            continue;
        // A fresh generator is needed, since the probe has already used up the draws of this seed.
        EXPECT_EQ(LoremGenerator(seed).shortBlurb(), QString()) << seed;
        ++emptyBlurbs;
    }
    // Without this check the test would also pass if the search never found a fitting seed.
    EXPECT_EQ(emptyBlurbs, 1) << "no seed produced an all-too-long draw";
}

TEST(Lorem, classLevelOperationsWork)
{
    // These calls take no seed, so only the shape of their results can be checked.
    EXPECT_EQ(Lorem::words(3).split(QLatin1Char(' ')).size(), 3);
    EXPECT_TRUE(Lorem::sentence().endsWith(QLatin1Char('.')));
    EXPECT_EQ(Lorem::paragraphs(0), QString());
}
