#pragma once
// The early single-question prototype: picks random operands for one arithmetic question and writes a
// line about its range and operator to the log when it starts.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "host/Scene.hpp"

class Logic : public host::Component {
  public:
    enum class Operator : int32_t { Add = 0, Subtract = 1, Multiply = 2 };
    /// Takes two operands and returns the result.
    using OperationType = std::function<int32_t(int32_t a, int32_t b)>;

    /// Smallest operand.
    int32_t _min = 0;
    /// Largest operand.
    int32_t _max = 12;

    /// Random operands in min ... max (inclusive). For Subtract the second never exceeds the first, so
    /// the difference is never negative. With min greater than max the shared random range is empty
    /// and yields its lower bound, so the result is (min, min).
    std::pair<int32_t, int32_t> GenerateNumbers(int32_t min, int32_t max, Operator op);
    /// Logs "<min> [<operator name>] <max>"; `opType` is not called. Always false.
    bool PresentFlashCard(Operator op, const OperationType& opType, int32_t min, int32_t max);

    int32_t Add(int32_t a, int32_t b);
    int32_t Subtract(int32_t a, int32_t b);
    int32_t Multiply(int32_t a, int32_t b);

    /// The selected operation (empty until the first frame, then this component's Add).
    const OperationType& CurrentOperation() const { return Operation; }

    void Start() override;

    static std::string_view OperatorName(Operator op);

  private:
    OperationType Operation;
};
