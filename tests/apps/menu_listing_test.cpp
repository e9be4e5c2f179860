#include "menu_listing.h"

#include <gtest/gtest.h>

#include "qxdrm/menu/catalogue_data.h"
#include "qxdrm/standins/globals_standin.h"
#include "qxdrm/standins/security_standin.h"
#include "qxdrm/standins/system_variables_standin.h"

namespace {

using namespace qxdrm;

// The default configuration: every answer "allow", the system variable "1".
TEST(MenuListing, DefaultConfigurationListsAllThirtyNineEntries) {
  standins::SecurityStandin security;
  standins::KpzGlobalsStandin kpz;
  standins::GloGlobalsStandin glo;
  standins::SystemVariablesStandin variables;
  // Must come before the list is built. With a value that does not read as 1 the supplies entry,
  // 012 below, is left out.
  variables.Set(menu::kSuministrosVariable, "1");
  // The services are matched by position inside the braces, so their order matters.
  const std::string listing =
      apps::ListMenu(apps::BuildMenuList({security, kpz, glo, variables}));
  // The literals join into one string, and the last entry needs its newline too. The second column
  // follows the nesting: 013 Consultas has 2, 015 Convenios below it 3, and 016 below that 4. An
  // empty fifth column still keeps its tab, hence the two in a row in 001 and 002.
  EXPECT_EQ(listing,
      "001\t1\tRVJEL\tAdministracion\t\tAdministracion\n"
      "002\t2\tRVJEL\tAdministracion\t\tModulo de Administracion\n"
      "003\t-1\tFACTURACION\tFacturacion\tRVDR\tFacturacion\n"
      "004\t2\t?TRANSACCIONESFACTURACION\tFacturacion\tRVDR\tTransacciones\n"
      "005\t3\tQX1DR:BRWCNVZO\tFacturacion\tRVDR\tCotizaciones\n"
      "006\t3\tQXDR:WNDNVNV\tFacturacion\tRVDR\tGrabacion de Novedades\n"
      "007\t3\tPUDR:LIQCNV\tFacturacion\tRVDR\tLiquidación\n"
      "008\t3\tQXDR:WINFACIMP\tFacturacion\tRVDR\tImpresión de Facturas\n"
      "009\t3\tPUDR:WINFACIMPFORM\tFacturacion\tRVDR\tImpresión de Facturas por Formato\n"
      "010\t3\tPUDR:CIERRECNV\tFacturacion\tRVDR\tCierre de Facturacion\n"
      "011\t3\tQXDR:WINACTEMPV\tFacturacion\tRVDR\tActualizar EMPV\n"
      "012\t3\tQXDR:WINGENNVNV\tFacturacion\tRVDR\tGeneración de Novedades de Suministros\n"
      "013\t2\t?CONSULTAS\tFacturacion\tRVDR\tConsultas\n"
      "014\t3\tPUDR:MNU\tFacturacion\tRVDR\tMovimiento Liquidado\n"
      "015\t3\t?CONSULTASCONVENIOS\tFacturacion\tRVDR\tConvenios\n"
      "016\t4\tQX2DR:WINCNV\tFacturacion\tRVDR\tEmpleados\\Calendarios\n"
      "017\t4\tQX2DR:WINCVRV\tFacturacion\tRVDR\tConceptos\\Variables\n"
      "018\t2\t?INFORMES\tFacturacion\tRVDR\tInformes\n"
      "019\t3\tPUDR:WINDISHORAS\tFacturacion\tRVDR\tDistribución de Horas\n"
      "020\t3\tPUDR:WINSOPORTE\tFacturacion\tRVDR\tSoporte Facturacion\n"
      "021\t3\tQX2DR:RPTCPTV\tFacturacion\tRVDR\tConceptos por Convenio\n"
      "022\t3\tQXDR:WINCOMPMLC_MLQ\tFacturacion\tRVDR\tComparativo Nomina\n"
      "023\t3\tQX2DR:RPTCVRV\tFacturacion\tRVDR\tVariables por Concepto Convenio\n"
      "024\t3\tQX2DR:RPTCNVCPTV\tFacturacion\tRVDR\tConvenios\n"
      "025\t2\t?REGISTRO\tFacturacion\tRVDR\tRegistro\n"
      "026\t3\tVUNA0:BRWPRO\tFacturacion\tRVDR\tTerceros\n"
      "027\t3\tQX1DR:BRWCNV\tFacturacion\tRVDR\tConvenios\n"
      "028\t3\tQX1DR:BRWCPTV\tFacturacion\tRVDR\tConceptos\n"
      "029\t3\tQX1DR:BRWCNVR\tFacturacion\tRVDR\tRelaciones\n"
      "030\t3\tQX1DR:BRWCCOV\tFacturacion\tRVDR\tEstructura Administrativa por Convenio\n"
      "031\t3\tQX1DR:BRWCPV\tFacturacion\tRVDR\tCalendarios de Facturación\n"
      "032\t3\tQX1DR:WNDDUPCNV\tFacturacion\tRVDR\tDuplicacion de Convenios\n"
      "033\t3\tVUNA2:BRWTRF\tFacturacion\tRVDR\tTransacciones Financieras\n"
      "034\t3\tVUNA2:BRWIPF\tFacturacion\tRVDR\tImputaciones Financieras\n"
      "035\t3\tWK2:BRWLGJ\tFacturacion\tRVDR\tInformes Columnarios\n"
      "036\t2\tAYUDASDELSISTEMA\tAyuda\tMO\tAyuda\n"
      "037\t3\tDYV:BRWTHY\tAyuda\tMO\tRegistro\n"
      "038\t3\tDYV:TREEAYUDA\tAyuda\tMO\tBuscar Ayuda sobre...\n"
      "039\t3\tDYV:GENAYUDA\tAyuda\tMO\tGenerar Ayuda sobre...\n"
  );
}

}  // namespace
