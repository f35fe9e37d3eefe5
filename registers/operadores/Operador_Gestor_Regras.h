#pragma once

// The operators and managers register: people by name with the roles each may take.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

DefinicaoCadastro definicaoOperadorGestor();
PedidoPesquisa pesquisaOperadorGestor();

// The roles of a person as the register's boxes hold them.
struct PapeisOperador
{
    bool gestor = false;
    bool operador = false;
    bool classificador = false;
};
PapeisOperador papeisDaLinha(const ClientDataSet &cds);
void gravaPapeis(ClientDataSet &cds, const PapeisOperador &papeis);
