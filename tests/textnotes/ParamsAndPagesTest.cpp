#include "textnotes/ITextParams.h"
#include "textnotes/PageMeasure.h"

#include <gtest/gtest.h>

TEST(ParamsAndPagesTest, NewParametersDescribeALetterPageWithTheBodyFont)
{
    const textnotes::ITextParams p;
    EXPECT_EQ(QSizeF(p.cvWidth, p.cvPageHeight), QSizeF(612, 792));
    EXPECT_EQ(QList<double>({p.cvLeftInset, p.cvRightInset, p.cvTopInset, p.cvBottomInset}), QList<double>({20, 20, 30, 30}));
    EXPECT_EQ(p.cvParagraphGap, 0);
    EXPECT_EQ(p.cvParagraphHeightGap, 5);
    EXPECT_EQ(p.cvIndent, 20);
    EXPECT_EQ(p.cvToggleLeftInset, 20);
    EXPECT_EQ(QList<double>({p.cvMinScale, p.cvFitScale, p.cvMaxScale}), QList<double>({0.5, 1, 8}));
    EXPECT_EQ(p.viewMode, textnotes::VIEWMODE::FollowsView);
    EXPECT_EQ(p.mainFont.pointSizeF(), 12);
}

TEST(ParamsAndPagesTest, PdfPagesStackAndTurnedPagesSwapTheirSides)
{
    struct Row {
        const char *name;
        QList<textnotes::MeasuredPage> pages;
        QSizeF expected;
    } rows[] = {
        {"a letter page and an A4 landscape page turned by 90", {{{612, 792}, 0}, {{842, 595}, 90}}, {612, 792 + 842}},
        {"turned by -90 is turned too", {{{842, 595}, -90}}, {595, 842}},
        {"the widest page sets the width", {{{300, 400}, 0}, {{500, 100}, 180}}, {500, 500}},
        {"no pages fall back to the default page", {}, {612, 792}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(textnotes::measurePDFPages(row.pages), row.expected) << row.name;
}
