#include "qxdrm/menu/tree_operations.h"
