/*
 * Reads and saves the registry's answers for a record's payments: the batch protocol of one
 * payment, and the numbers and dates of several. lePagamento finds the payment row by the record
 * key and the payment key, both trimmed, and gives its batch id and stored number; every function
 * but the two text helpers starts from it. Both saves run inside repeteEmConflito with one
 * Transacao per attempt, and a protocol save or a numbers save ends with revisaLotesDigitados over
 * the payments it touched, so the batches follow the values written in that same transaction.
 */
#include "batches/nucleo/RegistroPagamento.h"

#include "batches/nucleo/LinhaLote.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/ConferenciaDigitada.h"
#include "records/nucleo/EstadoRegistro.h"

namespace {

QString textoRegistroPagamento(const QVariant &v)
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
    // The payment's table and columns come from estadoLinha for AlvoEstado::Pagamento, so the same
    // query serves both sides.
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
    // ID_LOTE is read through its text: null reads "", toInt fails and gives 0. A negative value
    // is kept as read, and callers test for 0 or less.
    const int id = textoRegistroPagamento(c.valor(0)).toInt(&ok);
    return Pagamento{ok ? id : 0, textoRegistroPagamento(c.valor(1))};
}

} // namespace

// Example: with siglaPagamento "RP", the payment " 3 " gives "Nº Reg. RP 3".
QString campoNumeroPagamento(const LadoLote &lado, const QString &pagamento)
{
    return QStringLiteral("Nº Reg. ") + lado.siglaPagamento + QLatin1Char(' ') +
           pagamento.trimmed();
}

// Example: " ab1234567890 " becomes "AB1234567890".
QString protocoloDigitado(const QString &textoRegistroPagamento)
{
    return textoRegistroPagamento.trimmed().toUpper();
}

QString protocoloDoPagamento(QSqlDatabase db,
                             const LadoLote &lado,
                             const QString &registro,
                             const QString &pagamento)
{
    const std::optional<Pagamento> p = lePagamento(db, lado, registro, pagamento);
    // Neither a missing payment row nor an ID_LOTE of 0 or less runs the batch query; both give an
    // empty protocol.
    if (!p || p->idLote <= 0)
        return {};
    Consulta c(db, QStringLiteral("SELECT PROTOCOLO FROM %1 WHERE ID_LOTE = :id").arg(lado.lote));
    c.bind(QStringLiteral("id"), p->idLote);
    c.executa();
    return c.proximo() ? textoRegistroPagamento(c.valor(0)) : QString();
}

ProtocoloGravado gravaProtocoloPagamento(QSqlDatabase db,
                                         const LadoLote &lado,
                                         const QString &registro,
                                         const QString &pagamento,
                                         const QString &protocolo,
                                         const QDate &hoje)
{
    // The shape is checked once, before any attempt or transaction.
    if (const QString r = recusaProtocoloDigitado(protocolo); !r.isEmpty())
        throw Erro(r);
    const QString p = protocoloDigitado(protocolo);
    ProtocoloGravado r;
    // Tried again when another workstation's save held the same batch (revisaLotes).
    repeteEmConflito(db, [&] {
        Transacao t(db);
        const std::optional<Pagamento> pg = lePagamento(db, lado, registro, pagamento);
        if (!pg)
            throw Erro(lado.siglaPagamento + QLatin1Char(' ') + pagamento.trimmed() +
                       QStringLiteral(" não encontrado!"));
        // The payment must still exist even then; an empty protocol returns the payment's current
        // batch with the flag false and writes nothing.
        if (p.isEmpty()) {
            r = {pg->idLote, false};
            t.commit();
            return;
        }
        // Trimmed as lePagamento trims, so poeProtocoloDigitado and revisaLotesDigitados address
        // the row that was just read.
        const ChaveEstado chave{registro.trimmed(), pagamento.trimmed()};
        r = poeProtocoloDigitado(db,
                                 lado,
                                 AlvoEstado::Pagamento,
                                 chave,
                                 pg->idLote,
                                 pg->numero,
                                 p,
                                 hoje.isValid() ? hoje : agora().date());
        revisaLotesDigitados(db, lado, AlvoEstado::Pagamento, {chave});
        t.commit();
    });
    return r;
}

void gravaNumerosPagamento(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &registro,
                           const QList<NumeroPagamento> &numeros)
{
    // Tried again when another workstation's save held the same batch (revisaLotes).
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // Each payment is checked and written in turn; the first missing payment or bad number
        // throws, and since the commit comes after the loop, the earlier rows of the same call are
        // not kept either.
        for (const NumeroPagamento &n : numeros) {
            const std::optional<Pagamento> pg = lePagamento(db, lado, registro, n.pagamento);
            // A number typed (not the one stored) must fill its mask.
            if (pg && n.numero.trimmed() != pg->numero)
                if (const QString r = recusaNumeroDigitado(
                        campoNumeroPagamento(lado, n.pagamento), n.numero, DigitosNumeroPagamento);
                    !r.isEmpty())
                    throw Erro(r);
            // A missing row and a false return from gravaNumeroPagamentoDigitado give the same
            // "não encontrado" message.
            if (!pg || !gravaNumeroPagamentoDigitado(
                           db, lado, {registro.trimmed(), n.pagamento.trimmed()}, n.numero, n.data))
                throw Erro(lado.siglaPagamento + QLatin1Char(' ') + n.pagamento.trimmed() +
                           QStringLiteral(" não encontrado!"));
        }
        // Built after every write, one key per listed payment; an empty list writes nothing and
        // still calls revisaLotesDigitados with no keys.
        QList<ChaveEstado> chaves;
        for (const NumeroPagamento &n : numeros)
            chaves.append({registro.trimmed(), n.pagamento.trimmed()});
        revisaLotesDigitados(db, lado, AlvoEstado::Pagamento, chaves);
        t.commit();
    });
}
