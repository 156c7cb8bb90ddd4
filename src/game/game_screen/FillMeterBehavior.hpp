#pragma once
// The progress bar of the game screen: maps a value within a minimum ... maximum range onto the fill
// fraction of a bar image, refreshed before the first frame and then every frame.
#include <cstdint>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class FillMeterBehavior : public host::Component {
  public:
    float CurrentValue() const { return _currentValue; }
    /// Only stores the value; the bar follows at the next refresh.
    void SetCurrentValue(float value) { _currentValue = value; }
    int32_t MaxValue() const { return _maxValue; }
    void SetMaxValue(int32_t value) { _maxValue = value; }
    int32_t MinValue() const { return _minValue; }
    void SetMinValue(int32_t value) { _minValue = value; }

    /// Scene wiring: the bar image whose fill fraction the meter drives.
    void SetFillBar(host::Ref<host::Image> bar) { _fillBar = bar; }
    host::Ref<host::Image> FillBar() const { return _fillBar; }

    /// The fill fraction for a value: linear from min ... max onto 0 ... 1, clamped at both ends.
    /// An empty range (max == min) and a NaN value give 0, an empty bar.
    static float Fraction(float current, int32_t minValue, int32_t maxValue);

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
    /// The value is set by the deck as answers come, in frames that run anyway.
    double UpdateDue() const override { return kOnChange; }

  private:
    void Refresh();

    int32_t _maxValue = 1;
    int32_t _minValue = 0;
    float _currentValue = 0.0f;
    host::Ref<host::Image> _fillBar;
};
