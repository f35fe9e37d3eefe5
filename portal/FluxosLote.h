#pragma once

class TfrmBrowser10;

// The batch flows of the portal window: upload (kinds 3, 4, 5, 7) and protocol query (kinds 1,
// 2, 6, 8). A flow family: the portal's start registers it; registering again puts the flows
// back as they were.
void registraFluxosLote();

// The return-file import that ends a query flow and that the protocol forms run on a hidden
// window: imports the window's return file for its flow kind and closes the window. False when
// the import failed (it has shown and logged why and written nothing).
bool importaRetornoDaJanela(TfrmBrowser10 &janela);
