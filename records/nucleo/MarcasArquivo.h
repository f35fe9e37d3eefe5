#pragma once

// The marks a record's batch file leaves on the rows it carries, for a run of many records:
// the classification, RE and DI rows sent (and the exclusions a rectification sent), the moment
// on the operations, the record put in its batch, the rectification history. Each statement is
// prepared once per transaction of the connection and reused for every record of it, so that a run
// of thousands of records does not prepare thousands of statements. The writes join the caller's
// transaction when one is open (Transacao). Throws ErroBanco.

#include "base/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

class MarcasArquivo
{
public:
    MarcasArquivo(QSqlDatabase db, const LadoLote &lado);
    ~MarcasArquivo();
    MarcasArquivo(const MarcasArquivo &) = delete;
    MarcasArquivo &operator=(const MarcasArquivo &) = delete;

    // The row written into the file (or typed into the registry): ENVIADO -1.
    void marcaEnviado(Anexo anexo, const QVariant &registro, int operacao, const QString &codigo);
    // A row written into the record's rectification file: ENVIADO -1 and, when it went as an
    // exclusion (EXCLUSAO -1), EXCLUSAO 1, so that no later file carries it again. Only rows
    // still pending for a rectification (sqlLinhaPendenteRetificacao) change.
    void marcaEscritoNaRetificacao(Anexo anexo,
                                   const QVariant &registro,
                                   int operacao,
                                   const QString &codigo);
    // Every operation of the record: the moment its file of the movement was written (DH_XML,
    // DH_XML_RETIF), the record's own.
    void
    marcaMomentoOperacoes(Movimento movimento, const QVariant &registro, const QDateTime &momento);
    // Put in a batch (poeNoLote): the movement's batch key, the XML file and the moment. False
    // when the row is gone.
    bool poeNoLote(AlvoEstado alvo,
                   const ChaveEstado &chave,
                   Movimento movimento,
                   int idLote,
                   const QString &arquivo,
                   const QDateTime &momento);

    // A record whose registration file, written with every row of the record, is saved in a
    // batch.
    struct RegistroGravado
    {
        QVariant registro;
        int idLote = 0;
        QString arquivo;
        QDateTime momento; // the record's moment: its file's
    };
    // What such files leave, for many records at once, one statement per block of records:
    // every classification, RE and DI row of each record sent (ENVIADO -1, as marcaEnviado),
    // the moment on its operations (marcaMomentoOperacoes) and the record put in its batch
    // (poeNoLote). Returns the keys of the records that are gone (nothing of theirs changed).
    QVariantList marcaRegistrosGravados(const QList<RegistroGravado> &registros);

    // A payment (invoicing) whose file of a movement is saved in a batch.
    struct PagamentoGravado
    {
        ChaveEstado chave; // {ID_RAS, ID_RP} ({ID_RVS, ID_RF})
        int idLote = 0;
        QString arquivo;
        QDateTime momento;
    };
    // What such files leave, for many payments at once, one statement per block of payments:
    // each payment put in its batch (poeNoLote) and, on registration, its history row
    // (gravaHistoricoRegistro) at the same moment. Returns the keys of the payments that are
    // gone (nothing of theirs changed).
    QList<ChaveEstado> marcaPagamentosGravados(Movimento movimento,
                                               const QList<PagamentoGravado> &pagamentos);

    // One more history row of the row's rectifications (RAS_RETIFICACAO...) at momento: each
    // file written keeps its own row, unlike gravaHistoricoRetificacao, which keeps one per row.
    void acrescentaHistoricoRetificacao(AlvoEstado alvo,
                                        const ChaveEstado &chave,
                                        const QDateTime &momento);

    // The history row of a payment's (invoicing's) registration files (RAS_RP_REGISTRO): its
    // DH_XML moved to momento, or the row added when the payment has none, so that a payment
    // keeps one row however often it is generated.
    void gravaHistoricoRegistro(const ChaveEstado &chave, const QDateTime &momento);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
