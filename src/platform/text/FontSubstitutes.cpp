/*
 * Feeds a fixed table of family names into QFont's process-wide substitution table, so that a font
 * asking for a listed family can be matched to a substitute. The startup hook and Font::toQFont
 * both reach the same guarded call, and whichever comes first does the work.
 */
#include "platform/text/FontSubstitutes.h"

#include <QCoreApplication>
#include <QFont>

#include <mutex>

namespace text {

const QList<FontSubstitute> &fontSubstitutes()
{
    static const QList<FontSubstitute> table{
        {QStringLiteral("SFProDisplay"), {QStringLiteral("Inter Display"), QStringLiteral("Inter")}},
        {QStringLiteral("SFProDisplay-Regular"), {QStringLiteral("Inter Display"), QStringLiteral("Inter")}},
        {QStringLiteral("SF Pro Display"), {QStringLiteral("Inter Display"), QStringLiteral("Inter")}},
        {QStringLiteral("SFProText"), {QStringLiteral("Inter")}},
        {QStringLiteral("SF Pro Text"), {QStringLiteral("Inter")}},
    };
    return table;
}

void installFontSubstitutes()
{
    // insertSubstitutions appends to a family's list, so one pass is enough; a thread arriving
    // during it waits until the table is filled.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const FontSubstitute &entry : fontSubstitutes())
            QFont::insertSubstitutions(entry.family, entry.substitutes);
    });
}

}  // namespace text

namespace {

// Fonts named by family alone (a QFont made from a style's name) are matched from the application's
// start.
void installFontSubstitutesAtStartup()
{
    text::installFontSubstitutes();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installFontSubstitutesAtStartup)
