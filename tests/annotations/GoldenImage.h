#pragma once

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace goldens {

// How far a drawing may stray from its reference picture.
struct Tolerance {
    // A pixel differs when one of its channels differs by more than this.
    int channel = 40;
    // The drawing matches while at most this share of its pixels differ.
    double differingFraction = 0.005;
};

// Saves `image` as annotation-NAME.png in the screenshot folder, to be looked at, and compares it with
// the reference golden/NAME.png beside this file: the sizes must agree and the differing pixels stay
// within `tolerance`. On a mismatch annotation-NAME-diff.png shows the differing pixels in red. With
// INKWARDEN_UPDATE_GOLDENS=1 in the environment the reference is (re)written from `image` instead.
::testing::AssertionResult matchesGolden(const QImage &image, const QString &name, Tolerance tolerance = {});

// Compares two drawings of the same thing the same way; on a mismatch annotation-NAME-diff.png shows
// where they differ.
::testing::AssertionResult matchesPicture(const QImage &image, const QImage &expected, const QString &name,
                                          Tolerance tolerance = {});

}  // namespace goldens
