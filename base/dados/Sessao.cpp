/*
 * Gives the run's single Sessao, a static made on first call.
 */
#include "base/dados/Sessao.h"

Sessao &sessao()
{
    static Sessao s;
    return s;
}
