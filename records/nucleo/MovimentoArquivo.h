#pragma once

// Moving a record with every row of its tables between the working tables and their archived
// twins (the base of inactive processes), written once for both sides.

#include "base/dados/LadoLote.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

enum class SentidoArquivo { Arquivar, Recuperar };

enum class ResultadoMovimento {
    Movido,   // the record is now only in the target base
    Ausente,  // no such record in the source base: nothing done
    Conflito, // already in the target base: nothing moved, a line in the side's log
};

// One run of moves in one direction. The columns carried between each pair of tables (those
// whose names both have) are read from the catalogue once, when the run starts.
class MovimentoArquivo
{
public:
    MovimentoArquivo(QSqlDatabase db, const LadoLote &lado, SentidoArquivo sentido);

    // Moves one record in one transaction: the copy of the header (only when the target base
    // does not hold it yet), the audit row, the copy of every other table in the fixed order,
    // and the deletion of the source header, whose child rows the database removes in either
    // base. Any failure rolls all of it back and throws, leaving the record whole where it was.
    // The audit row is written only for a record that moves.
    ResultadoMovimento move(const QString &id);

    SentidoArquivo sentido() const { return m_sentido; }
    // Columns copied from the source table to the target table of a pair.
    QStringList colunasCopiadas(const QString &tabelaOrigem) const;

    // "Arquivar: RAS X já existe na base de processos inativos" and its recovery twin.
    static QString textoConflito(const LadoLote &lado, SentidoArquivo sentido, const QString &id);
    // Action of the audit row: "Envio de RAS - inativos" / "Recuperação de RAS - inativos".
    static QString acaoAuditoria(const LadoLote &lado, SentidoArquivo sentido);

private:
    struct Passo
    {
        QString origem;
        QString destino;
        QString insercao; // INSERT INTO destino (...) SELECT ... FROM origem WHERE key = :id
    };

    QSqlDatabase m_db;
    const LadoLote &m_lado;
    SentidoArquivo m_sentido;
    QString m_cabecalhoOrigem;
    QString m_cabecalhoDestino;
    QList<Passo> m_passos;
    QHash<QString, QStringList> m_colunas;
};
