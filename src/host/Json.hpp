#pragma once
// The host's JSON writer: nlohmann's ordered_json keeps members in insertion order; dump() gives the
// compact form and dump(2) the indented one.
#include <nlohmann/json.hpp>

namespace host {
using Json = nlohmann::ordered_json;
}
