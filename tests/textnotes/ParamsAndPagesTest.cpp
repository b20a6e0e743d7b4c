/*
 * Checks the values a default-constructed ITextParams starts with, from page size, insets and gaps
 * to scales, view mode and font size.
 */
#include "textnotes/ITextParams.h"

#include <gtest/gtest.h>

TEST(ParamsAndPagesTest, NewParametersDescribeALetterPageWithTheBodyFont)
{
    // Const and untouched, so the values compared below are the defaults themselves.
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
