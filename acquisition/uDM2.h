#pragma once

#include "base/dados/uDM.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Acquisition data module: the chains of the RAS and RP tables, all on the program connection.
// Forms replace a chain's statement with the rows they need, open it and apply each change at
// once; the named operations below hold the key rules of these tables.
class TDM2 : public QObject
{
    Q_OBJECT
public:
    explicit TDM2(QObject *parent = nullptr);
    ~TDM2() override;
    static TDM2 *instancia();

    PRAVENTUM_CADEIA(RAS)
    PRAVENTUM_CADEIA(RAS_Operacao)
    PRAVENTUM_CADEIA(RAS_Enquad)
    PRAVENTUM_CADEIA(RAS_Operacao_DI)
    PRAVENTUM_CADEIA(RAS_Operacao_RE)
    PRAVENTUM_CADEIA(RAS_DI)
    PRAVENTUM_CADEIA(RAS_RE)
    PRAVENTUM_CADEIA(RAS_Retif)
    PRAVENTUM_CADEIA(RAS_Aditivo_Retif)
    PRAVENTUM_CADEIA(RAS_RP)
    PRAVENTUM_CADEIA(RAS_RP_Dados)
    PRAVENTUM_CADEIA(RAS_RP_DI)
    PRAVENTUM_CADEIA(RAS_RP_RE)
    PRAVENTUM_CADEIA(RAS_RP_Registro)
    PRAVENTUM_CADEIA(RAS_RP_Retif)
    PRAVENTUM_CADEIA(RAS_Lote)
};

// The next operation number of a RAS: the highest one plus 1, the first being 1. The reference
// is matched exactly as stored (a lower-case reference kept by GERAL/NO_UPPER included).
// Throws ErroBanco.
int proximaOperacaoRAS(QSqlDatabase db, const QString &idRas);

// The next automatic RAS reference that no RAS uses yet: a counter left behind by references
// typed by hand is advanced past them. Empty when automatic references are off. Throws
// ErroBanco, or Erro when every draw within the bound was taken.
QString novaReferenciaRAS(QSqlDatabase db, const QDate &hoje = QDate::currentDate());

// RP keys: "yy" + "mm" of the date and the random number (0 to 999998) without leading zeros.
QString chaveRP(const QDate &hoje, quint32 numero);

// Draws RP keys until one is used by no RAS_RP row of any RAS. The key space is finite, so the
// draws are bounded: after `limite` taken keys an Erro says so instead of looping forever.
// `sorteio` gives numbers below 999999 (the random generator in the program).
inline constexpr int limiteSorteiosRP = 1000;
QString novaChaveRP(QSqlDatabase db,
                    const QDate &hoje = QDate::currentDate(),
                    const std::function<quint32()> &sorteio = {},
                    int limite = limiteSorteiosRP);

// Value of a RAS computed from its stored rows, in cents: the operations' VALOR (amendments
// included) and the payment rows' VR_PAGO of RPs neither cancelled (1) nor waiting for
// cancellation (-1). VR_PAGO_EXT never counts.
struct TotaisRAS
{
    qint64 total = 0;
    qint64 pago = 0;
};
qint64 valorPagoRAS(QSqlDatabase db, const QString &idRas);
TotaisRAS totaisRAS(QSqlDatabase db, const QString &idRas);

// Store VR_TOTAL and VR_PAGO (or only VR_PAGO) of the RAS from its stored rows, in one
// statement that touches no other column: header edits pending in an open editor are not
// written by an import that recomputes the totals. Throw ErroBanco.
TotaisRAS gravaTotaisRAS(QSqlDatabase db, const QString &idRas);
qint64 gravaValorPagoRAS(QSqlDatabase db, const QString &idRas);

// The services the imports call with no editor open, over the throwing ones of the record core;
// each reports its own failure ("AO CALCULAR O SALDO DO RAS" / "AO ATUALIZAR O VALOR PAGO DO
// RAS") and returns false then.
bool CalcTotal(const QString &sID_RAS);
bool CalcVrPago(const QString &sID_RAS);
