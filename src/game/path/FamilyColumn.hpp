#pragma once
// The family of each fact as a column of the record's CSV, so a parent's or teacher's spreadsheet can
// group the answers the way the path teaches them. Every export of the game passes the same column,
// so the desktop tool, the players' panel and the browser's download stay alike.
#include "learning/RecordCsv.hpp"

namespace path {

/// The column "family": the key of the fact's family ("mul.two").
learning::FactColumn FamilyColumn();

}  // namespace path
