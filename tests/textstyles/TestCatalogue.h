#pragma once

#include "textstyles/FontCatalogue.h"

// A small catalogue whose faces are known: "Helvetica" with four faces, "Plain Sans" with a regular and
// a light face but no bold, and "Z Serif" with regular and bold.
inline const textstyles::FontCatalogue &testCatalogue()
{
    using textstyles::FontFace;
    static const textstyles::FontCatalogue catalogue(
        {QStringLiteral("Helvetica"), QStringLiteral("Plain Sans"), QStringLiteral("Z Serif")},
        {{QStringLiteral("Helvetica"),
          {{QStringLiteral("Helvetica"), QStringLiteral("Helvetica"), QStringLiteral("Regular"), 400, false},
           {QStringLiteral("Helvetica-Oblique"), QStringLiteral("Helvetica"), QStringLiteral("Oblique"), 400, true},
           {QStringLiteral("Helvetica-Bold"), QStringLiteral("Helvetica"), QStringLiteral("Bold"), 700, false},
           {QStringLiteral("Helvetica-BoldOblique"), QStringLiteral("Helvetica"), QStringLiteral("Bold Oblique"), 700,
            true}}},
         {QStringLiteral("Plain Sans"),
          {{QStringLiteral("PlainSans-Light"), QStringLiteral("Plain Sans"), QStringLiteral("Light"), 300, false},
           {QStringLiteral("PlainSans"), QStringLiteral("Plain Sans"), QStringLiteral("Regular"), 400, false}}},
         {QStringLiteral("Z Serif"),
          {{QStringLiteral("ZSerif"), QStringLiteral("Z Serif"), QStringLiteral("Regular"), 400, false},
           {QStringLiteral("ZSerif-Bold"), QStringLiteral("Z Serif"), QStringLiteral("Bold"), 700, false}}}});
    return catalogue;
}
