/*
 * Converts between shown values and 16-bit register words through a scale, and maps a status
 * word's low byte to field colours.
 */
#include "console/windows/common/registervalues.h"

#include <algorithm>
#include <cmath>

double usableScale(double scale) {
    return (scale == 0.0 || !std::isfinite(scale)) ? 1.0 : scale;
}

int16_t registerWordFromShown(double shown, double scale) {
    const double raw = std::round(shown / usableScale(scale));
    if (std::isnan(raw))
        return 0;
    // For example, 2.5 at scale 0.1 gives 25, while 5000 at scale 0.1 rounds to 50000 and is
    // clamped to 32767.
    return static_cast<int16_t>(std::clamp(raw, double(REGISTER_MIN), double(REGISTER_MAX)));
}

double clampShownToRegister(double shown, double scale) {
    const double s = usableScale(scale);
    const double a = REGISTER_MIN * s;
    const double b = REGISTER_MAX * s;
    // A negative scale swaps the ends: at scale -0.5 the limits are 16384 and -16383.5, so min and
    // max restore their order.
    return std::clamp(shown, std::min(a, b), std::max(a, b));
}

std::array<Qt::GlobalColor, STATUS_FIELDS> statusFieldColours(int statusWord) {
    const int b = statusWord & 0xFF;
    std::array<Qt::GlobalColor, STATUS_FIELDS> colours;
    colours.fill(Qt::gray);
    // The high nibble greys fields out. Low byte 0x01 gives REF green, INPUT red, and FREEZE and
    // BARS grey.
    if (!(b & 0x10))
        colours[StatusRef] = (b & 0x01) ? Qt::green : Qt::red;
    if (!(b & 0x20))
        colours[StatusInput] = (b & 0x02) ? Qt::green : Qt::red;
    if ((b & 0x04) && !(b & 0x40))
        colours[StatusFreeze] = Qt::red;
    if ((b & 0x08) && !(b & 0x80))
        colours[StatusBars] = Qt::red;
    return colours;
}
