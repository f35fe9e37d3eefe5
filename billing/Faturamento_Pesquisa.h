#pragma once

// Registers the dressing of the lookups over the expense types (cdsDespesa) and the additional
// entries (cdsLcto). Called once at start.
void registraPesquisasFaturamento();
