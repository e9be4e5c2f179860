// A shared library that loads but is not the billing menu's module: it has none of its entry
// points.
extern "C" int NotTheMenu() { return 0; }
