/*
 * Gives the services register its data rules without any window: the DefinicaoCadastro that drives
 * the generic register for SERVICO, the lookup requests it opens, and the description text shown
 * beside NBS, country and currency codes. It also formats and reads two-decimal values, and it
 * checks, lists, links and unlinks the classifications of a service in SERVICO_ENQUAD.
 * Classification codes always pass through codigoTabela and sqlCodigoTabela for ID_ENQUADRAMENTO,
 * so the padded and unpadded stored forms match each other. Most functions open their own Consulta
 * on bancoConectado(). excluiDependentes uses the connection it is given.
 */
#include "registers/servicos/Servico_Regras.h"

#include "base/dados/uDM.h"
#include "base/funcoes/CodigosTabela.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "registers/tabelas/Tabelas_Regras.h"

namespace {

// The one column name handed to codigoTabela and sqlCodigoTabela, so every classification code is
// padded by the same rule.
const QString colunaEnquadramento = QStringLiteral("ID_ENQUADRAMENTO");

// Copies the arguments into a fresh request; the option list is moved in rather than copied.
PedidoPesquisa pedido(const QString &tabela,
                      const QString &chave,
                      QList<OpcaoPesquisa> opcoes,
                      const QString &origem,
                      QAction *item)
{
    PedidoPesquisa p;
    p.tabela = tabela;
    p.campoChave = chave;
    p.opcoes = std::move(opcoes);
    p.itemIncluir = item;
    p.origem = origem;
    return p;
}

// True when the LOG table already holds any SERVICO entry for the trimmed code.
// gravaEnquadramentoServico uses it to word the audit row: "Alteração" for a service with history,
// "Inclusão" otherwise.
bool temLogServico(const QString &servico)
{
    Consulta c(bancoConectado(),
               QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = 'SERVICO' "
                              "AND ID_PROC = :id"));
    c.bind(QStringLiteral("id"), servico.trimmed());
    return c.escalar().toInt() > 0;
}

} // namespace

DefinicaoCadastro definicaoServico()
{
    DefinicaoCadastro d;
    d.tabela = QStringLiteral("SERVICO");
    d.campoChave = QStringLiteral("ID_SERVICO");
    d.tipoLog = QStringLiteral("SERVICO");
    d.unidade = QStringLiteral("uServico");
    d.acaoInclusao = QStringLiteral("Inclusão de Serviço");
    d.acaoAlteracao = QStringLiteral("Alteração de Serviço");
    d.acaoExclusao = QStringLiteral("Exclusão de Serviço");
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de Serviço: ");
    d.prefixoPergunta = QStringLiteral("Excluir o Serviço ");
    d.prefixoExcluido = QStringLiteral("Serviço ");
    d.sufixoExcluido = QStringLiteral(" excluído com êxito!");
    d.textoGravadoDe = [](const QString &codigo) {
        return QStringLiteral("Serviço ") + codigo + QStringLiteral(" gravado com êxito!");
    };
    // Codes are kept in capitals.
    d.chaveDoTexto = [](const QString &texto) {
        // For example, " ab1 " becomes "AB1".
        return QVariant(texto.trimmed().toUpper());
    };
    // A service deleted and created again under its code must not inherit old links.
    d.excluiDependentes = [](QSqlDatabase db, const QVariant &chave) {
        // Runs on the connection passed in, not on bancoConectado().
        Consulta c(db, QStringLiteral("DELETE FROM SERVICO_ENQUAD WHERE ID_SERVICO = :s"));
        c.bind(QStringLiteral("s"), chave);
        c.executa();
    };
    return d;
}

