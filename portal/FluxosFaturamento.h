#pragma once

// The RP (RF) flows of the portal window: registration (kinds 12, 13), rectification (20, 21)
// and cancellation (22, 23) of one RP or RF through the portal's invoicing pages. A flow family:
// the portal's start registers it; registering again puts the flows back as they were.
void registraFluxosFaturamento();
