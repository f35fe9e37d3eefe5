#pragma once

// The RP (RF) flows of the portal window: registration (kinds 12, 13), rectification (20, 21)
// and cancellation (22, 23) of one RP or RF through the portal's invoicing pages. Registered
// once; registering again puts them back as they were.
void registraFluxosFaturamento();
// Registers them on the first call only (the windows call it when created).
void garanteFluxosFaturamento();
