#include "records/nucleo/Prazos.h"

#include "app/dados/LadoLote.h"
#include "app/funcoes/Calendario.h"
#include "db/dataset/DataSet.h"

namespace {

const QDate kDataZero(1899, 12, 30);
const QDate kNovaRegra(2014, 1, 1); // from here on an operation has 3 months, before it 6

QDate dataDe(const QVariant &v)
{
    const QDate d = v.toDate();
    return temData(d) ? d : QDate();
}

} // namespace

bool temData(const QDate &data)
{
    return data.isValid() && data != kDataZero;
}

Prazo prazoOperacao(const QDate &inicio)
{
    if (!temData(inicio))
        return std::nullopt;
    // Only the month the addition lands in counts: the day of the start plays no part.
    const int meses = inicio < kNovaRegra ? 6 : 3;
    return UltimoDiaUtil(true, QDate(inicio.year(), inicio.month(), 1).addMonths(meses));
}

Prazo prazoMaisCedo(const Prazo &a, const Prazo &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return qMin(*a, *b);
}

Prazo prazoPagamento(const QDate &dataPagamento,
                     const QDate &inicioOperacao,
                     const QDate &dataRegistro)
{
    if (!temData(dataPagamento))
        return std::nullopt;
    QDate base = dataPagamento;
    if (temData(inicioOperacao) && dataPagamento <= inicioOperacao)
        base = dataRegistro;
    if (!temData(base))
        return std::nullopt; // paid before the start of a record not registered yet
    return UltimoDiaUtil(true, QDate(base.year(), base.month(), 1).addMonths(1));
}

QDate prazoRPC(int anoApuracao)
{
    return UltimoDiaUtil(true, QDate(anoApuracao + 1, 6, 1));
}

std::optional<PrazoRPCLido> lePrazoRPC(QSqlDatabase db, const QString &id)
{
    Consulta r(db, QStringLiteral("SELECT ANO_APURACAO FROM RPC WHERE ID_RPC = :id"));
    r.bind(QStringLiteral("id"), id);
    r.executa();
    if (!r.proximo())
        return std::nullopt;
    PrazoRPCLido p;
    const QVariant ano = r.valor(0);
    if (!ano.isNull() && ano.toInt() > 0) {
        p.anoApuracao = ano.toInt();
        p.limite = prazoRPC(p.anoApuracao);
    }
    return p;
}

std::optional<PrazosRegistro> lePrazos(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    // Table and column names come from the side descriptor, never from input.
    Consulta r(db,
               QStringLiteral("SELECT REFERENCIA, %1 FROM %2 WHERE %3 = :id")
                   .arg(lado.dataRegistro, lado.registro, lado.chave));
    r.bind(QStringLiteral("id"), id);
    r.executa();
    if (!r.proximo())
        return std::nullopt;
    PrazosRegistro p;
    p.referencia = r.valor(0).toString();
    p.dataRegistro = dataDe(r.valor(1));

    Consulta o(db,
               QStringLiteral("SELECT ID_OPERACAO, ID_NBS, DATA_INICIO FROM %1 WHERE %2 = :id "
                              "ORDER BY ID_OPERACAO")
                   .arg(lado.operacao, lado.chave));
    o.bind(QStringLiteral("id"), id);
    o.executa();
    QHash<int, QDate> inicios;
    while (o.proximo()) {
        PrazoOperacaoLida op;
        op.idOperacao = o.valor(0).toInt();
        op.idNbs = o.valor(1).toString();
        op.inicio = dataDe(o.valor(2));
        op.limite = prazoOperacao(op.inicio);
        p.limite = prazoMaisCedo(p.limite, op.limite);
        inicios.insert(op.idOperacao, op.inicio);
        p.operacoes << op;
    }

    // The reference operation of a payment is the one of its first payment row.
    Consulta g(db,
               QStringLiteral("SELECT P.%1, P.DOCUMENTO, P.%2, P.%3, "
                              "(SELECT FIRST 1 D.ID_OPERACAO FROM %4 D WHERE D.%5 = P.%5 "
                              "AND D.%1 = P.%1 ORDER BY D.ID_OPERACAO) "
                              "FROM %6 P WHERE P.%5 = :id AND (P.CANCELADO IS NULL OR "
                              "(P.CANCELADO <> -1 AND P.CANCELADO <> 1)) ORDER BY P.%1")
                   .arg(lado.chavePagamento,
                        lado.dataPagamento,
                        lado.dataRegistroPagamento,
                        lado.dadosPagamento,
                        lado.chave,
                        lado.pagamento));
    g.bind(QStringLiteral("id"), id);
    g.executa();
    while (g.proximo()) {
        PrazoPagamentoLido pg;
        pg.chave = g.valor(0).toString();
        pg.documento = g.valor(1).toString();
        pg.dataPagamento = dataDe(g.valor(2));
        pg.dataRegistro = dataDe(g.valor(3));
        const QVariant op = g.valor(4);
        const QDate inicio = op.isNull() ? QDate() : inicios.value(op.toInt());
        pg.limite = prazoPagamento(pg.dataPagamento, inicio, p.dataRegistro);
        p.pagamentos << pg;
    }
    return p;
}
