#include "batches/nucleo/LoteDigitado.h"

#include "batches/nucleo/EstadoLote.h"
#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/RegistroManual.h" // statusDoProtocolo
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"

#include <algorithm>

namespace {

// The batch columns of a kind of row: registration, rectification, cancellation (where it has
// them).
QList<const ColunasLote *> colunasDoTipo(const EstadoLinha &e)
{
    QList<const ColunasLote *> l;
    for (const ColunasLote *c : {&e.loteRegistro, &e.loteRetificacao, &e.loteCancelamento})
        if (c->existe())
            l.append(c);
    return l;
}

// "T.ID_RAS = :k0 AND T.ID_RP = :k1": the row of the key, bound by bindChave.
QString condicaoChave(const EstadoLinha &e)
{
    QStringList c;
    for (int i = 0; i < e.chaves.size(); ++i)
        c << QStringLiteral("T.%1 = :k%2").arg(e.chaves.at(i)).arg(i);
    return c.join(QStringLiteral(" AND "));
}

void bindChave(Consulta &c, const ChaveEstado &chave)
{
    for (int i = 0; i < chave.size(); ++i) {
        const QVariant &v = chave.at(i);
        c.bind(QStringLiteral("k%1").arg(i),
               v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
    }
}

// The batch row of the process's kind that already holds a protocol: a registration batch of
// that kind (its file name filled, or processes tied to it by their batch column), the first by
// key. A registry protocol names one batch, so a process typed with it joins that row.
std::optional<int>
loteDoProtocolo(QSqlDatabase db, const LadoLote &lado, AlvoEstado alvo, const QString &protocolo)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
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

// A batch row that went out in no file of the process's kind and that no other process of that
// kind holds: the one typed for this process alone. Such a row follows its process to the
// protocol's batch row.
bool loteSoDaLinha(
    QSqlDatabase db, const LadoLote &lado, AlvoEstado alvo, int idLote, const ChaveEstado &chave)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
    QStringList semNome;
    QStringList ligadas;
    for (const ColunasLote *l : colunasDoTipo(e)) {
        semNome << QStringLiteral("TRIM(COALESCE(L.%1, '')) = ''").arg(l->nomeLote);
        ligadas << QStringLiteral("T.%1 = L.ID_LOTE").arg(l->idLote);
    }
    Consulta c(db,
               QStringLiteral("SELECT L.ID_LOTE FROM %1 L WHERE L.ID_LOTE = :id AND %2 AND NOT "
                              "EXISTS (SELECT 1 FROM %3 T WHERE (%4) AND NOT (%5))")
                   .arg(lado.lote,
                        semNome.join(QStringLiteral(" AND ")),
                        e.tabela,
                        ligadas.join(QStringLiteral(" OR ")),
                        condicaoChave(e)));
    c.bind(QStringLiteral("id"), idLote);
    bindChave(c, chave);
    c.executa();
    return c.proximo();
}

// A batch row that went out in no file and that no record, amendment or payment holds any more
// is deleted: the row typed for one process that moved to its protocol's row. Left, it would
// stay in the protocol list for good, with nothing a query or a typed number could ever close.
void apagaLoteSemNada(QSqlDatabase db, const LadoLote &lado, int idLote)
{
    QStringList condicoes;
    for (const EstadoLinha *e :
         {&lado.estadoRegistro, &lado.estadoAditivo, &lado.estadoPagamento}) {
        for (const ColunasLote *l : colunasDoTipo(*e)) {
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

void ligaAoLote(
    QSqlDatabase db, const LadoLote &lado, AlvoEstado alvo, const ChaveEstado &chave, int idLote)
{
    switch (alvo) {
    case AlvoEstado::Registro:
        ligaAoLoteRegistro(db, lado, chave.value(0), idLote);
        return;
    case AlvoEstado::Pagamento:
        ligaPagamentoAoLote(db, lado, chave, idLote);
        return;
    case AlvoEstado::Aditivo:
        break;
    }
    Q_ASSERT_X(false, "ligaAoLote", "an amendment keeps no typed protocol");
}

// How far the processes of a batch are numbered (sqlProcessosNumerados).
enum class NumeracaoLote { SemProcessos, Incompleta, Completa };

NumeracaoLote numeracaoDoLote(QSqlDatabase db, const LadoLote &lado, int idLote)
{
    const QString id = QStringLiteral("L.ID_LOTE");
    Consulta c(db,
               QStringLiteral("SELECT CASE WHEN %1 THEN 2 WHEN %2 THEN 1 ELSE 0 END FROM %3 L "
                              "WHERE L.ID_LOTE = :id")
                   .arg(sqlProcessosNumerados(lado, id), sqlLoteComProcessos(lado, id), lado.lote));
    c.bind(QStringLiteral("id"), idLote);
    c.executa();
    if (!c.proximo())
        return NumeracaoLote::SemProcessos;
    switch (c.valor(0).toInt()) {
    case 2:
        return NumeracaoLote::Completa;
    case 1:
        return NumeracaoLote::Incompleta;
    }
    return NumeracaoLote::SemProcessos;
}

QList<int> ordenados(QList<int> lotes)
{
    lotes.removeIf([](int id) { return id <= 0; });
    std::sort(lotes.begin(), lotes.end());
    lotes.erase(std::unique(lotes.begin(), lotes.end()), lotes.end());
    return lotes;
}

// The batch columns of a kind of row, as "T.<column>".
QStringList colunasLoteDoTipo(const EstadoLinha &e)
{
    QStringList colunas;
    for (const ColunasLote *l : colunasDoTipo(e))
        colunas << QStringLiteral("T.") + l->idLote;
    return colunas;
}

// The batches of the rows a statement of the columns given reads, added to lotes.
void juntaLotes(Consulta &c, int colunas, QList<int> &lotes)
{
    while (c.proximo())
        for (int i = 0; i < colunas; ++i)
            if (const QVariant v = c.valor(i); !v.isNull() && v.toInt() > 0)
                lotes.append(v.toInt());
}

// Every process the batch carries takes the batch's state, as the return import stamps the
// rows it answers.
void estadoNosProcessos(QSqlDatabase db, const LadoLote &lado, int idLote, EstadoLote estado)
{
    GravadorEstado gravador(db);
    MudancaEstado m;
    m.status = codigoEstadoLote(estado);
    for (const EstadoLinha *e :
         {&lado.estadoRegistro, &lado.estadoAditivo, &lado.estadoPagamento}) {
        QStringList colunas;
        for (const ColunasLote *l : colunasDoTipo(*e))
            colunas << l->idLote;
        for (const LinhaDoLote &l : linhasDoLote(db, e->tabela, e->chaves, colunas, {}, idLote))
            gravador.aplica(*e, l.chave, m);
    }
}

} // namespace

ProtocoloGravado poeProtocoloDigitado(QSqlDatabase db,
                                      const LadoLote &lado,
                                      AlvoEstado alvo,
                                      const ChaveEstado &chave,
                                      int idLote,
                                      const QString &numero,
                                      const QString &protocolo,
                                      const QDate &dia)
{
    Q_ASSERT(!protocolo.isEmpty());
    const std::optional<QString> status =
        idLote > 0 ? statusLote(db, lado.lote, idLote) : std::nullopt;
    // A process in a batch of its own kind keeps it (the protocol is that batch's); one with no
    // batch, or alone in a row typed for it, joins the row the protocol already has.
    const bool proprio = !status || loteSoDaLinha(db, lado, alvo, idLote, chave);
    const std::optional<int> doProtocolo =
        proprio ? loteDoProtocolo(db, lado, alvo, protocolo) : std::nullopt;
    if (doProtocolo && *doProtocolo != idLote) {
        gravaProtocoloDigitado(
            db,
            lado.lote,
            *doProtocolo,
            protocolo,
            statusDoProtocolo(
                statusLote(db, lado.lote, *doProtocolo).value_or(QString()), protocolo, numero));
        ligaAoLote(db, lado, alvo, chave, *doProtocolo);
        if (status) {
            apagaLoteSemNada(db, lado, idLote);
            revisaLotes(db, lado, {idLote}); // when other processes still hold it
        }
        return {*doProtocolo, true};
    }
    if (status) {
        gravaProtocoloDigitado(
            db, lado.lote, idLote, protocolo, statusDoProtocolo(*status, protocolo, numero));
        return {idLote, false};
    }
    // The protocol follow-up finds a batch's processes through their batch column: the new row
    // is linked at once.
    const int novo =
        insereLoteDigitado(db,
                           lado.lote,
                           protocolo,
                           statusDoProtocolo({}, protocolo, numero).value_or(QString()),
                           dia);
    ligaAoLote(db, lado, alvo, chave, novo);
    return {novo, true};
}

LotesRevisados revisaLotes(QSqlDatabase db, const LadoLote &lado, const QList<int> &lotes)
{
    LotesRevisados r;
    for (int idLote : ordenados(lotes)) {
        // Held before its processes are read: another workstation numbering its other
        // processes at the same moment has committed by the time this save reads them, or
        // this save is refused and tried again.
        if (!reservaLoteDigitado(db, lado.lote, idLote))
            continue;
        const NumeracaoLote n = numeracaoDoLote(db, lado, idLote);
        if (n == NumeracaoLote::SemProcessos)
            continue;
        const bool numerados = n == NumeracaoLote::Completa;
        if (numerados && fechaLoteDigitado(db, lado.lote, idLote)) {
            estadoNosProcessos(db, lado, idLote, EstadoLote::Sucesso);
            r.processados << idLote;
        } else if (!numerados && reabreLoteDigitado(db, lado.lote, idLote)) {
            estadoNosProcessos(db, lado, idLote, EstadoLote::EmProcessamento);
            r.reabertos << idLote;
        }
    }
    return r;
}

LotesRevisados revisaLotesDigitados(QSqlDatabase db,
                                    const LadoLote &lado,
                                    AlvoEstado alvo,
                                    const QList<ChaveEstado> &chaves,
                                    const QList<int> &lotesDeixados)
{
    return revisaLotes(db, lado, lotesDosProcessos(db, lado, alvo, chaves) + lotesDeixados);
}

QList<int> lotesDosProcessos(QSqlDatabase db,
                             const LadoLote &lado,
                             AlvoEstado alvo,
                             const QList<ChaveEstado> &chaves)
{
    if (chaves.isEmpty())
        return {};
    const EstadoLinha &e = estadoLinha(lado, alvo);
    const QStringList colunas = colunasLoteDoTipo(e);
    Consulta c(db,
               QStringLiteral("SELECT %1 FROM %2 T WHERE %3")
                   .arg(colunas.join(QStringLiteral(", ")), e.tabela, condicaoChave(e)));
    QList<int> lotes;
    for (const ChaveEstado &chave : chaves) {
        bindChave(c, chave);
        c.executa();
        juntaLotes(c, int(colunas.size()), lotes);
    }
    return ordenados(lotes);
}

QList<int> lotesDoRegistro(QSqlDatabase db, const LadoLote &lado, const QString &registro)
{
    QList<int> lotes;
    for (const EstadoLinha *e :
         {&lado.estadoRegistro, &lado.estadoAditivo, &lado.estadoPagamento}) {
        const QStringList colunas = colunasLoteDoTipo(*e);
        // The record's key is the first key column of its operations and payments.
        Consulta c(db,
                   QStringLiteral("SELECT %1 FROM %2 T WHERE T.%3 = :registro")
                       .arg(colunas.join(QStringLiteral(", ")), e->tabela, e->chaves.first()));
        c.bind(QStringLiteral("registro"), registro.trimmed());
        c.executa();
        juntaLotes(c, int(colunas.size()), lotes);
    }
    return ordenados(lotes);
}

void excluiDosLotes(QSqlDatabase db,
                    const LadoLote &lado,
                    AlvoEstado alvo,
                    const ChaveEstado &chave,
                    const std::function<void()> &apaga)
{
    Transacao t(db);
    const QList<int> deixados = alvo == AlvoEstado::Registro
                                    ? lotesDoRegistro(db, lado, chave.value(0).toString())
                                    : lotesDosProcessos(db, lado, alvo, {chave});
    apaga();
    revisaLotes(db, lado, deixados);
    t.commit();
}

bool registraForaDoLote(QSqlDatabase db,
                        const LadoLote &lado,
                        AlvoEstado alvo,
                        const ChaveEstado &chave,
                        const QString &numero,
                        const QDate &data)
{
    Transacao t(db);
    const QList<int> antes = lotesDosProcessos(db, lado, alvo, {chave});
    const bool achou = marcaRegistrado(db, lado, alvo, chave, numero, data);
    if (achou)
        revisaLotesDigitados(db, lado, alvo, {chave}, antes);
    t.commit();
    return achou;
}

bool retificaForaDoLote(QSqlDatabase db,
                        const LadoLote &lado,
                        AlvoEstado alvo,
                        const ChaveEstado &chave,
                        const QDateTime &momento,
                        bool esvaziaLote)
{
    Transacao t(db);
    const QList<int> antes = lotesDosProcessos(db, lado, alvo, {chave});
    // A row gone leaves the transaction undone, as marcaRetificado leaves it.
    if (!marcaRetificado(db, lado, alvo, chave, momento, esvaziaLote))
        return false;
    revisaLotesDigitados(db, lado, alvo, {chave}, antes);
    t.commit();
    return true;
}

bool cancelaForaDoLote(QSqlDatabase db,
                       const LadoLote &lado,
                       const ChaveEstado &chave,
                       const QDate &data)
{
    Transacao t(db);
    const QList<int> antes = lotesDosProcessos(db, lado, AlvoEstado::Pagamento, {chave});
    const bool achou = marcaCancelado(db, lado, chave, data);
    if (achou)
        revisaLotesDigitados(db, lado, AlvoEstado::Pagamento, {chave}, antes);
    t.commit();
    return achou;
}
