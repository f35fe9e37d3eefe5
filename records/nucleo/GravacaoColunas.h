#pragma once

// The row writes the record core shares: an insert of given columns, and an update that
// writes only the columns a user changed and only while the stored row still holds, in each
// of them, the value that user read (or already the one being written). A row another user
// changed or deleted since the read is refused with the dataset layer's text ("Registro não
// encontrado ou alterado por outro usuário") instead of being overwritten, or an update of
// nothing reported as saved. Table and column names come from the caller's fixed lists;
// every value is bound. They throw ErroBanco.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class Consulta;

// How a column is written and how its value as read is matched.
enum class TipoColuna {
    Valor, // integers and dates: null matches IS NULL
    Texto, // a blank value read matches null or blank text
    // A code of a fixed width (ID_MOEDA, ID_PAIS; CodigosTabela.h), written padded: matched as
    // Texto, the stored value taken padded too, so a row kept unpadded ("23") holds "023".
    Codigo,
    Blob,  // never matched: the engine compares no text blobs
    Exata, // NUMERIC(18,2): the decimal text cast exactly, never through a double
    Marca  // -1 set; anything else (null, 0) reads as not set
};

struct ColunaGravada
{
    QString nome; // from the side descriptor or a fixed list
    TipoColuna tipo;
    QVariant novo;  // as written
    QVariant velho; // the value read, in the form it would be written
};

// The row's key: "ID_RAS = :id" (and "ID_OPERACAO = :op"), with the values of its parameters.
struct ChaveLinha
{
    QString onde;
    QList<QPair<QString, QVariant>> valores;
};

// INSERT INTO tabela (chave..., colunas...) with the columns' new values.
void insereLinha(QSqlDatabase db,
                 const QString &tabela,
                 const QList<QPair<QString, QVariant>> &chave,
                 const QList<ColunaGravada> &colunas);
// The same insert on a statement its caller keeps: `preparada` gives the statement for an SQL
// text (one prepared once per transaction, for rows inserted many times over).
void insereLinha(const std::function<Consulta &(const QString &sql)> &preparada,
                 const QString &tabela,
                 const QList<QPair<QString, QVariant>> &chave,
                 const QList<ColunaGravada> &colunas);

// UPDATE tabela SET every column given to its new value, on the row of `chave`, whatever the
// row holds (a row an import overwrites), on a statement its caller keeps; the number of rows
// written.
int sobrescreveLinha(const std::function<Consulta &(const QString &sql)> &preparada,
                     const QString &tabela,
                     const ChaveLinha &chave,
                     const QList<ColunaGravada> &colunas);

// Writes the columns whose value changed (and `fixas`, e.g. "X = NULL") on the row of `chave`
// that still holds, in each of them, the value read or the one being written. No such row:
// changed by another user. With nothing to write, the row must still be there.
void atualizaAlteradas(QSqlDatabase db,
                       const QString &tabela,
                       const ChaveLinha &chave,
                       const QList<ColunaGravada> &colunas,
                       const QString &fixas = {});

// Deletes the row of `chave` while it still holds the values read (`velho` of each column);
// no such row: changed by another user.
void excluiLinhaLida(QSqlDatabase db,
                     const QString &tabela,
                     const ChaveLinha &chave,
                     const QList<ColunaGravada> &colunas = {});
