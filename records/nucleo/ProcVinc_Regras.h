#pragma once

// The import declarations (DI) and export records (RE) linked to one operation of a record,
// without windows. A DI has 10 digits, the last a mod-11 check digit; an RE 12 digits, no
// check. Outside rectification a number is deleted; in rectification it is flagged so that the
// next rectification file sends its exclusion, and every change marks the record (or, for an
// amendment operation, the operation) for rectification.

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct LadoLote;

// What the editors pass when they open the dialog: the side, the record, the operation (saved:
// it needs both keys) and the mode of the editor that opens it.
struct PedidoProcVinc
{
    const LadoLote *lado = nullptr;
    QString registro; // ID_RAS / ID_RVS
    int operacao = 0; // ID_OPERACAO
    bool retificacao = false;
};

enum class TipoVinc { DI, RE };

// The fixed names and texts of each list.
struct TextosVinc
{
    QString sigla;       // DI
    QString coluna;      // NR_DI
    QString mascara;     // 99/9999999-9
    int digitos;         // 10
    QString titulo;      // Número da DI
    QString gravados;    // DIs Vinculadas gravadas com êxito!
    QString confirma;    // Excluir a DI Vinculada
    QString logExclusao; // Exclusão de DI Vinculada à Operação
};
const TextosVinc &textosVinc(TipoVinc tipo);
// RAS_OPERACAO_DI and the like, from the side's fixed names.
QString tabelaVinc(const LadoLote &lado, TipoVinc tipo);

// The DI check: the last of 10 digits equals the check digit of the first nine with the extra
// value 2. Separators are ignored.
bool numeroDIValido(const QString &numero);
// Whether the side tests the DI check digit: the acquisition side does; on the sale side the
// mask alone limits the number to digits.
bool confereDigitoDI(const LadoLote &lado);

struct NumeroVinc
{
    QString numero;   // digits only, as stored
    int exclusao = 0; // 0 live, -1 excluded waiting to be sent, 1 excluded and sent
};

// The operation's numbers, excluded ones included, in key order. Throws ErroBanco.
QList<NumeroVinc> listaVinc(QSqlDatabase db, const PedidoProcVinc &p, TipoVinc tipo);

// Saves a number: a new one (anterior empty) is inserted, a stored one renumbered when it
// changed. In rectification the row's ENVIADO is cleared and the record or amendment marked.
// One transaction. Throws ErroBanco (a repeated number is refused by the table key), or Erro
// for a DI whose check digit fails or a number longer than its list takes.
void gravaVinc(QSqlDatabase db,
               const PedidoProcVinc &p,
               TipoVinc tipo,
               const QString &anterior,
               const QString &numero);

// Excludes a stored number: deleted outside rectification; in rectification flagged EXCLUSAO -1
// with ENVIADO cleared, and the record or amendment marked so the exclusion reaches a batch.
// One transaction. Throws ErroBanco.
void excluiVinc(QSqlDatabase db, const PedidoProcVinc &p, TipoVinc tipo, const QString &numero);

// "99/9999999-9" for a DI, "99/9999999999" for an RE (FormataNumero); other texts as stored.
QString numeroFormatado(TipoVinc tipo, const QString &numero);
