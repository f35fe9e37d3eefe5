#pragma once

// The single-record flows of the portal window: registration (kinds 10, 11) and rectification
// (14, 15) of one RAS or RVS through the portal's web forms. Registered once; registering
// again puts them back as they were.
void registraFluxosRegistro();
// Registers them on the first call only (the windows call it when created).
void garanteFluxosRegistro();
