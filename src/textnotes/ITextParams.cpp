/*
 * Builds the Helvetica body font and gives default-constructed parameters a 12 point one.
 */
#include "textnotes/ITextParams.h"

namespace textnotes {

QFont bodyFont(double pointSize)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(pointSize);
    return font;
}

ITextParams::ITextParams() : mainFont(bodyFont(12)) {}

}  // namespace textnotes
