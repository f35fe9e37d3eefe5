#pragma once

// The end-of-run "&Enviar Lote" as the program runs it: each batch goes to the portal's batch
// upload (a PedidosPortal::EnviarLote request through LancadorPortal::Lanca) with the upload
// kind and batch variant of its own kind, the session's logon page and browser-message switch,
// the batch file and its client company's CNPJ/CPF. Nothing is left set for the next launch.

#include "batches/janelas/ConclusaoLote.h"

// Throws Erro when the portal refuses the batch (its kind or its file), after the portal's own
// message, so that the remaining batches stay where they are.
EntregaLote entregaPeloPortal();
