#pragma once

#include "base/dados/Sessao.h"
#include "platform/Ajustes.h"

// The run state is one value for the whole process: every test starts from a fresh one.
inline void limpaSessao()
{
    sessao() = Sessao{};
}
