#include "library/BreadcrumbBar.h"

#include "support/WaitHelpers.h"

#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

namespace library {
namespace {

QStringList shownTitles(const BreadcrumbBar &bar)
{
    QStringList titles;
    for (const QToolButton *button : bar.findChildren<QToolButton *>())
        if (button->isVisible())
            titles << button->text();
    return titles;
}

// A rebuilt path (a folder opened, the light or dark look chosen) replaces its buttons at once: the old
// ones, drawn in the old colours under the new, would smear the path until they are deleted (a bare
// processEvents shows the new buttons but deletes nothing).
TEST(BreadcrumbBarTest, ARebuiltPathShowsEachEntryOnce)
{
    BreadcrumbBar bar;
    bar.resize(400, 40);
    PathItem root;
    root.title = QStringLiteral("PDF Files");
    root.isRoot = true;
    bar.setPathItems({root}, QString());
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitles(bar), QStringList{QStringLiteral("PDF Files")});
    QPalette dark = bar.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    bar.setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitles(bar), QStringList{QStringLiteral("PDF Files")}) << "after a change of colours";
    PathItem folder;
    folder.title = QStringLiteral("Drafts");
    folder.parentName = QStringLiteral("drafts");
    bar.setPathItems({root, folder}, QStringLiteral("drafts"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitles(bar), (QStringList{QStringLiteral("PDF Files"), QStringLiteral("Drafts")})) << "a folder opened";
    test::spinOnce();
}

}  // namespace
}  // namespace library
