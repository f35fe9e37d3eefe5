#pragma once

// What one item of the provider's work earns and what the month's commissions come to: the fee
// rows of the monthly workbooks, their charges (through RegraCobranca, the invoice's own rule),
// the client group totals and counts, the month's value pairs, the spread of the month's costs,
// net values and the commissions of operators, managers and classifiers. Nothing here reads or
// writes the database.

#include "records/nucleo/RegraCobranca.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

// The blank operator, manager or classifier.
inline const QString SemInformacao = QStringLiteral("SEM INFORMAÇÃO");

// One fee row of a monthly workbook (a RAS or RVS operation, a RP, a RF or an entry).
struct LinhaTaxa
{
    QString tipoProc; // "RAS", "RVS", "RP", "RF", "LCT"
    QString nrProc;   // registration number, or the entry's description
    QString cliente;  // client's name, cut to 60
    QString cnpjCpf;
    qint64 vrProcesso = 0; // fee value, cents (empty counts as 0)
    qint64 vrPeriodo = 0;  // period value, cents
    QString operador, gestor1, gestor2;
    QString classificador; // entries only
    QVariant idOperacao;   // RAS and RVS operations only

    // How the row is charged: the invoice's rule over these.
    LinhaCobranca cobranca;
    TaxasCliente taxas; // the client's fees as the register holds them
    // The line that stands for "no entry this month": listed, never charged.
    bool marcador = false;

    bool lancamento() const { return tipoProc == QLatin1String("LCT"); }
};

// The client's register row as the rules need it.
struct ClienteTaxa
{
    QString chave; // ID_ADQ_VEND as text
    QString nome, cnpjCpf;
    TaxasCliente taxas;
    QString operador, gestor1, gestor2;
};

// Fee and period value of a registry row by kind: RP and RF take the payment fees when they are
// greater than 0, else the plain fees.
std::pair<qint64, qint64> taxasDoTipo(const QString &tipoProc, const TaxasCliente &t);

// A fee row of a registry item (RAS/RVS operation, RP, RF). `registro` is the record's key as
// the invoice's rule knows it ("RAS|<ID_RAS>", "RP|<ID_RAS>|<ID_RP>"); nf the invoice (0: none).
LinhaTaxa linhaRegistro(const QString &tipoProc,
                        const QString &nrProc,
                        const QString &registro,
                        const ClienteTaxa &cliente,
                        qint64 nf,
                        const QVariant &idOperacao = {});
// A fee row of an entry: its value and its expense type's commission value (cents).
LinhaTaxa linhaLancamento(const QString &idLcto,
                          const QString &descricao,
                          qint64 valor,
                          qint64 vrComissao,
                          const QString &classificador,
                          const ClienteTaxa &cliente,
                          qint64 nf);

// The listing order "OPERADOR;CLIENTE;TIPO_PROC;NR_PROC" (as text, stable).
void ordenaLinhas(QList<LinhaTaxa> &linhas);

// The charges of the rows in their order, by the invoice's rule.
QList<Cobranca> cobraLinhas(const QList<LinhaTaxa> &linhas);

// A client group's running total and counts.
struct TotaisGrupo
{
    qint64 total = 0; // cents
    int lancamentos = 0;
    int classificacoes = 0;

    void soma(const LinhaTaxa &linha, const Cobranca &c);
    bool contou() const { return lancamentos + classificacoes > 0; }
};

// One of the month's value pairs, per side.
struct ParValores
{
    QString tipoProc;      // kind of the row that added it
    qint64 valor = 0;      // fee value, cents
    qint64 vrComissao = 0; // period value, cents
    std::optional<double> liquido;
    int linha = -1, coluna = -1; // its cell in the commission matrix (zero-based)

    bool lancamento() const { return tipoProc == QLatin1String("LCT"); }
};

// The pair of a charged row: (fee, period) for a per-item charge or an entry, (0, period) for a
// period charge; none for a row not counted.
std::optional<ParValores> parDaLinha(const LinhaTaxa &linha, const Cobranca &c);
// Adds the row's pair unless the list holds an equal pair of the same side.
void adicionaPar(QList<ParValores> &pares, const LinhaTaxa &linha, const Cobranca &c);
// The summary's order "TIPO_PROC;VALOR" (stable).
void ordenaPares(QList<ParValores> &pares);

// The seven commission parameters, as the form shows them (two decimals).
struct ParametrosComissao
{
    double vrLcto = 0, vrHomologacao = 0, vrDespesa = 0, vrBd = 0;
    double percOperador = 0, percGestor1 = 0, percGestor2 = 0;
};

// The month's costs spread over its n counted items; nullopt when n is 0.
struct CustosMes
{
    int n = 0;
    double despesa = 0; // VR_DESPESA / n
    double bd = 0;      // VR_BD / n
};
std::optional<CustosMes>
custosDoMes(const ParametrosComissao &p, int lancamentos, int classificacoes);

// Net value of a pair: registry pairs always; entry pairs only with a fee value above 0.
std::optional<double>
valorLiquido(const ParValores &par, const ParametrosComissao &p, const CustosMes &custos);

struct PartesComissao
{
    double operador = 0, gestor1 = 0, gestor2 = 0;
    double total() const { return operador + gestor1 + gestor2; }
};
PartesComissao partesComissao(double liquido, const ParametrosComissao &p);

// The pair a row earns by: only per-item charges with a fee above 0 and entries with a value
// above 0; matched on side, fee value and period value. -1 when none.
int parDaComissao(const QList<ParValores> &pares, const LinhaTaxa &linha, const Cobranca &c);

enum class Papel { Operador, Gestor1, Gestor2, Classificador };
QString pessoaDaLinha(const LinhaTaxa &linha, Papel papel);
// What the row earns its person in that role (0 when nothing): the matched pair's share, or for a
// classifier the entry's own period value. Registry rows earn their (empty) classifier nothing.
double comissaoDaLinha(const QList<ParValores> &pares,
                       const LinhaTaxa &linha,
                       const Cobranca &c,
                       const ParametrosComissao &p,
                       Papel papel);
// Every person's commission in that role (the pairs must hold their net values).
QMap<QString, double> comissoes(const QList<ParValores> &pares,
                                const QList<LinhaTaxa> &linhas,
                                const QList<Cobranca> &cobrancas,
                                const ParametrosComissao &p,
                                Papel papel);
