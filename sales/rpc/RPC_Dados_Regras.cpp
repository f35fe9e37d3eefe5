/*
 * Rules and small lookups behind the RPC editor. decideCargaRPC and textoCargaRPC turn a typed
 * reference into an outcome and its message, and the validators turn typed amounts into problem
 * lines. The remaining functions read RPC_OPERACAO, ADQ_VEND and NBS, or describe where
 * RPC_ENQUADRAMENTO keeps classifications. Every query binds its values instead of building them
 * into the SQL text.
 */
#include "sales/rpc/RPC_Dados_Regras.h"

#include "base/funcoes/FuncoesTexto.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "records/nucleo/LinhasVivas.h"

namespace {

// ADQ_VEND keys are integers; a box that holds no number stores none.
QVariant codigoOuNulo(const QString &t)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12, while "12a" or an empty box gives a null
    // QVariant, so no query runs for it.
    const int n = t.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

QString textoDe(const QVariant &v)
{
    // A null value becomes an empty QString, so a null column reads as an empty description rather
    // than nullopt.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

CargaRPC decideCargaRPC(const QString &referencia,
                        bool retificacao,
                        bool encontrado,
                        const QString &nrRpc,
                        bool incluindo)
{
    // A blank or spaces-only reference resets the form before the lookup result is even looked at.
    if (referencia.trimmed().isEmpty())
        return CargaRPC::Reinicia;
    // For a missing record only a normal-mode include after "Incluir" skips the question; in
    // rectification mode the question is asked even after "Incluir".
    if (!encontrado)
        return incluindo && !retificacao ? CargaRPC::Inclui : CargaRPC::PerguntaInclusao;
    // From here on the record exists and its registry number decides. Registered in normal mode
    // and unregistered in rectification mode are refused; the other two combinations load.
    const bool registrado = rpcRegistrado(nrRpc);
    if (registrado && !retificacao)
        return CargaRPC::JaRegistrado;
    if (!registrado && retificacao)
        return CargaRPC::AindaNaoRegistrado;
    return CargaRPC::Carrega;
}

QString textoCargaRPC(CargaRPC c, const QString &referencia)
{
    // Each message starts with "RPC " and the reference as given, e.g. "RPC A1 já registrado!".
    const QString rpc = QStringLiteral("RPC ") + referencia;
    switch (c) {
    case CargaRPC::PerguntaInclusao:
        return rpc + QStringLiteral(" não existe!") + QStringLiteral("\r") +
               QStringLiteral("Deseja Incluir?");
    case CargaRPC::JaRegistrado:
        return rpc + QStringLiteral(" já registrado!");
    case CargaRPC::AindaNaoRegistrado:
        return rpc + QStringLiteral(" ainda não registrado!");
    case CargaRPC::Reinicia:
    case CargaRPC::Inclui:
    case CargaRPC::Carrega:
        break;
    }
    // The outcomes without a message return an empty string; the editor only asks for the three
    // warning outcomes.
    return {};
}

QStringList validaValoresRPC(const QString &receitaTotal, const QString &participacao)
{
    QStringList problemas;
    // Each field is checked on its own, so both problems can be reported at once; empty results
    // are dropped.
    for (const QString &p :
         {problemaValorDigitado(QStringLiteral("Receita Total"), receitaTotal, 2),
          // PARTICIPACAO is a percentage kept at four places: 100 % is 1000000.
          problemaValorDigitado(QStringLiteral("Participação (%)"), participacao, 4, 1000000)})
        if (!p.isEmpty())
            problemas << p;
    return problemas;
}

QString problemaValorFaturadoRPC(const QString &valorFaturado)
{
    // Same rule as the total revenue: two decimal places and no upper limit.
    return problemaValorDigitado(QStringLiteral("Valor Faturado em Dólar"), valorFaturado, 2);
}

bool rpcCancelado(const QVariant &cancelado)
{
    return !pagamentoVivo(cancelado); // an RPC's CANCELADO reads as an RP's
}

QString rotuloRetificacaoRPC(bool cancelado, bool retificacao)
{
    // A cancelled RPC shows the cancellation label even in rectification mode.
    if (cancelado)
        return QStringLiteral("RPC CANCELADO!");
    return retificacao ? QStringLiteral("RETIFICAÇÃO") : QString();
}

CondicaoSql filtroPesquisaRPC(bool retificacao)
{
    // Both conditions must hold: with OR a null number would pass the second half.
    if (!retificacao)
        return {};
    // Outside rectification mode the empty condition leaves the lookup unfiltered. Here only rows
    // whose NR_RPC is neither null nor blank are offered, and the condition binds no values.
    return CondicaoSql{QStringLiteral("NR_RPC IS NOT NULL AND NR_RPC <> ''"), {}};
}

int proximaOperacaoRPC(QSqlDatabase db, const QString &idRpc)
{
    // MAX over no rows is NULL, which toInt reads as 0, so the first operation is 1. Gaps are not
    // refilled: with 1, 2 and 5 stored, the next is 6.
    Consulta q(db, QStringLiteral("SELECT MAX(ID_OPERACAO) FROM RPC_OPERACAO WHERE ID_RPC = :id"));
    q.bind(QStringLiteral("id"), idRpc);
    return q.escalar().toInt() + 1;
}

const EsquemaEnquadramento &esquemaEnquadramentoRPC()
{
    // Built on the first call and returned by reference, so the pointer that alvoEnquadramentoRPC
    // stores stays valid for the rest of the program.
    static const EsquemaEnquadramento rpc{.tabela = QStringLiteral("RPC_ENQUADRAMENTO"),
                                          .chave = QStringLiteral("ID_RPC"),
                                          .sigla = QStringLiteral("RPC"),
                                          .colunaModulo = QStringLiteral("MOD_VENDA"),
                                          .tituloModulo = QStringLiteral("Venda"),
                                          .colunaRC = QStringLiteral("NUMERO_RC"),
                                          .rcPorIndicador = false,
                                          .apagaMarcadores = false,
                                          .lado = nullptr};
    return rpc;
}

AlvoEnquadramento alvoEnquadramentoRPC(const QString &idRpc, int operacao)
{
    // The target points at the one static schema, not at a copy.
    return AlvoEnquadramento{
        .registro = idRpc, .operacao = operacao, .esquema = &esquemaEnquadramentoRPC()};
}

int tipoEmpresaDaPresenca(QSqlDatabase db, const QString &codigo)
{
    // A code that is not a number never reaches the query.
    const QVariant c = codigoOuNulo(codigo);
    if (c.isNull())
        return -1;
    Consulta q(db, QStringLiteral("SELECT TIPO_EMPRESA FROM ADQ_VEND WHERE ID_ADQ_VEND = :c"));
    q.bind(QStringLiteral("c"), c);
    q.executa();
    if (!q.proximo())
        return -1;
    // An index of 0 from indiceTipoEmpresaRPC counts as no type, like a missing row, so callers
    // see either a positive index or -1.
    const int i = indiceTipoEmpresaRPC(q.valor(0));
    return i > 0 ? i : -1;
}

std::optional<QString> descricaoNBS(QSqlDatabase db, const QString &codigo)
{
    // The code is trimmed but otherwise looked up as given; the editor strips the mask with
    // soDigitos before calling.
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    Consulta q(db, QStringLiteral("SELECT DESCRICAO FROM NBS WHERE ID_NBS = :c"));
    q.bind(QStringLiteral("c"), c);
    q.executa();
    if (!q.proximo())
        return std::nullopt;
    // A row whose DESCRICAO is null yields an empty description, not nullopt.
    return textoDe(q.valor(0));
}
