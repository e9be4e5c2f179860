#include "qxdrm/menu/tree_operations.h"

namespace qxdrm::menu {

void TreeOperations::ContraerTodo() {}
void TreeOperations::ExpandirTodo() {}
void TreeOperations::BuscarOpcion() {}

}  // namespace qxdrm::menu
