#include "batches/nucleo/RegistroPagamento.h"

#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/RegistroManual.h" // statusDoProtocolo
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "records/nucleo/ConferenciaDigitada.h"
#include "records/nucleo/EstadoRegistro.h"

namespace {

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

struct Pagamento
{
    int idLote = 0; // 0: none, or unreadable
    QString numero;
};

std::optional<Pagamento> lePagamento(QSqlDatabase db,
                                     const LadoLote &lado,
                                     const QString &registro,
                                     const QString &pagamento)
{
    const EstadoLinha &e = estadoLinha(lado, AlvoEstado::Pagamento);
    Consulta c(
        db,
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :reg AND %5 = :pag")
            .arg(e.loteRegistro.idLote, e.numero, e.tabela, lado.chave, lado.chavePagamento));
    c.bind(QStringLiteral("reg"), registro.trimmed());
    c.bind(QStringLiteral("pag"), pagamento.trimmed());
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    bool ok = false;
    const int id = texto(c.valor(0)).toInt(&ok);
    return Pagamento{ok ? id : 0, texto(c.valor(1))};
}

// The payment batch row that already holds a protocol: a registration batch of payments (its
// file name filled, or payments tied to it by their batch column), the first by key. A
// registry protocol names one batch, so a payment typed with it joins that row.
std::optional<int> loteDoProtocolo(QSqlDatabase db, const LadoLote &lado, const QString &protocolo)
{
    const EstadoLinha &e = estadoLinha(lado, AlvoEstado::Pagamento);
    Consulta c(db,
               QStringLiteral("SELECT FIRST 1 L.ID_LOTE FROM %1 L WHERE UPPER(TRIM(L.PROTOCOLO)) = "
                              ":protocolo AND (TRIM(COALESCE(L.%2, '')) <> '' OR EXISTS (SELECT 1 "
                              "FROM %3 T WHERE T.%4 = L.ID_LOTE)) ORDER BY L.ID_LOTE")
                   .arg(lado.lote, e.loteRegistro.nomeLote, e.tabela, e.loteRegistro.idLote));
    c.bind(QStringLiteral("protocolo"), protocolo);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return c.valor(0).toInt();
}

// A batch row that went out in no file of payments and that no other payment holds: the one
// typed for this payment alone. Such a row follows its payment to the protocol's batch row.
bool loteSoDoPagamento(QSqlDatabase db,
                       const LadoLote &lado,
                       int idLote,
                       const QString &registro,
                       const QString &pagamento)
{
    const EstadoLinha &e = estadoLinha(lado, AlvoEstado::Pagamento);
    QStringList semNome;
    QStringList ligadas;
    for (const ColunasLote *l : {&e.loteRegistro, &e.loteRetificacao, &e.loteCancelamento}) {
        semNome << QStringLiteral("TRIM(COALESCE(L.%1, '')) = ''").arg(l->nomeLote);
        ligadas << QStringLiteral("T.%1 = L.ID_LOTE").arg(l->idLote);
    }
    Consulta c(db,
               QStringLiteral("SELECT L.ID_LOTE FROM %1 L WHERE L.ID_LOTE = :id AND %2 AND NOT "
                              "EXISTS (SELECT 1 FROM %3 T WHERE (%4) AND NOT (T.%5 = :reg AND "
                              "T.%6 = :pag))")
                   .arg(lado.lote,
                        semNome.join(QStringLiteral(" AND ")),
                        e.tabela,
                        ligadas.join(QStringLiteral(" OR ")),
                        lado.chave,
                        lado.chavePagamento));
    c.bind(QStringLiteral("id"), idLote);
    c.bind(QStringLiteral("reg"), registro.trimmed());
    c.bind(QStringLiteral("pag"), pagamento.trimmed());
    c.executa();
    return c.proximo();
}

// A batch row that went out in no file and that no record, amendment or payment holds any more
// is deleted: the row typed for one payment that moved to its protocol's row. Left, it would stay
// in the protocol list for good, with nothing a query or a typed number could ever close.
void apagaLoteSemNada(QSqlDatabase db, const LadoLote &lado, int idLote)
{
    QStringList condicoes;
    for (const EstadoLinha *e :
         {&lado.estadoRegistro, &lado.estadoAditivo, &lado.estadoPagamento}) {
        for (const ColunasLote *l : {&e->loteRegistro, &e->loteRetificacao, &e->loteCancelamento}) {
            if (!l->existe())
                continue;
            condicoes << QStringLiteral("TRIM(COALESCE(L.%1, '')) = ''").arg(l->nomeLote);
            condicoes << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 T WHERE T.%2 = L.ID_LOTE)")
                             .arg(e->tabela, l->idLote);
        }
    }
    condicoes.removeDuplicates();
    Consulta c(db,
               QStringLiteral("DELETE FROM %1 L WHERE L.ID_LOTE = :id AND %2")
                   .arg(lado.lote, condicoes.join(QStringLiteral(" AND "))));
    c.bind(QStringLiteral("id"), idLote);
    c.executa();
}

} // namespace

