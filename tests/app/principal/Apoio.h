#pragma once

#include "platform/Ajustes.h"
#include "app/dados/Sessao.h"

// The run state is global: every test starts from a fresh one.
inline void limpaSessao()
{
    sUsuario.clear();
    sPermissoes.clear();
    lLogado = false;
    sTipoComp = QStringLiteral("0");
    sHostLogon.clear();
    sHostAplicacao.clear();
    lMsgBrowser = true;
    ModoRetificacao = 0;
    ModoArquivamento = 0;
    ModoArquivamentoRVS = 0;
}
