#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace text {

// A family that stored text and text styles name but that Linux systems do not have, and the
// metric-close families Debian ships that draw it in its place, first found first.
struct FontSubstitute {
    QString family;
    QStringList substitutes;
};

// "SFProDisplay" (the default of text styles, also named by its regular face "SFProDisplay-Regular" and
// as "SF Pro Display") is drawn with Inter Display, and the text cut "SFProText" with Inter, both from
// fonts-inter. "Helvetica" needs no entry: fontconfig itself draws it with Nimbus Sans
// (fonts-urw-base35).
const QList<FontSubstitute> &fontSubstitutes();

// Enters every substitute in QFont's substitution table, once per process; later calls do nothing. It
// runs by itself when the application object is made and before the first stored font becomes a QFont
// (Font::toQFont), so callers need not call it. Any thread.
void installFontSubstitutes();

}  // namespace text
