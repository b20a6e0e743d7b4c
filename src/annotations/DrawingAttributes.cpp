/*
 * Two lists of attribute names for limiting what a fetch loads. Each list is built on the first
 * call of its function and handed out by reference from then on, so a caller may keep the
 * reference while the program runs and no later call allocates. The names in the ink list all
 * occur in the general list too.
 */
#include "annotations/DrawingAttributes.h"

namespace annotations {

const QStringList &drawingAttributes()
{
    static const QStringList attributes = {
        // what a record is, where it lies and in which order it is drawn
        QStringLiteral("recordName"), QStringLiteral("type"), QStringLiteral("order"), QStringLiteral("boundx1"),
        QStringLiteral("boundy1"), QStringLiteral("boundw"), QStringLiteral("boundh"),
        QStringLiteral("rotateAngle"), QStringLiteral("scalex"), QStringLiteral("scaley"),
        QStringLiteral("isFrontOrBack"),
        // ink
        QStringLiteral("drawpaths"), QStringLiteral("drawbrushname"), QStringLiteral("color"),
        QStringLiteral("opacity"), QStringLiteral("linewidth"),
        // shapes, text boxes and stamps
        QStringLiteral("overlaycolor"), QStringLiteral("linetype"), QStringLiteral("contents"),
        QStringLiteral("fontName"), QStringLiteral("fontSize"), QStringLiteral("alignment"),
        QStringLiteral("caption"), QStringLiteral("boxStyle"), QStringLiteral("capitalized"),
        QStringLiteral("imagetoken"),
    };
    return attributes;
}

const QStringList &inkDrawingAttributes()
{
    // Leaves out recordName and linewidth as well as the names for shapes, text boxes and stamps.
    // A name added here belongs in the general list too.
    static const QStringList attributes = {
        QStringLiteral("type"), QStringLiteral("order"), QStringLiteral("boundx1"),
        QStringLiteral("boundy1"), QStringLiteral("boundw"), QStringLiteral("boundh"),
        QStringLiteral("rotateAngle"), QStringLiteral("scalex"), QStringLiteral("scaley"),
        QStringLiteral("isFrontOrBack"), QStringLiteral("drawpaths"), QStringLiteral("drawbrushname"),
        QStringLiteral("color"), QStringLiteral("opacity"),
    };
    return attributes;
}

}  // namespace annotations
