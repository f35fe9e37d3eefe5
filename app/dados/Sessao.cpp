/*
 * Hands out one Sessao object, built on the first call and shared afterwards.
 */
#include "app/dados/Sessao.h"

Sessao &sessao()
{
    static Sessao s;
    return s;
}
