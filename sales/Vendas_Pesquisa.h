#pragma once

// Registers the dressing of the lookups over the sale records (cdsRVS and its children) and
// the commercial-presence records (cdsRPC). Called once at start.
void registraPesquisasVendas();
