/*
 * Holds the fixed table of modules that Init and Kill walk, each calling its own function from
 * every row.
 */
#include "qxdrm/module/dependencies.h"

#include "gh71/gh71.h"
#include "qx/siblings/entries.h"

namespace qxdrm::module {
namespace {

// Row order is call order for KILL as well as INIT, so GH71 goes first both times.
constexpr Dependency kDependencies[] = {
    {"GH71", Gh71Init, Gh71Kill},     {"QXWK2", Qxwk2Init, Qxwk2Kill},
    {"QXDR", QxdrInit, QxdrKill},     {"QX1DR", Qx1drInit, Qx1drKill},
    {"QX2DR", Qx2drInit, Qx2drKill},  {"KPZ71", Kpz71Init, Kpz71Kill},
    {"QXFE", QxfeInit, QxfeKill},     {"VUNA0", Vuna0Init, Vuna0Kill},
    {"DYV", DyvInit, DyvKill},        {"QXHNT", QxhntInit, QxhntKill},
    {"VUNA2", Vuna2Init, Vuna2Kill},  {"QXRB", QxrbInit, QxrbKill},
};

}  // namespace

std::span<const Dependency> Dependencies() { return kDependencies; }

}  // namespace qxdrm::module
