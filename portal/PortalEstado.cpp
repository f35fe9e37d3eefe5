#include "PortalEstado.h"

EstadoPortal &estadoPortal()
{
    static EstadoPortal estado;
    return estado;
}
