// The registry's operations under the names the modules import.
//
// They only forward, and live apart from the operations so that nothing is inlined into
// them: GCC cannot split a function with a quoted assembler name into hot and cold parts
// without writing a name its assembler rejects.
#include "module_registry.h"
#include "qx/runtime/module.h"

using qx::runtime::ModuleDescriptor;

std::int32_t QxSysInit(void* /*instance*/, ModuleDescriptor* module, void* /*reserved*/,
                       std::uint32_t /*code*/) {
  return qx::runtime::detail::SysInit(module);
}

std::int32_t QxSysTerm(void* /*instance*/, ModuleDescriptor* module, void* /*reserved*/,
                       std::uint32_t /*code*/) {
  return qx::runtime::detail::SysTerm(module);
}

std::int32_t QxSysThrInit(void* /*instance*/, ModuleDescriptor* module, void* /*reserved*/,
                          std::uint32_t /*code*/) {
  return qx::runtime::detail::SysThrInit(module);
}

std::int32_t QxSysThrTerm(void* /*instance*/, ModuleDescriptor* module, void* /*reserved*/,
                          std::uint32_t /*code*/) {
  return qx::runtime::detail::SysThrTerm(module);
}

void* QxThrGetInstance(void* variable, ModuleDescriptor* module) {
  return qx::runtime::detail::ThrGetInstance(variable, module);
}
