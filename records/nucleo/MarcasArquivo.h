#pragma once

// The marks a record's batch file leaves on the rows it carries, for a run of many records:
// the classification, RE and DI rows sent, the moment on the operations, the record put in its
// batch. Each statement is prepared once per transaction of the connection and reused for every
// record of it, so that a run of thousands of records does not prepare thousands of statements.
// The writes join the caller's transaction when one is open (Transacao). Throws ErroBanco.

#include "app/dados/LadoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDateTime>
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

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
