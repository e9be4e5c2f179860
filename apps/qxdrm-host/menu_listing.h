// "What will this user see?": the real menu opened headless for the configuration's user,
// the entries of its tree read from the window as it opens, one line per entry; then the
// menu is closed and the module unloaded, as after any run.
#pragma once

#include <string>

#include "host_config.h"
#include "host_options.h"
#include "qx/runtime/snapshot.h"

namespace qxdrm::apps {

// Prints the listing to standard output. 0 when it was printed whole; 1 when the user may not
// run the menu (saying so), the menu did not open, the listing cannot be written or the journal
// (--journal) lost lines; 2 for a journal that cannot be opened; 128 and the signal when one
// came.
int ListMenu(const HostOptions& options, const HostConfig& config);

// QPRC:ORDEN, QPRC:LEVEL, QPRC:PROCEDIMIENTO, QPRC:MODULO, QPRC:PROCESO and QPRC:TEXTO of each
// record, tab-separated, trailing spaces trimmed, in UTF-8; a line per row. "" with `error`
// naming the field when the records lack one.
std::string ListingLines(const qx::runtime::ListFields& records, std::string& error);

}  // namespace qxdrm::apps
