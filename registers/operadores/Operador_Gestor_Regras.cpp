/*
 * Supplies the fixed settings of the operators and managers register: table OPERADOR_GESTOR keyed
 * by NOME, its log and message texts, and its search request. It also translates between the three
 * role flag columns of a row and a PapeisOperador. papeisDaLinha reads GESTOR, OPERADOR and
 * CLASSIFICADOR through flagSim, and gravaPapeis writes the same three columns through valorFlag.
 */
#include "registers/operadores/Operador_Gestor_Regras.h"

DefinicaoCadastro definicaoOperadorGestor()
{
    DefinicaoCadastro d;
    d.tabela = QStringLiteral("OPERADOR_GESTOR");
    d.campoChave = QStringLiteral("NOME");
    d.tipoLog = QStringLiteral("OPERADOR_GESTOR");
    d.unidade = QStringLiteral("uOperador_Gestor");
    d.acaoInclusao = QStringLiteral("Inclusão de Operador / Gestor");
    d.acaoAlteracao = QStringLiteral("Alteração de Operador / Gestor");
    // Written without blanks around the slash, unlike the other two.
    d.acaoExclusao = QStringLiteral("Exclusão de Operador/Gestor");
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de Operador / Gestor: ");
    d.prefixoPergunta = QStringLiteral("Excluir o Operador / Gestor ");
    d.textoGravado = QStringLiteral("Operador / Gestor gravado com êxito!");
    d.prefixoExcluido = QStringLiteral("Operador / Gestor ");
    d.sufixoExcluido = QStringLiteral(" excluído com êxito!");
    d.perguntaInclusao = QStringLiteral("Operador / Gestor não encontrado!\rDeseja incluir?");
    // Names are kept in capitals.
    d.chaveDoTexto = [](const QString &texto) {
        return QVariant(texto.trimmed().toUpper());
    };
    return d;
}

PedidoPesquisa pesquisaOperadorGestor()
{
    PedidoPesquisa p;
    p.tabela = QStringLiteral("OPERADOR_GESTOR");
    p.campoChave = QStringLiteral("NOME");
    p.opcoes = {{QStringLiteral("Nome do Operador/Gestor"), QStringLiteral("NOME")}};
    p.origem = QStringLiteral("cdsOperador");
    return p;
}

PapeisOperador papeisDaLinha(const ClientDataSet &cds)
{
    // Braced values follow the struct's field order: gestor, operador, classificador.
    return {flagSim(cds.valor(QStringLiteral("GESTOR"))),
            flagSim(cds.valor(QStringLiteral("OPERADOR"))),
            flagSim(cds.valor(QStringLiteral("CLASSIFICADOR")))};
}

void gravaPapeis(ClientDataSet &cds, const PapeisOperador &papeis)
{
    cds.setValor(QStringLiteral("GESTOR"), valorFlag(papeis.gestor));
    cds.setValor(QStringLiteral("OPERADOR"), valorFlag(papeis.operador));
    cds.setValor(QStringLiteral("CLASSIFICADOR"), valorFlag(papeis.classificador));
}
