/*
 * Paints all mapped symbols with their names into paged images, one set on a light and one on a
 * dark background, and saves them. The test asserts only that there are names and that each page
 * was written; judging the pictures is left to the reader of the sheets.
 */
#include "platform/ui/SymbolIcons.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include "support/Screenshot.h"

using ui::SymbolConfiguration;
using ui::SymbolIcons;

namespace {

constexpr int kColumns = 16;
constexpr int kRows = 18;
constexpr int kCellWidth = 120;
constexpr int kCellHeight = 72;
constexpr int kIconSize = 36;

struct Appearance {
    const char *name;
    QColor background;
    QColor ink;
    QColor label;
};

// One page of the sheet: each name's picture above the name itself.
QImage contactSheetPage(const QStringList &names, const Appearance &appearance)
{
    // Rounds up so that a part-filled row still gets its height: 17 names need (17 + 15) / 16 = 2
    // rows. The list must not be empty, as zero rows would give a null image.
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    QImage page(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so the whole page is filled before anything is
    // drawn on it.
    page.fill(appearance.background);
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRect cell(int(i % kColumns) * kCellWidth, int(i / kColumns) * kCellHeight, kCellWidth,
                         kCellHeight);
        const QImage icon =
            SymbolIcons::image(names[i], SymbolConfiguration{double(kIconSize)}, appearance.ink);
        painter.drawImage(cell.center().x() - kIconSize / 2, cell.top() + 8, icon);
        painter.setPen(appearance.label);
        // The label starts at 8 + 36 + 4 = 48 and is 16 high, ending at 64 within the cell's 72.
        // Long names are shortened in the middle, which keeps both ends readable.
        const QRect label(cell.left() + 2, cell.top() + 8 + kIconSize + 4, kCellWidth - 4, 16);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(names[i], Qt::ElideMiddle, label.width()));
    }
    return page;
}

// Writes the whole symbol table as pages of pictures, in light and dark, for people to look over.
TEST(SymbolContactSheet, writesEveryMappedNameInLightAndDark)
{
    const QStringList names = SymbolIcons::mappedNames();
    ASSERT_FALSE(names.isEmpty());
    const Appearance appearances[] = {
        {"light", QColor(255, 255, 255), QColor(0, 0, 0), QColor(110, 110, 115)},
        {"dark", QColor(28, 28, 30), QColor(255, 255, 255), QColor(152, 152, 157)},
    };
    // 16 by 18 gives 288 names a page. The last page takes what is left and is only as tall as its
    // rows.
    const int perPage = kColumns * kRows;
    for (const Appearance &appearance : appearances) {
        for (qsizetype first = 0, page = 1; first < names.size(); first += perPage, ++page) {
            const QImage sheet = contactSheetPage(names.mid(first, perPage), appearance);
            const QString file = testsupport::saveImage(
                sheet, QStringLiteral("symbols-%1-%2").arg(QLatin1String(appearance.name)).arg(page));
            EXPECT_FALSE(file.isEmpty()) << appearance.name << " page " << page;
        }
    }
}

}  // namespace
