/*
 * Builds a CSV column that looks up each fact's family key from its operation and two numbers.
 */
#include "path/FamilyColumn.hpp"

#include "rules/Families.hpp"

namespace path {

learning::FactColumn FamilyColumn() {
    return {"family", [](const learning::Fact& fact) {
                return std::string(
                    rules::FamilyOf(static_cast<std::int32_t>(fact.op), fact.first, fact.second).key);
            }};
}

}  // namespace path
