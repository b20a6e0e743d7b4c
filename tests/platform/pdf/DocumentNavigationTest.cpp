/*
 * Builds small PDFs in memory and checks what readNavigation finds in them: the page labels and
 * the outline entries with their target pages and depths. A hand-made outline is used to check
 * which title outlineTitleForPage picks for a page. The last test takes the longer way through
 * Document: pages are copied into an empty document, copyNavigation follows, and the written bytes
 * are read again, so that writing and reading are tested together.
 */
#include "NavigationFixtures.h"
#include "TextFixtures.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentNavigation.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

// The printed text counts from 1 while page indexes count from 0: index 2 carries "page 3".
QByteArray navigationPages(int count)
{
    std::vector<fixtures::TextPage> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("page %1").arg(i + 1)}}});
    return fixtures::makeTextPdf(pages);
}

TEST(DocumentNavigationTest, LabelsAndTheOutlineAreReadInReadingOrder)
{
    const auto read = readNavigation(fixtures::withLabelsAndOutline(navigationPages(5)));
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    EXPECT_EQ(read.value().pageLabels,
              (std::vector<QString>{QStringLiteral("i"), QStringLiteral("ii"), QStringLiteral("A-1"), QStringLiteral("A-2"),
                                    QStringLiteral("A-3")}));
    const auto &outline = read.value().outline;
    // This must stop the test on a mismatch, because the loop below indexes expected by the size
    // of outline and a longer outline would run past the array.
    ASSERT_EQ(outline.size(), 4u);
    // Each row holds the title, then the page index and the depth; an index of -1 marks an entry
    // with no page in this document.
    const std::pair<QString, std::pair<int, int>> expected[] = {
        {QStringLiteral("Preface"), {0, 0}},
        {QStringLiteral("Chapter 1"), {2, 0}},
        {QStringLiteral("Section 1.1"), {3, 1}},
        {QStringLiteral("Elsewhere"), {-1, 0}},  // into another file: no page here
    };
    for (size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(outline[i].title, expected[i].first) << i;
        EXPECT_EQ(outline[i].pageIndex, expected[i].second.first) << i;
        EXPECT_EQ(outline[i].depth, expected[i].second.second) << i;
    }
}

TEST(DocumentNavigationTest, APageLiesUnderTheLastEntryLeadingToItOrBefore)
{
    const std::vector<OutlineEntry> outline = {
        {QStringLiteral("Preface"), 1, 0}, {QStringLiteral("Chapter 1"), 2, 0}, {QStringLiteral("Section 1.1"), 2, 1},
        {QStringLiteral("Nowhere"), -1, 0}, {QStringLiteral("Chapter 2"), 6, 0}};
    // Page 5 has no entry of its own. The entry with index -1 stands between it and the answer in
    // the list, yet must not become the title.
    const std::pair<int, QString> cases[] = {
        {0, QString()},  // before the first entry
        {1, QStringLiteral("Preface")},
        {2, QStringLiteral("Section 1.1")},  // the later of two entries of one page
        {5, QStringLiteral("Section 1.1")},
        {6, QStringLiteral("Chapter 2")},
        {40, QStringLiteral("Chapter 2")},
    };
    for (const auto &[page, title] : cases)
        EXPECT_EQ(outlineTitleForPage(outline, page), title) << page;
    EXPECT_TRUE(outlineTitleForPage({}, 3).isEmpty());
}

TEST(DocumentNavigationTest, PlainDocumentsHaveNoLabelsAndDamagedOnesAreRefused)
{
    const auto read = readNavigation(navigationPages(2));
    ASSERT_TRUE(read.ok());
    // Without labels the list still has one empty string for each page, so it can be indexed by
    // page.
    EXPECT_EQ(read.value().pageLabels, (std::vector<QString>{QString(), QString()}));
    EXPECT_TRUE(read.value().outline.empty());
    const auto damaged = readNavigation(QByteArray("not a PDF at all"));
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error().code, Error::Code::Damaged);
}

TEST(DocumentNavigationTest, APartWrittenAloneKeepsTheLabelsAndEntriesOfItsPages)
{
    auto source = Document::fromBytes(fixtures::withLabelsAndOutline(navigationPages(5)));
    ASSERT_TRUE(source.ok());
    Document part = Document::createEmpty();
    for (int page = 2; page < 5; ++page)
        ASSERT_TRUE(part.insertPageCopy(source.value(), page, part.pageCount()).ok());
    // The arguments are the first source page and a count: 2 and 3 cover indexes 2, 3 and 4, the
    // pages just inserted.
    ASSERT_TRUE(part.copyNavigation(source.value(), 2, 3).ok());
    const auto bytes = part.toBytes();
    ASSERT_TRUE(bytes.ok());
    const auto read = readNavigation(bytes.value());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().pageLabels, (std::vector<QString>{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3")}));
    ASSERT_EQ(read.value().outline.size(), 2u) << "the preface and the entry into another file stay behind";
    EXPECT_EQ(read.value().outline[0].title, QStringLiteral("Chapter 1"));
    // Targets are renumbered for the part: source page 2 becomes 0, and page 3 becomes 1.
    EXPECT_EQ(read.value().outline[0].pageIndex, 0);
    EXPECT_EQ(read.value().outline[1].title, QStringLiteral("Section 1.1"));
    EXPECT_EQ(read.value().outline[1].pageIndex, 1);

    // A plain source gives a plain part; a range outside the source is refused.
    auto plain = Document::fromBytes(navigationPages(2));
    ASSERT_TRUE(plain.ok());
    Document copy = Document::createEmpty();
    ASSERT_TRUE(copy.insertPageCopy(plain.value(), 1, 0).ok());
    ASSERT_TRUE(copy.copyNavigation(plain.value(), 1, 1).ok());
    const auto plainRead = readNavigation(copy.toBytes().value());
    ASSERT_TRUE(plainRead.ok());
    EXPECT_EQ(plainRead.value().pageLabels, std::vector<QString>{QString()});
    EXPECT_TRUE(plainRead.value().outline.empty());
    // Two pages from index 1 would need index 2, but the source ends at index 1.
    EXPECT_EQ(copy.copyNavigation(plain.value(), 1, 2).error().code, Error::Code::PageOutOfRange);
}

}  // namespace
}  // namespace pdf
