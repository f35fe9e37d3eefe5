#pragma once

// A simplified record: a RAS or an RVS with exactly one operation (number 1), kept on one
// screen and marked RAS_SIMPLIFICADO / RVS_SIMPLIFICADO = -1. The operation's NBS code, mode of
// supply and classifications come only from a service template. The rules here have no
// widgets and serve both sides; every table and column name comes from the side descriptor and
// every value is bound.

#include "base/dados/LadoLote.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/EditorRegistro_Regras.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// "uRAS_Simplificado" / "uRVS_Simplificado": the unit named in ERRO.LOG.
QString unidadeSimplificado(const LadoLote &lado);

// The record and its single operation as the screen holds them.
struct DadosSimplificado
{
    QString id; // ID_RAS / ID_RVS
    QString referencia;
    QString documento;
    QString observacoes;
    QString adquirente; // ADQ_VEND codes, empty for none
    QString vendedor;
    QString moeda;
    // The operation.
    QString servico;
    QString nbs;
    QString pais;
    int modo = 0; // MODO_PRESTACAO, 0 for none
    QDate inicio;
    QDate conclusao;
    std::optional<qint64> valor; // cents; empty stores null

    bool operator==(const DadosSimplificado &) const = default;
};

struct LeituraSimplificado
{
    bool encontrado = false;
    bool simplificado = false; // the mark is -1
    QString numero;            // NR_RAS / NR_RVS: the registry's number, empty while unregistered
    bool temOperacao = false;  // operation 1 is stored
    DadosSimplificado dados;
};

// The record and its operation 1, the reference matched exactly as stored. Throws ErroBanco.
LeituraSimplificado leSimplificado(QSqlDatabase db, const LadoLote &lado, const QString &id);

enum class CargaSimplificado {
    Reinicia,         // empty reference
    PerguntaInclusao, // not found: "RAS não encontrado!\rDeseja incluir?"
    NaoSimplificado,  // a record of the full editor
    JaRegistrado,     // registered: the full editor's refusal in inclusion mode
    Carrega
};
CargaSimplificado decideCargaSimplificado(const QString &referencia, const LeituraSimplificado &l);
// The question or warning of each outcome; empty for those that show none.
QString
textoCargaSimplificado(const LadoLote &lado, CargaSimplificado c, const QString &referencia);

// The record as its caller read it (leSimplificado), and whether operation 1 was stored then.
struct SimplificadoLido
{
    DadosSimplificado dados;
    bool temOperacao = false;
};

// Stores the record and its operation 1 in one transaction, the record first (the operation
// refers to it), through the one record model (ModeloRegistro.h): values are shaped as the
// record editor's and the imports' are.
// - `lido` empty: a new record, inserted with the mark -1 (a key already taken is refused by
//   the database);
// - `lido` given: only the columns whose value differs from `lido` are written, and only while
//   the stored row still holds lido's values in them (or already the values being written); a
//   change another user saved since the read is refused ("Registro não encontrado ou alterado
//   por outro usuário") instead of overwritten. The mark, registry columns and totals are not
//   touched. Operation 1 is inserted when `lido` had none.
// Then VR_TOTAL and the paid (invoiced) value are recomputed from the stored rows. Joins a
// transaction the caller holds; run on its own, a conflict on the derived totals is tried again
// (repeteEmConflito). Throws ErroBanco.
TotaisRegistro gravaSimplificado(QSqlDatabase db,
                                 const LadoLote &lado,
                                 const DadosSimplificado &d,
                                 const std::optional<SimplificadoLido> &lido = {});

// A service template as the operation and the record take it: the record editors' reading.
using ModeloServico = ServicoModelo;
inline std::optional<ModeloServico> leModeloServico(QSqlDatabase db, const QString &codigo)
{
    return leServicoModelo(db, codigo);
}

// The warning that refuses a template on this side, empty when it is accepted: mode of supply 3
// (commercial presence in Brazil) never goes on a RAS.
QString recusaModelo(const LadoLote &lado, const ModeloServico &m);
// The template's values put into the record and its operation: service, NBS, country, value,
// mode and the record's currency (taken without a question, whatever it was).
void aplicaModelo(DadosSimplificado &d, const ModeloServico &m);

// The template import: the record and its operation stored as gravaSimplificado does, then the
// operation's classifications replaced by the service's (d.servico), all in one transaction, so
// the old classifications go only when the whole import commits. Returns the codes imported.
// Throws ErroBanco.
QStringList importaModelo(QSqlDatabase db,
                          const LadoLote &lado,
                          const DadosSimplificado &d,
                          const std::optional<SimplificadoLido> &lido = {});

// Deletes the record; its operation, classifications and other children go with it through
// the database. One transaction. Throws ErroBanco.
void excluiSimplificado(QSqlDatabase db, const LadoLote &lado, const QString &id);

// Date checks when a date is left; empty when accepted. An empty date passes both.
QString avisoInicioSimplificado(const QDate &inicio, const QDate &hoje);
QString avisoConclusaoSimplificado(const QDate &inicio, const QDate &conclusao);

// Refusing a template: the RAS editor empties a service code that had no previous one; the RVS
// editor keeps the code typed.
bool limpaServicoRecusado(const LadoLote &lado);

// The description boxes: a party's NOME and a currency's DESCRICAO with its trimmed SIMBOLO;
// nullopt for an empty or unknown code. Throw ErroBanco.
std::optional<QString> nomeParteSimplificado(QSqlDatabase db, const QString &codigo);
using MoedaSimplificado = Moeda;
std::optional<MoedaSimplificado> leMoedaSimplificado(QSqlDatabase db, const QString &codigo);
