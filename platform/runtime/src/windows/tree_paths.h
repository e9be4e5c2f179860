// Which rows of a tree lie on the path to a row, read from the bound list itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qx/runtime/snapshot.h"
#include "qx/runtime/tree_shape.h"

namespace qx::runtime {

class ListSource;

// The ancestors of tree row `row`, nearest first; none for a row the list does not have.
std::vector<std::int32_t> TreeAncestors(const ListSource& list, std::int32_t row);


}  // namespace qx::runtime
