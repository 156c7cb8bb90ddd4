#include "game_screen/FillMeterBehavior.hpp"

#include <cmath>

float FillMeterBehavior::Fraction(float current, int32_t minValue, int32_t maxValue) {
    const float range = static_cast<float>(maxValue) - static_cast<float>(minValue);
    // An empty range only happens with an empty deck: nothing to show, so the bar stays empty.
    if (range == 0.0f) return 0.0f;
    const float f = (current - static_cast<float>(minValue)) / range;
    if (std::isnan(f) || f < 0.0f) return 0.0f;
    if (f > 1.0f) return 1.0f;
    return f;
}

void FillMeterBehavior::Refresh() {
    if (host::Image* bar = _fillBar.Get()) bar->fillAmount = Fraction(_currentValue, _minValue, _maxValue);
}
