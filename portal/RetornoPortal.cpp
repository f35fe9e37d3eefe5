#include "portal/RetornoPortal.h"

bool importaArquivoRetorno(const PedidoPortal &, int)
{
    return false;
}
