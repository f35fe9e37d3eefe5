/*
 * Reads one record typed by hand with its parties, currency and registration batch row, and saves
 * what the form holds for it: the number, the date and the batch's protocol. leRegistroManual runs
 * one query on the record table that LadoLote names, then separate lookups in ADQ_VEND, MOEDA and
 * the batch table, and each lookup that finds no row leaves its fields empty. Each save runs one
 * attempt inside a Transacao and hands that attempt to repeteEmConflito, so an attempt that throws
 * before its commit keeps none of its writes. pedidoRegistroManual only maps a record already read
 * into a portal request.
 */
#include "batches/nucleo/RegistroManual.h"

#include "base/funcoes/CodigosTabela.h"
#include "batches/nucleo/EstadoLote.h"
#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/LoteDigitado.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/ConferenciaDigitada.h"
#include "records/nucleo/EstadoRegistro.h"

namespace {

// The code of a batch in processing, built once; statusDoProtocolo returns it.
const QString EmProcessamento = codigoEstadoLote(EstadoLote::EmProcessamento);

// Every text column read here is trimmed, and a null one reads as an empty string.
QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A party as the form shows it ("<id> - <name>") and its CNPJ_CPF document.
struct Parte
{
    QString mostrada;
    QString cnpj;
};

// Gives nullopt for an empty id without running a query, and also for an id with no ADQ_VEND row;
// the caller then leaves that party's fields empty.
std::optional<Parte> leParte(QSqlDatabase db, const QString &id)
{
    if (id.isEmpty())
        return std::nullopt;
    Consulta c(
        db,
        QStringLiteral("SELECT ID_ADQ_VEND, NOME, CNPJ_CPF FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return Parte{texto(c.valor(0)) + QStringLiteral(" - ") + texto(c.valor(1)), texto(c.valor(2))};
}

// ID_LOTE read as an integer: null or unreadable reads 0.
int idLoteDe(const QVariant &v)
{
    // Example: "abc", null and -3 all give 0, so 0 stands for "no batch" in the rest of this file.
    bool ok = false;
    const int id = v.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

} // namespace

// The columns come from LadoLote, so one query serves both sides; values are read back by
// position, so the SELECT order and the c.valor indexes 0 to 11 must change together.
std::optional<RegistroManual>
leRegistroManual(QSqlDatabase db, const LadoLote &lado, const QString &referencia)
{
    const EstadoLinha &e = lado.estadoRegistro;
    Consulta c(db,
               QStringLiteral("SELECT %1, REFERENCIA, %2, %3, ID_MOEDA, VR_TOTAL, %4, DOCUMENTO, "
                              "%5, %6, RETIFICACAO, %7 FROM %8 WHERE %1 = :id")
                   .arg(lado.chave,
                        lado.parte.coluna,
                        lado.contraparte.coluna,
                        lado.valorPagamentos,
                        e.numero,
                        e.dataNumero,
                        e.loteRegistro.idLote,
                        lado.registro));
    c.bind(QStringLiteral("id"), referencia);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    RegistroManual r;
    r.registro = texto(c.valor(0));
    r.referencia = texto(c.valor(1));
    const QString idParte = texto(c.valor(2));
    const QString idContraparte = texto(c.valor(3));
    const QString idMoeda = texto(c.valor(4));
    // The amounts stay QVariant, so a null amount stays distinct from zero.
    r.valorTotal = c.valor(5);
    r.valorPagamentos = c.valor(6);
    r.documento = texto(c.valor(7));
    r.numero = texto(c.valor(8));
    // A null or unreadable date becomes an invalid QDate.
    r.data = c.valor(9).toDate();
    // Only -1 marks a rectification; null, 0 or any other value reads as a registration.
    r.retificacao = !c.valor(10).isNull() && c.valor(10).toInt() == -1;
    r.idLote = idLoteDe(c.valor(11));

    const std::optional<Parte> parte = leParte(db, idParte);
    if (parte) {
        r.parte = parte->mostrada;
        r.cnpjParte = parte->cnpj;
    }
    // Both parties the same: the row already read shows both.
    const std::optional<Parte> contraparte =
        idContraparte == idParte ? parte : leParte(db, idContraparte);
    if (contraparte)
        r.contraparte = contraparte->mostrada;

    if (!idMoeda.isEmpty()) {
        // A code kept unpadded by an older version ("23") names the currency stored as "023".
        const QString coluna = QStringLiteral("ID_MOEDA");
        Consulta m(db,
                   QStringLiteral("SELECT ID_MOEDA, DESCRICAO, SIMBOLO FROM MOEDA WHERE %1 = :id")
                       .arg(sqlCodigoTabela(coluna, coluna)));
        m.bind(QStringLiteral("id"), codigoTabela(coluna, idMoeda));
        m.executa();
        // When no currency row matches, moeda and simbolo stay empty.
        if (m.proximo()) {
            r.moeda = texto(m.valor(0)) + QStringLiteral(" - ") + texto(m.valor(1));
            r.simbolo = texto(m.valor(2));
        }
    }

    // ID_LOTE 0 skips the lookup; loteExiste stays false both then and when ID_LOTE points at a
    // batch row that is no longer there.
    if (r.idLote > 0) {
        Consulta l(
            db,
            QStringLiteral("SELECT PROTOCOLO, STATUS FROM %1 WHERE ID_LOTE = :id").arg(lado.lote));
        l.bind(QStringLiteral("id"), r.idLote);
        l.executa();
        if (l.proximo()) {
            r.loteExiste = true;
            r.protocolo = texto(l.valor(0));
            r.status = texto(l.valor(1));
        }
    }
    return r;
}

// Example: a blank STATUS, protocol "AB1234567890" and a blank number give "EP"; the same with a
// number already given, or with a STATUS already set, gives nullopt. All three values are trimmed
// before the test.
std::optional<QString>
statusDoProtocolo(const QString &statusAtual, const QString &protocolo, const QString &numero)
{
    if (statusAtual.trimmed().isEmpty() && !protocolo.trimmed().isEmpty() &&
        numero.trimmed().isEmpty())
        return EmProcessamento;
    return std::nullopt;
}

namespace {

// One attempt of gravaRegistroManual, in a transaction of its own.
int gravaRegistroManualUmaVez(QSqlDatabase db,
                              const LadoLote &lado,
                              const GravacaoRegistroManual &g)
{
    // The protocol's shape is checked before the transaction opens, so a badly typed protocol is
    // refused before anything is written.
    if (const QString r = recusaProtocoloDigitado(g.protocolo); !r.isEmpty())
        throw Erro(r);
    Transacao t(db);
    const QString registro = g.registro.trimmed();
    // The stored ID_LOTE and number are read before gravaNumeroDigitado overwrites them; both the
    // mask check and the marcaAnexosRegistrados test compare against this stored number.
    Consulta c(db,
               QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :id")
                   .arg(lado.estadoRegistro.loteRegistro.idLote,
                        lado.estadoRegistro.numero,
                        lado.registro,
                        lado.chave));
    c.bind(QStringLiteral("id"), registro);
    c.executa();
    if (!c.proximo())
        throw Erro(lado.sigla + QLatin1Char(' ') + registro + QStringLiteral(" não encontrado!"));
    int idLote = idLoteDe(c.valor(0));
    const QString numeroAntes = texto(c.valor(1));
    // A number typed (not the one stored) must fill its mask.
    if (g.numero.trimmed() != numeroAntes)
        if (const QString r = recusaNumeroDigitado(
                QStringLiteral("Nº Reg. ") + lado.sigla, g.numero, DigitosNumeroRegistro);
            !r.isEmpty())
            throw Erro(r);

    gravaNumeroDigitado(db, lado, registro, g.numero, g.data);
    // The registry has the record as it stands only when it gives it a number (a new one, or
    // another): a save of the date or the protocol alone leaves the pending changes pending.
    const QString numero = g.numero.trimmed();
    // Example: stored "2401123" with "2401123" typed marks nothing, and an empty typed number
    // marks nothing; "2401124" typed marks the attachments.
    if (!numero.isEmpty() && numero != numeroAntes)
        marcaAnexosRegistrados(db, lado, registro);

    // Stored trimmed and upper-cased, the same form protocoloDigitado gives payment protocols.
    const QString protocolo = g.protocolo.trimmed().toUpper();
    // idLote takes the batch poeProtocoloDigitado returns, which can differ from the record's
    // former batch; the number handed over is the typed one, untrimmed.
    if (!protocolo.isEmpty()) {
        // A batch row opened here is dated today, as the payment list's are: the batch report
        // finds a batch by its processing date.
        idLote = poeProtocoloDigitado(db,
                                      lado,
                                      AlvoEstado::Registro,
                                      {registro},
                                      idLote,
                                      g.numero,
                                      protocolo,
                                      agora().date())
                     .idLote;
    } else if (idLote > 0 && statusLote(db, lado.lote, idLote)) {
        // An empty protocol empties the batch's; its STATUS stays.
        gravaProtocoloDigitado(db, lado.lote, idLote, protocolo, std::nullopt);
    }
    // Runs last, after the number and the protocol are both written, so it sees this save's
    // values; it runs even when nothing changed.
    revisaLotesDigitados(db, lado, AlvoEstado::Registro, {ChaveEstado{registro}});
    // The only commit: a throw in any step above leaves the record and its batch row as they were.
    t.commit();
    return idLote;
}

// One attempt of gravaAditivosDigitados.
QList<int> gravaAditivosDigitadosUmaVez(QSqlDatabase db,
                                        const LadoLote &lado,
                                        const QVariant &registro,
                                        const QList<NumeroAditivo> &aditivos)
{
    Transacao t(db);
    const QList<int> naoGravadas = gravaNumerosAditivo(db, lado, registro, aditivos);
    if (!naoGravadas.isEmpty())
        return naoGravadas; // nothing written: the transaction rolls back
    // One key per amendment, pairing the trimmed record id with its operation; an operation listed
    // twice gives two keys.
    QList<ChaveEstado> chaves;
    for (const NumeroAditivo &a : aditivos)
        chaves.append({registro.toString().trimmed(), a.operacao});
    revisaLotesDigitados(db, lado, AlvoEstado::Aditivo, chaves);
    t.commit();
    return {};
}

} // namespace

// Both saves are tried again when another workstation's save held the same batch
// (revisaLotes): the next attempt sees that save's numbers.
int gravaRegistroManual(QSqlDatabase db, const LadoLote &lado, const GravacaoRegistroManual &g)
{
    int idLote = 0;
    // The lambda overwrites idLote on each attempt, so the value returned is the last attempt's.
    repeteEmConflito(db, [&] { idLote = gravaRegistroManualUmaVez(db, lado, g); });
    return idLote;
}

QList<int> gravaAditivosDigitados(QSqlDatabase db,
                                  const LadoLote &lado,
                                  const QVariant &registro,
                                  const QList<NumeroAditivo> &aditivos)
{
    QList<int> naoGravadas;
    // Likewise, naoGravadas holds the list of the last attempt that ran.
    repeteEmConflito(
        db, [&] { naoGravadas = gravaAditivosDigitadosUmaVez(db, lado, registro, aditivos); });
    return naoGravadas;
}

PedidoRegistroPortal
pedidoRegistroManual(const LadoLote &lado, const RegistroManual &r, const QString &numero)
{
    PedidoRegistroPortal p;
    p.retificacao = r.retificacao;
    // Example: a rectification on the sale side gives 14 + 1 = 15; a registration on the purchase
    // side gives 10.
    p.nTipoAcao = (r.retificacao ? 14 : 10) + (lado.venda ? 1 : 0);
    p.id = r.registro.trimmed();
    // A registration sends no number; the number passed in is used only when RETIFICACAO is -1.
    if (r.retificacao)
        p.numero = numero.trimmed();
    // Empty when the party row was not found, and sent empty then.
    p.cnpjCpf = r.cnpjParte.trimmed();
    return p;
}
