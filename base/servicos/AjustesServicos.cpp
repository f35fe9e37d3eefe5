/*
 * Each function returns one SERVICOS setting exactly as the matching Ajustes accessor gives it.
 */
#include "base/servicos/AjustesServicos.h"

#include "platform/Ajustes.h"

namespace AjustesServicos {

QString enderecoTabSisco()
{
    return Ajustes::servicoTabSisco();
}

QString enderecoCNPJ()
{
    return Ajustes::servicoCNPJ();
}

QString arquivoCA()
{
    return Ajustes::servicoCA();
}

int tempoLimite()
{
    return Ajustes::tempoLimiteServicos();
}

QString idInstalacao()
{
    return Ajustes::idInstalacao();
}

} // namespace AjustesServicos
