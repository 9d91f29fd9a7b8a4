/*
 * Moves prepared pages by a paper calibration. fromStored clamps stored values into bounds and
 * turns millimetres into hundredths. CalibratedForPaper copies the report and passes every band
 * rectangle, and every item's rectangle, clip and baseline, through one Axis per direction.
 */
#include "printing/report/PaperCalibration.h"

#include <QtGlobal>
#include <cmath>

namespace {

// NaN or infinity takes the fallback instead of being clamped.
double bounded(double value, double low, double high, double fallback) {
    if (!std::isfinite(value))
        return fallback;
    return qBound(low, value, high);
}

// One axis: a position scaled from the paper's edge, then shifted.
struct Axis {
    double scale;
    int offset;

    // Rounds to the nearest hundredth of a millimetre, so 1000 at 101 % becomes 1010.
    int scaled(int position) const { return int(std::lround(position * scale / 100.0)); }
    int at(int position) const { return scaled(position) + offset; }
    // The length between two positions, computed on the scaled ends so that boxes that meet
    // before calibration still meet after it.
    int length(int from, int length) const { return scaled(from + length) - scaled(from); }
};

// Offsets move positions only. At 101 %, a box at 1000 that is 1000 wide becomes 1010 wide, and a
// box starting at 2000 moves to 2020, so the two still touch.
ReportRect mapped(const ReportRect &rect, const Axis &x, const Axis &y) {
    return ReportRect{x.at(rect.left), y.at(rect.top), x.length(rect.left, rect.width),
                      y.length(rect.top, rect.height)};
}

} // namespace

PaperCalibration PaperCalibration::fromStored(double offsetXMm, double offsetYMm, double scaleXPercent,
                                              double scaleYPercent) {
    const auto offset = [](double mm) {
        return int(std::lround(bounded(mm, -MaxOffsetMm, MaxOffsetMm, 0) * 100));
    };
    const auto scale = [](double percent) {
        // A NaN also fails percent > 0 and counts as 100.
        return percent > 0 ? bounded(percent, MinScale, MaxScale, 100) : 100.0;
    };
    return PaperCalibration{offset(offsetXMm), offset(offsetYMm), scale(scaleXPercent), scale(scaleYPercent)};
}

PreparedReport CalibratedForPaper(const PreparedReport &report, const PaperCalibration &calibration) {
    // An identity calibration returns the report as it is, without the per-item work.
    if (calibration.isIdentity())
        return report;
    const Axis x{calibration.scaleX, calibration.offsetX};
    const Axis y{calibration.scaleY, calibration.offsetY};
    PreparedReport result = report;
    for (PreparedPage &page : result.pages) {
        for (PreparedBand &band : page.bands)
            band.rect = mapped(band.rect, x, y);
        for (PreparedItem &item : page.items) {
            item.rect = mapped(item.rect, x, y);
            item.clip = mapped(item.clip, x, y);
            item.baseline = y.at(item.baseline);
        }
    }
    return result;
}
