#pragma once

// Registers the dressing of the lookups over the code tables, parties, services, texts,
// operators, users and profiles. Called once at start.
void registraPesquisasCadastros();
