/*
 * Draws operand pairs, does 32-bit arithmetic that wraps on overflow, and logs a question's range.
 * Start() stores addition as the current operation and then logs _min and _max; it draws no
 * operands itself.
 */
#include "card_model/Logic.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "host/Log.hpp"
#include "host/Random.hpp"

namespace {
// Inclusive upper bound to the exclusive one the shared range takes, without overflowing at INT32_MAX
// (there the largest value is simply never drawn).
int32_t ExclusiveUpper(int32_t inclusive) {
    return inclusive == std::numeric_limits<int32_t>::max() ? inclusive : inclusive + 1;
}
// Keeps the low 32 bits. The callers compute in 64 bits, where no sum, difference or product of
// two 32-bit values overflows: 2147483647 + 1 is 2147483648 there and comes back as -2147483648.
int32_t Wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
}  // namespace

std::pair<int32_t, int32_t> Logic::GenerateNumbers(int32_t min, int32_t max, Operator op) {
    // Drawn first because a subtraction uses it as the upper limit of the second: with min 0 and
    // first 5, second is 0 to 5.
    const int32_t first = host::Random::Range(min, ExclusiveUpper(max));
    const int32_t second = op == Operator::Subtract ? host::Random::Range(min, ExclusiveUpper(first))
                                                    : host::Random::Range(min, ExclusiveUpper(max));
    return {first, second};
}

std::string_view Logic::OperatorName(Operator op) {
    switch (op) {
        case Operator::Add:
            return "Add";
        case Operator::Subtract:
            return "Subtract";
        case Operator::Multiply:
            return "Multiply";
    }
    return "Unknown";
}

bool Logic::PresentFlashCard(Operator op, const OperationType&, int32_t min, int32_t max) {
    host::Log::Info(std::to_string(min) + " [" + std::string(OperatorName(op)) + "] " + std::to_string(max));
    return false;
}

int32_t Logic::Add(int32_t a, int32_t b) {
    return Wrap(static_cast<int64_t>(a) + b);
}
int32_t Logic::Subtract(int32_t a, int32_t b) {
    return Wrap(static_cast<int64_t>(a) - b);
}
int32_t Logic::Multiply(int32_t a, int32_t b) {
    return Wrap(static_cast<int64_t>(a) * b);
}

void Logic::Start() {
    // The lambda holds this component's address, so a copy of Operation must not be called after
    // the component is gone.
    Operation = [this](int32_t a, int32_t b) { return Add(a, b); };
    PresentFlashCard(Operator::Add, Operation, _min, _max);
}
