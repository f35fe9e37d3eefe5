#pragma once

// The single-record flows of the portal window: registration (kinds 10, 11) and rectification
// (14, 15) of one RAS or RVS through the portal's web forms, and of one amendment operation of
// a registered RAS or RVS (registration 16, 17; rectification 18, 19) over the same pages.
// A flow family: the portal's start registers it; registering again puts the flows back as they
// were.
void registraFluxosRegistro();
