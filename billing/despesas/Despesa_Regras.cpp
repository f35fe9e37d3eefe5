/*
 * Describes the DESPESA register for the generic register form: the table, an integer key, the
 * texts for the log and messages, and a check that refuses deletion. It also builds the lookup
 * request over DESPESA, with the description offered as the first search option and the code as
 * the second.
 */
#include "billing/despesas/Despesa_Regras.h"

#include "db/dataset/DataSet.h"

DefinicaoCadastro definicaoDespesa()
{
    DefinicaoCadastro d;
    d.tabela = QStringLiteral("DESPESA");
    d.campoChave = QStringLiteral("ID_DESPESA");
    d.tipoLog = QStringLiteral("DESPESA");
    d.unidade = QStringLiteral("uDespesa");
    d.acaoInclusao = QStringLiteral("Inclusão de Despesa");
    d.acaoAlteracao = QStringLiteral("Alteração de Despesa");
    d.acaoExclusao = QStringLiteral("Exclusão de Despesa");
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de Despesa: ");
    d.prefixoPergunta = QStringLiteral("Excluir a Despesa ");
    d.textoGravado = QStringLiteral("Despesa gravada com êxito!");
    d.prefixoExcluido = QStringLiteral("Despesa ");
    d.sufixoExcluido = QStringLiteral(" excluída com êxito!");
    d.chaveDoTexto = chaveInteira;
    d.chaveSorteada = true;
    // Entries name their expense type: it stays while any entry uses it.
    d.recusaExclusao = [](QSqlDatabase db, const QVariant &chave) {
        Consulta c(db, QStringLiteral("SELECT FIRST 1 1 FROM LANCAMENTO WHERE ID_DESPESA = :d"));
        c.bind(QStringLiteral("d"), chave);
        return c.escalar().isNull() ? QString() : TextoDespesaEmUso;
    };
    return d;
}

PedidoPesquisa pesquisaDespesa(QAction *itemIncluir)
{
    PedidoPesquisa p;
    p.tabela = QStringLiteral("DESPESA");
    p.campoChave = QStringLiteral("ID_DESPESA");
    // The order of the options sets the order in which the lookup offers them.
    p.opcoes = {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                {QStringLiteral("Código da Despesa"), QStringLiteral("ID_DESPESA")}};
    p.itemIncluir = itemIncluir;
    p.origem = QStringLiteral("cdsDespesa");
    return p;
}
