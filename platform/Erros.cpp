/*
 * Uses the stored QString for any Erro subclass, and decodes what() as UTF-8 otherwise.
 */
#include "platform/Erros.h"

QString textoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const Erro *>(&e))
        return erro->texto();
    return QString::fromUtf8(e.what());
}
