#pragma once

// Copying a record under a new reference, written once for both sides: the header's own data,
// every operation, the live classifications and, when asked, the live payments (invoicings)
// with their rows under new keys. What belongs to the source's registration stays behind.

#include "base/dados/LadoLote.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// Key of a copied payment: "yy" + "mm" + "dd" of the date and the number (0 to 9998) without
// leading zeros, 7 to 10 characters.
QString chavePagamentoDuplicado(const QDate &hoje, quint32 numero);

// Draws keys until one is used by no payment of any record of the side. The space holds 9999
// keys a day, so the draws stop after `limite` taken keys with an Erro.
inline constexpr int limiteSorteiosDuplicacao = 500;
QString novaChavePagamentoDuplicado(QSqlDatabase db,
                                    const LadoLote &lado,
                                    const QDate &hoje,
                                    const std::function<quint32()> &sorteio,
                                    int limite = limiteSorteiosDuplicacao);

struct PedidoDuplicacao
{
    QString origem;
    QString destino;
    bool comPagamentos = false;
    QDate hoje = QDate::currentDate();
    std::function<quint32()> sorteio; // numbers below 9999; the program's generator when empty
    int limiteSorteios = limiteSorteiosDuplicacao;
    // Stores the copy's paid (invoiced) value from its payment rows; called when payments
    // were copied. Empty: the rule both sides share (gravaValorPagamentos).
    std::function<void(QSqlDatabase, const QString &)> recalculaPagamentos;
    // Step of the run (1 to 5) and its text, for the progress bar.
    std::function<void(int, const QString &)> etapa;
};

enum class ResultadoDuplicacao {
    Duplicado,
    OrigemAusente,    // the source is gone: nothing written
    DestinoExistente, // "RAS Destino já existente!": nothing written
    DestinoVazio,     // a blank destination: nothing written
};

// The copy, in one transaction: a failure anywhere (key draws exhausted included) leaves
// nothing under the destination and throws.
ResultadoDuplicacao
duplicaRegistro(QSqlDatabase db, const LadoLote &lado, const PedidoDuplicacao &p);

// Whether a record with the reference exists (the destination check).
bool registroExiste(QSqlDatabase db, const LadoLote &lado, const QString &id);

// What the form shows of a source record.
struct FonteDuplicacao
{
    bool existe = false;
    QString referencia;  // REFERENCIA
    QString documento;   // DOCUMENTO
    QString numero;      // NR_RAS
    QString parte;       // "12 - NAME" of the client's own party
    QString contraparte; // of the other party
    QString moeda;       // "USD - DOLAR"
    QString simbolo;     // SIMBOLO of the currency
    QVariant total;      // VR_TOTAL
    QVariant pago;       // VR_PAGO (VR_FATURA)
};
FonteDuplicacao leFonteDuplicacao(QSqlDatabase db, const LadoLote &lado, const QString &id);
