#pragma once

// Registers the dressing of the lookups over the acquisition records (cdsRAS and its
// children). Called once at start.
void registraPesquisasAquisicao();
