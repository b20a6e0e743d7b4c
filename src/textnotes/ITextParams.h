#pragma once

#include "platform/pdf/DefaultPageSize.h"

#include <QFont>

namespace textnotes {

// How the text page's width is chosen.
enum class VIEWMODE : qint16 {
    FixedWidth = 0,   // a stored width of the note, or the widths of a PDF's pages
    FollowsView = 1,  // the width of the text list's view
};

// Geometry and zoom limits of the block editor of one note. Lengths are points of the unscaled text page.
struct ITextParams {
    ITextParams();

    double cvWidth = pdf::kDefaultPageWidth;
    double cvPageHeight = pdf::kDefaultPageHeight;
    double cvHeight = 50;
    double emptyHeight = 0;
    QFont mainFont;
    double cvLeftInset = 20;
    double cvRightInset = 20;
    double cvTopInset = 30;
    double cvBottomInset = 30;
    double cvParagraphGap = 0;
    double cvToggleLeftInset = 20;
    double cvIndent = 20;
    double cvParagraphHeightGap = 5;
    double cvMinScale = 0.5;
    double cvFitScale = 1;
    double cvMaxScale = 8;
    VIEWMODE viewMode = VIEWMODE::FollowsView;
};

// "Helvetica" at the size in points; fontconfig gives its metric twin (Nimbus Sans) where Helvetica itself
// is not installed.
QFont bodyFont(double pointSize = 12);

}  // namespace textnotes