PedidoPesquisa pesquisaServico()
{
    // Two search columns are offered: the description and the code. The request has no include
    // action.
    return pedido(QStringLiteral("SERVICO"),
                  QStringLiteral("ID_SERVICO"),
                  {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código do Serviço"), QStringLiteral("ID_SERVICO")}},
                  QStringLiteral("cdsServico"),
                  nullptr);
}

PedidoPesquisa pesquisaNBSServico(QAction *itemIncluir)
{
    // Reuses the generic NBS lookup and only adds the menu action.
    PedidoPesquisa p = pesquisaNBS();
    p.itemIncluir = itemIncluir;
    return p;
}

PedidoPesquisa pesquisaMoedaServico(QAction *itemIncluir)
{
    PedidoPesquisa p = pesquisaMoeda();
    p.itemIncluir = itemIncluir;
    return p;
}

PedidoPesquisa pesquisaEnquadServico(QAction *itemIncluir)
{
    PedidoPesquisa p = pesquisaEnquadramento();
    p.itemIncluir = itemIncluir;
    // Keeps only rows whose MOD_AQUISICAO is -1. The condition has no bound parameters.
    p.filtro = CondicaoSql{QStringLiteral("MOD_AQUISICAO = -1"), {}};
    return p;
}

QVariant descricaoCodigo(DescricaoServico tabela, const QString &codigo)
{
    QString sql;
    QString coluna;
    switch (tabela) {
    case DescricaoServico::NBS:
        sql = QStringLiteral("SELECT DESCRICAO FROM NBS WHERE ID_NBS = :c");
        coluna = QStringLiteral("ID_NBS");
        break;
    case DescricaoServico::Pais:
        sql = QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = :c");
        coluna = QStringLiteral("ID_PAIS");
        break;
    case DescricaoServico::Moeda:
        sql = QStringLiteral("SELECT DESCRICAO FROM MOEDA WHERE ID_MOEDA = :c");
        coluna = QStringLiteral("ID_MOEDA");
        break;
    }
    // descricaoNaTabela receives the key column as well as the SQL, which it uses to try the
    // stored padded form and then the code as typed.
    return descricaoNaTabela(sql, coluna, codigo);
}

QString textoDescricao(DescricaoServico tabela, const QVariant &descricao)
{
    // An invalid and a null variant both count as not found. An empty string description is
    // returned as it is.
    if (descricao.isValid() && !descricao.isNull())
        return descricao.toString();
    switch (tabela) {
    case DescricaoServico::NBS:
        return QStringLiteral("<NBS não encontrada>");
    case DescricaoServico::Pais:
        return QStringLiteral("<País não encontrado>");
    case DescricaoServico::Moeda:
        return QStringLiteral("<Moeda não encontrada>");
    }
    return {};
}

QString formataValorServico(const QVariant &valor)
{
    // Two decimals with thousands grouping.
    return textoDecimalAgrupado(valor, 2);
}

QVariant valorServicoDigitado(const QString &texto)
{
    const QString t = texto.trimmed();
    // A blank field gives a null variant, which clears the column.
    if (t.isEmpty())
        return {};
    const std::optional<qint64> v = leDecimal(t, 2, SeparadorDecimal::Virgula);
    // Text that is no number goes as typed: the database refuses it with its own message.
    return v ? QVariant(formataDecimal(*v, 2)) : QVariant(t);
}

QString problemaValorServico(const QString &texto)
{
    // The message is prefixed with the label "Valor", and up to 2 decimals are allowed.
    return problemaValorDigitado(QStringLiteral("Valor"), texto, 2);
}

ChecagemEnquad checaEnquadramento(const QString &codigo)
{
    const QString c = codigo.trimmed();
    // Found padded ("23" is "023") or as an older row kept it.
    Consulta q(bancoConectado(),
               QStringLiteral("SELECT DESCRICAO, MOD_AQUISICAO FROM ENQUADRAMENTO WHERE %1 = :c")
                   .arg(sqlCodigoTabela(colunaEnquadramento, colunaEnquadramento)));
    // The code is bound in its padded form, while sqlCodigoTabela formats the column side of the
    // comparison.
    q.bind(QStringLiteral("c"), codigoTabela(colunaEnquadramento, c));
    q.executa();
    if (q.proximo()) {
        // There are three outcomes. A flag that flagSim accepts gives the description. A null or 0
        // flag gives the "not available" text naming the trimmed code. Any other flag value, or no
        // row at all, falls to "not found".
        const QVariant flag = q.valor(1);
        if (flagSim(flag))
            return {true, q.valor(0).toString()};
        if (flag.isNull() || flag.toInt() == 0)
            return {false,
                    QStringLiteral("<Enquadramento ") + c +
                        QStringLiteral(" não disponível no Módulo Aquisição>")};
    }
    return {false, QStringLiteral("<Enquadramento não encontrado>")};
}

QList<EnquadServico> enquadramentosDoServico(const QString &servico)
{
    QList<EnquadServico> r;
    // A blank service returns an empty list without querying.
    if (servico.trimmed().isEmpty())
        return r;
    // Links to classifications that no longer exist are not listed.
    Consulta q(
        bancoConectado(),
        QStringLiteral("SELECT E.ID_ENQUADRAMENTO, E.DESCRICAO FROM SERVICO_ENQUAD S "
                       "JOIN ENQUADRAMENTO E ON UPPER(%1) = UPPER(%2) "
                       "WHERE S.ID_SERVICO = :s ORDER BY %1")
            .arg(sqlCodigoTabela(colunaEnquadramento, QStringLiteral("E.ID_ENQUADRAMENTO")),
                 sqlCodigoTabela(colunaEnquadramento, QStringLiteral("S.ID_ENQUADRAMENTO"))));
    q.bind(QStringLiteral("s"), servico.trimmed());
    q.executa();
    while (q.proximo())
        r.append({codigoTabela(colunaEnquadramento, q.valor(0).toString()), q.valor(1).toString()});
    return r;
}

void gravaEnquadramentoServico(const QString &servico, const QString &codigo)
{
    const QString enquad = codigoTabela(colunaEnquadramento, codigo);
    // The wording is decided before the insert, so a service's first link is logged as an
    // inclusion.
    const QString acao = temLogServico(servico) ? QStringLiteral("Alteração de Enquadramento: ")
                                                : QStringLiteral("Inclusão de Enquadramento: ");
    Consulta q(bancoConectado(),
               QStringLiteral("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) "
                              "VALUES (:s, :e)"));
    q.bind(QStringLiteral("s"), servico);
    q.bind(QStringLiteral("e"), enquad);
    q.executa();
    // The audit row goes under the SERVICO log with the padded code.
    GravaLogTabela(QStringLiteral("SERVICO"), servico, acao + enquad);
}

void excluiEnquadramentoServico(const QString &servico, const QString &enquad)
{
    // The link as stored, padded or kept unpadded by an older save.
    Consulta q(bancoConectado(),
               QStringLiteral("DELETE FROM SERVICO_ENQUAD WHERE ID_SERVICO = :s AND %1 = :e")
                   .arg(sqlCodigoTabela(colunaEnquadramento, colunaEnquadramento)));
    q.bind(QStringLiteral("s"), servico);
    q.bind(QStringLiteral("e"), codigoTabela(colunaEnquadramento, enquad));
    q.executa();
    // The removal is logged twice: a line in EXCLUSAO.LOG and a row in SERVICO's table log.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Enquadramento Vinculado ao Serviço: ") + servico +
                        QStringLiteral(": ") + enquad);
    GravaLogTabela(QStringLiteral("SERVICO"),
                   servico,
                   QStringLiteral("Exclusão de Enquadramento do Serviço: ") + enquad);
}
