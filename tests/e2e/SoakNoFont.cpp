// Without the SDL platform there is no font to measure texts in: the soak checks widgets only.
#include "Soak.hpp"

namespace soak {

std::function<std::string(const host::DrawList&)> FontTextCheck() {
    return {};
}

}  // namespace soak
