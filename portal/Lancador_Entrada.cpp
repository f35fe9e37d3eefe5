// The entry point of the portal module (libpraventum_portal.so), compiled into the module
// only: the launcher finds it by name once the module is loaded.
#include "portal/Lancador_Modulo.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const MetodosPortal *praventumPortal()
{
    iniciaPortal();
    return &metodosPortal();
}
