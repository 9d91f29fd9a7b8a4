#pragma once

#include "printing/report/PreparedReport.h"

// How a print style's pages are moved and stretched on paper, so that they meet the boxes of
// a pre-printed form whatever the printer's own feed does: every position is first scaled
// (percent, from the paper's top-left corner) and then shifted (hundredths of a millimetre,
// right and down). The pipeline takes it from the style; it is applied only when printing on
// paper, never to the preview, an export or the designer, and no report file keeps it.
struct PaperCalibration {
    int offsetX = 0;
    int offsetY = 0;
    double scaleX = 100;
    double scaleY = 100;

    // The bounds the style editor offers and loading keeps to.
    static constexpr double MaxOffsetMm = 50;
    static constexpr double MinScale = 50;
    static constexpr double MaxScale = 150;

    bool isIdentity() const { return offsetX == 0 && offsetY == 0 && scaleX == 100 && scaleY == 100; }
    bool operator==(const PaperCalibration &) const = default;

    // A calibration from stored values (millimetres, percent), each brought into its bounds; a
    // scale that is not a positive number (a row that never stored one) counts as 100 %.
    static PaperCalibration fromStored(double offsetXMm, double offsetYMm, double scaleXPercent,
                                       double scaleYPercent);
};

// The pages as the calibration puts them on paper: every item's box, clip, baseline and every
// band's box moved by the same rule, sizes scaled and never shifted. Texts keep their font
// size: the scale corrects where things land, not how large the letters are.
PreparedReport CalibratedForPaper(const PreparedReport &report, const PaperCalibration &calibration);
