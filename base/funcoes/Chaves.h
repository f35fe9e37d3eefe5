#pragma once

// Record keys, automatic references of RAS and RVS, registry-number validation and the modes
// of supply of a service.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>

class ClientDataSet;
class ErroBanco;

// Equalities that limit GeraCod to some rows, e.g. {{"ID_RAS", "RAS000001/24"}}. Column names
// come from the caller's code; values are bound exactly as given (never upper-cased).
using CondicaoChave = QList<QPair<QString, QVariant>>;

// The largest value of the key column among the rows that meet the condition, plus 1; 1 when
// there is none. Throws ErroBanco.
int GeraCod(const QString &sTabela, const QString &sChave, const CondicaoChave &condicao = {});
int GeraCod(QSqlDatabase db,
            const QString &sTabela,
            const QString &sChave,
            const CondicaoChave &condicao = {});

// True when the database refused a row because its key is taken.
bool violacaoDeChave(const ErroBanco &e);

// How long the key routines keep drawing anew while other workstations take the keys they draw:
// far beyond any burst of simultaneous inserts, short enough that a database that refuses for
// another reason is still reported.
inline constexpr std::chrono::seconds limiteDisputaDeChave{30};

// Draws a key with GeraCod and runs the insert with it. When another workstation took that key
// in between (or, outside a transaction of the caller's, a lock or update conflict got in the
// way), waits a few random milliseconds and draws again, for up to `limite`; inside the caller's
// transaction, whose snapshot misses the rows others commit, it counts on from the taken key.
// Any other failure is thrown at once. `insere` must leave nothing behind when it throws (one
// statement, or a dataset post). Returns the key the row got.
int InsereComNovoCod(QSqlDatabase db,
                     const QString &sTabela,
                     const QString &sChave,
                     const CondicaoChave &condicao,
                     const std::function<void(int)> &insere,
                     std::chrono::milliseconds limite = limiteDisputaDeChave);

// "RAS000015/24": the kind, the counter padded to six digits (more digits stay), "/" and the
// two-digit year.
QString referenciaAutomatica(const QString &tipo, qint64 contador, const QDate &data);

// The next automatic reference of "RAS" or "RVS", or empty text when automatic references are
// off for that kind (or the kind is unknown). The counter in CONFIG is raised and read in one
// statement, so two workstations never get the same reference; one that finds the counter
// being raised by another tries again (up to limiteDisputaDeChave), unless it runs inside the
// caller's transaction. Throws ErroBanco.
QString NovoID(const QString &sTipoProc);
QString NovoID(QSqlDatabase db, const QString &sTipoProc, const QDate &hoje = QDate::currentDate());

// Registry-number check of a RAS, RP, RVS or RF before the calling form saves it. `atual` is
// the kind's record dataset positioned on the record (the RAS, RP, RVS or RF row). Returns
// false after clearing the fields concerned (and explaining, where the rules say so). Other
// kinds, "RPC" included, are accepted at once.
bool ValidaReg(ClientDataSet &atual,
               const QString &sTipoReg,
               const QString &sID_Proc,
               const QDate &dDataReg = {});
// The form that holds the kind's shared dataset (TDM2.cdsRAS, cdsRAS_RP, TDM3.cdsRVS,
// cdsRVS_RF) registers it here once; this form of the call then uses it.
bool ValidaReg(const QString &sTipoReg, const QString &sID_Proc, const QDate &dDataReg = {});
void registraDataSetValidaReg(const QString &sTipoReg, ClientDataSet *ds);

// Modes of supply, MODO_PRESTACAO 1..4; combo item i stands for mode i + 1.
QStringList textosModoPrestacao();
QString RetTxtModoPrestacao(int nIndex);
