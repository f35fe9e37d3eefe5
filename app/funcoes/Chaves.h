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

#include <functional>

class ClientDataSet;
class ErroBanco;
class QComboBox;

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

// Draws a key with GeraCod and runs the insert with it; when another workstation took that key
// in between, draws again (up to `tentativas` times). Returns the key the row got.
int InsereComNovoCod(QSqlDatabase db,
                     const QString &sTabela,
                     const QString &sChave,
                     const CondicaoChave &condicao,
                     const std::function<void(int)> &insere,
                     int tentativas = 10);

// "RAS000015/24": the kind, the counter padded to six digits (more digits stay), "/" and the
// two-digit year.
QString referenciaAutomatica(const QString &tipo, qint64 contador, const QDate &data);

// The next automatic reference of "RAS" or "RVS", or empty text when automatic references are
// off for that kind (or the kind is unknown). The counter in CONFIG is raised and read in one
// statement, so two workstations never get the same reference. Throws ErroBanco.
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
// Appends the four texts to the combo's items (existing items stay).
void EncheComboModoPrestacao(QComboBox *xCombo);
