#pragma once

class TfrmBrowser10;

// The batch flows of the portal window: upload (kinds 3, 4, 5, 7) and protocol query (kinds 1,
// 2, 6, 8). Registered once; registering again puts them back as they were.
void registraFluxosLote();
// Registers them on the first call only (the windows call it when created).
void garanteFluxosLote();

// The return-file import that ends a query flow and that the protocol forms run on a hidden
// window: imports the window's return file for its flow kind and closes the window. False when
// the import failed (it has shown and logged why and written nothing).
bool importaRetornoDaJanela(TfrmBrowser10 &janela);