QString campoNumeroPagamento(const LadoLote &lado, const QString &pagamento)
{
    return QStringLiteral("Nº Reg. ") + lado.siglaPagamento + QLatin1Char(' ') +
           pagamento.trimmed();
}

QString protocoloDigitado(const QString &texto)
{
    return texto.trimmed().toUpper();
}

QString protocoloDoPagamento(QSqlDatabase db,
                             const LadoLote &lado,
                             const QString &registro,
                             const QString &pagamento)
{
    const std::optional<Pagamento> p = lePagamento(db, lado, registro, pagamento);
    if (!p || p->idLote <= 0)
        return {};
    Consulta c(db, QStringLiteral("SELECT PROTOCOLO FROM %1 WHERE ID_LOTE = :id").arg(lado.lote));
    c.bind(QStringLiteral("id"), p->idLote);
    c.executa();
    return c.proximo() ? texto(c.valor(0)) : QString();
}

ProtocoloGravado gravaProtocoloPagamento(QSqlDatabase db,
                                         const LadoLote &lado,
                                         const QString &registro,
                                         const QString &pagamento,
                                         const QString &protocolo,
                                         const QDate &hoje)
{
    if (const QString r = recusaProtocoloDigitado(protocolo); !r.isEmpty())
        throw Erro(r);
    const QString p = protocoloDigitado(protocolo);
    Transacao t(db);
    const std::optional<Pagamento> pg = lePagamento(db, lado, registro, pagamento);
    if (!pg)
        throw Erro(lado.siglaPagamento + QLatin1Char(' ') + pagamento.trimmed() +
                   QStringLiteral(" não encontrado!"));
    ProtocoloGravado r{pg->idLote, false};
    if (p.isEmpty())
        return r;
    const std::optional<QString> status =
        pg->idLote > 0 ? statusLote(db, lado.lote, pg->idLote) : std::nullopt;
    // A payment in a batch of its own kind keeps it (the protocol is that batch's); one with
    // no batch, or alone in a row typed for it, joins the row the protocol already has.
    const bool proprio = !status || loteSoDoPagamento(db, lado, pg->idLote, registro, pagamento);
    const std::optional<int> doProtocolo = proprio ? loteDoProtocolo(db, lado, p) : std::nullopt;
    const ChaveEstado chave{registro.trimmed(), pagamento.trimmed()};
    if (doProtocolo && *doProtocolo != pg->idLote) {
        gravaProtocoloDigitado(
            db,
            lado.lote,
            *doProtocolo,
            p,
            statusDoProtocolo(
                statusLote(db, lado.lote, *doProtocolo).value_or(QString()), p, pg->numero));
        r.idLote = *doProtocolo;
        r.ligado = true;
        ligaPagamentoAoLote(db, lado, chave, r.idLote);
        if (status)
            apagaLoteSemNada(db, lado, pg->idLote);
    } else if (status) {
        gravaProtocoloDigitado(
            db, lado.lote, pg->idLote, p, statusDoProtocolo(*status, p, pg->numero));
    } else {
        // The protocol follow-up finds a batch's payments through their ID_LOTE: the new row
        // is linked at once.
        r.idLote = insereLoteDigitado(
            db, lado.lote, p, statusDoProtocolo({}, p, pg->numero).value_or(QString()), hoje);
        r.ligado = true;
        ligaPagamentoAoLote(db, lado, chave, r.idLote);
    }
    t.commit();
    return r;
}

void gravaNumerosPagamento(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &registro,
                           const QList<NumeroPagamento> &numeros)
{
    Transacao t(db);
    for (const NumeroPagamento &n : numeros) {
        const std::optional<Pagamento> pg = lePagamento(db, lado, registro, n.pagamento);
        // A number typed (not the one stored) must fill its mask.
        if (pg && n.numero.trimmed() != pg->numero)
            if (const QString r = recusaNumeroDigitado(
                    campoNumeroPagamento(lado, n.pagamento), n.numero, DigitosNumeroPagamento);
                !r.isEmpty())
                throw Erro(r);
        if (!pg || !gravaNumeroPagamentoDigitado(
                       db, lado, {registro.trimmed(), n.pagamento.trimmed()}, n.numero, n.data))
            throw Erro(lado.siglaPagamento + QLatin1Char(' ') + n.pagamento.trimmed() +
                       QStringLiteral(" não encontrado!"));
    }
    t.commit();
}
