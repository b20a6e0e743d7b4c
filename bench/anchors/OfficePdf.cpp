/*
 * Lays plain text out as an A4 PDF, one page for each part of the text between form feed lines.
 * Text is placed by baseline in points, with no wrapping and no break onto a further page, so the
 * input must already be cut to fit.
 */
#include "OfficePdf.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

namespace anchors {
namespace {

// The body's place on the page as the generated PDF has it (points from the page's top): lines 12 points
// apart below a heading.
constexpr double kLeft = 56;
constexpr double kFirstBaseline = 64;
// Line n (from 0) has its baseline at 64 + 12n: the third is at 88. A4 is about 842 points high,
// so the 65th, at 832, is the last on the page.
constexpr double kLineStep = 12;

}  // namespace

bool writeOfficePdf(const QString &textPath, const QString &pdfPath, QString &error)
{
    QFile text(textPath);
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1: %2").arg(textPath, text.errorString());
        return false;
    }
    // Empty parts are dropped, so two form feed lines in a row make no blank page.
    const QStringList pages = QString::fromUtf8(text.readAll()).split(QStringLiteral("\f\n"), Qt::SkipEmptyParts);
    QPdfWriter writer(pdfPath);
    writer.setCreator(QStringLiteral("anchors office document"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // One unit a point, as the other documents of the bench are laid out.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("cannot write %1").arg(pdfPath);
        return false;
    }
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(9);
    QFont heading(QStringLiteral("DejaVu Serif"));
    heading.setPointSizeF(14);
    heading.setBold(true);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // The writer begins with a page open, so a new one is asked for from the second on.
        if (page > 0 && !writer.newPage()) {
            error = QStringLiteral("cannot add page %1 to %2").arg(page + 1).arg(pdfPath);
            return false;
        }
        painter.setFont(heading);
        painter.drawText(QPointF(kLeft, kFirstBaseline - 24), QStringLiteral("Section %1").arg(page + 1));
        painter.setFont(body);
        // Blank lines are dropped and leave no gap.
        const QStringList lines = pages[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype line = 0; line < lines.size(); ++line)
            painter.drawText(QPointF(kLeft, kFirstBaseline + line * kLineStep), lines[line]);
    }
    if (!painter.end()) {
        error = QStringLiteral("cannot finish %1").arg(pdfPath);
        return false;
    }
    return true;
}

}  // namespace anchors
