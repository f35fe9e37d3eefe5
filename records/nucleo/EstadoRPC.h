#pragma once

// The RPC as stored, as the RPC editor and the RPC registration form read it, and the
// registry's answer typed by hand: its registry number (NR_RPC) and registration date
// (DATA_RPC). The RPC editor never writes these two columns; the portal flow stores its own
// answer.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct RegistroRPC
{
    QString id;
    QString idVendedor; // ADQ_VEND codes as typed; empty: null
    QString idPresenca;
    int tipoEmpresa = -1;
    QString anoApuracao;                // the year combo's text; empty: null
    std::optional<qint64> vrTotal;      // cents
    std::optional<qint64> participacao; // at 4 places
    QString nrRpc;
    QDate dataRpc;
    QString observacoes;
    QVariant cancelado;
};

// The RPC as stored; nullopt when there is none. Throws ErroBanco.
std::optional<RegistroRPC> leRPC(QSqlDatabase db, const QString &id);

// A registry number counts once it is not blank.
bool rpcRegistrado(const QString &nrRpc);

// The company-type combo: the item index is what TIPO_EMPRESA stores.
QStringList itensTipoEmpresaRPC();
// The combo index of a stored TIPO_EMPRESA: -1 (no selection) for null or outside the items.
int indiceTipoEmpresaRPC(const QVariant &tipoEmpresa);
// The year to select for a stored ANO_APURACAO: empty for null, zero or less.
QString textoAnoApuracao(const QVariant &anoApuracao);

// NOME of an ADQ_VEND code; nullopt when the code is empty or unknown.
std::optional<QString> nomeParteRPC(QSqlDatabase db, const QString &codigo);

// Writes the number and the date as given: an empty number (after trimming) or an invalid date
// empties its column; no other column or table is touched. With `carregado` (the RPC as the
// form loaded it) the row is written only while its number and date are still the loaded ones.
// One transaction, joined to the caller's. False (nothing written) when the RPC is gone or no
// longer as loaded. Throws Erro naming the field for a number that does not fill its mask
// typed (other than the loaded one; recusaNumeroDigitado), ErroBanco.
bool gravaRegistroRPC(QSqlDatabase db,
                      const QString &idRpc,
                      const QString &numero,
                      const QDate &data,
                      const RegistroRPC *carregado = nullptr);
