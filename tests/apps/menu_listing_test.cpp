// --list-menu run as a person runs it: the real module opened headless for the configuration's
// user, each entry of its tree listed as the open menu shows it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using qx::testing::Outcome;
using qx::testing::RunProgram;
using qx::testing::TempFile;

Outcome Listing(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {QXDRM_HOST, "--list-menu"});
  return RunProgram(arguments, std::chrono::seconds(60));
}

// Every entry the catalogue can build (the system variable "1" adds the 39th), with the levels
// of the menu as it opens: every branch closed.
TEST(MenuListing, ListsEveryEntryWithTheLevelsOfTheOpenMenu) {
  const TempFile variables("all.vars", "MCH:MNJ_Convenio=1\n");
  const Outcome outcome = Listing({"--variables", variables.Path()});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
  EXPECT_EQ(outcome.output,
      "001\t-1\tRVJEL\tAdministracion\t\tAdministracion\n"
      "002\t2\tRVJEL\tAdministracion\t\tModulo de Administracion\n"
      "003\t-1\tFACTURACION\tFacturacion\tRVDR\tFacturacion\n"
      "004\t-2\t?TRANSACCIONESFACTURACION\tFacturacion\tRVDR\tTransacciones\n"
      "005\t3\tQX1DR:BRWCNVZO\tFacturacion\tRVDR\tCotizaciones\n"
      "006\t3\tQXDR:WNDNVNV\tFacturacion\tRVDR\tGrabacion de Novedades\n"
      "007\t3\tPUDR:LIQCNV\tFacturacion\tRVDR\tLiquidación\n"
      "008\t3\tQXDR:WINFACIMP\tFacturacion\tRVDR\tImpresión de Facturas\n"
      "009\t3\tPUDR:WINFACIMPFORM\tFacturacion\tRVDR\tImpresión de Facturas por Formato\n"
      "010\t3\tPUDR:CIERRECNV\tFacturacion\tRVDR\tCierre de Facturacion\n"
      "011\t3\tQXDR:WINACTEMPV\tFacturacion\tRVDR\tActualizar EMPV\n"
      "012\t3\tQXDR:WINGENNVNV\tFacturacion\tRVDR\tGeneración de Novedades de Suministros\n"
      "013\t-2\t?CONSULTAS\tFacturacion\tRVDR\tConsultas\n"
      "014\t3\tPUDR:MNU\tFacturacion\tRVDR\tMovimiento Liquidado\n"
      "015\t-3\t?CONSULTASCONVENIOS\tFacturacion\tRVDR\tConvenios\n"
      "016\t4\tQX2DR:WINCNV\tFacturacion\tRVDR\tEmpleados\\Calendarios\n"
      "017\t4\tQX2DR:WINCVRV\tFacturacion\tRVDR\tConceptos\\Variables\n"
      "018\t-2\t?INFORMES\tFacturacion\tRVDR\tInformes\n"
      "019\t3\tPUDR:WINDISHORAS\tFacturacion\tRVDR\tDistribución de Horas\n"
      "020\t3\tPUDR:WINSOPORTE\tFacturacion\tRVDR\tSoporte Facturacion\n"
      "021\t3\tQX2DR:RPTCPTV\tFacturacion\tRVDR\tConceptos por Convenio\n"
      "022\t3\tQXDR:WINCOMPMLC_MLQ\tFacturacion\tRVDR\tComparativo Nomina\n"
      "023\t3\tQX2DR:RPTCVRV\tFacturacion\tRVDR\tVariables por Concepto Convenio\n"
      "024\t3\tQX2DR:RPTCNVCPTV\tFacturacion\tRVDR\tConvenios\n"
      "025\t-2\t?REGISTRO\tFacturacion\tRVDR\tRegistro\n"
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
      "036\t-2\tAYUDASDELSISTEMA\tAyuda\tMO\tAyuda\n"
      "037\t3\tDYV:BRWTHY\tAyuda\tMO\tRegistro\n"
      "038\t3\tDYV:TREEAYUDA\tAyuda\tMO\tBuscar Ayuda sobre...\n"
      "039\t3\tDYV:GENAYUDA\tAyuda\tMO\tGenerar Ayuda sobre...\n");
}

// A profile that reopens the menu at a procedure shows every branch open, and so does the
// listing; a user without the menu's right gets no listing, the reason and exit 1.
TEST(MenuListing, ShowsTheLevelsAndTheRefusalOfTheMenuThatOpens) {
  const TempFile reopening("reopen.toml", "[menu]\nreopen_at = \"PUDR:LIQCNV\"\n");
  const TempFile refused("refused.toml", "[user]\nname = \"ana\"\n[security]\ndeny = [\"Qxdrm:TreeApp\"]\n");
  struct Case {
    const char* what;
    std::string profile;
    int exit_code;
    std::vector<std::string> lines;  // each found whole in the output
    std::string output = "";         // the whole output, when it is known
  };
  const Case cases[] = {
      {"the default", "", 0,
       {"001\t-1\tRVJEL\tAdministracion\t\tAdministracion\n",
        "003\t-1\tFACTURACION\tFacturacion\tRVDR\tFacturacion\n",
        "004\t-2\t?TRANSACCIONESFACTURACION\tFacturacion\tRVDR\tTransacciones\n"}},
      {"reopened at Liquidación", reopening.Path(), 0,
       {"001\t1\tRVJEL\tAdministracion\t\tAdministracion\n",
        "003\t1\tFACTURACION\tFacturacion\tRVDR\tFacturacion\n",
        "004\t2\t?TRANSACCIONESFACTURACION\tFacturacion\tRVDR\tTransacciones\n",
        "007\t3\tPUDR:LIQCNV\tFacturacion\tRVDR\tLiquidación\n"}},
      {"no right to the menu", refused.Path(), 1, {},
       "qxdrm-host: the user 'ana' may not run the menu\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments;
    if (!c.profile.empty()) arguments = {"--profile", c.profile};
    const Outcome outcome = Listing(arguments);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.output;
    for (const std::string& line : c.lines) {
      EXPECT_NE(outcome.output.find(line), std::string::npos) << line << "\n" << outcome.output;
    }
    if (!c.output.empty()) {
      EXPECT_EQ(outcome.output, c.output);
    }
  }
}

// The listing comes from the module the host loads, never from a copy of its code: the host
// program holds no function of the module's pieces, only its own and the platform's.
TEST(MenuListing, TheHostHoldsNoCodeOfTheModule) {
  const std::string command = std::string("nm -C '") + QXDRM_HOST + "'";
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::vector<std::string> module_code;
  bool own_code = false;
  char line[4096];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    const std::string symbol = line;
    own_code = own_code || symbol.find("qxdrm::apps::") != std::string::npos;
    for (const char* piece : {"qxdrm::menu::", "qxdrm::window::", "qxdrm::launch::",
                              "qxdrm::module::", "qxdrm::host::", "qxdrm::standins::"}) {
      if (symbol.find(piece) != std::string::npos) module_code.push_back(symbol);
    }
  }
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_TRUE(own_code) << "nm read no symbol of the host's own";
  EXPECT_TRUE(module_code.empty()) << module_code.size() << " symbols, the first " << module_code.front();
}

}  // namespace
