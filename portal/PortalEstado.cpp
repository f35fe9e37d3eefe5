/*
 * Returns the single program-wide state, created on first call.
 */
#include "portal/PortalEstado.h"

EstadoPortal &estadoPortal()
{
    static EstadoPortal estado;
    return estado;
}
