#pragma once

// The listing both monthly workbooks share: title, headers, one row per fee row with its charge,
// a totals row per client group and the month total row; plus the names the workbooks take
// from the month.

#include "billing/nucleo/PlanilhaMontada.h"
#include "billing/nucleo/RegrasComissao.h"

#include <memory>
#include <optional>

// Upper-cased in the letters a to z only ("Março" gives "MARçO").
QString maiusculasAZ(const QString &texto);
// "<PREFIXO>_MARçO_2024.xlsx".
QString nomeArquivoMensal(const QString &prefixo, int ano, int mes);

// CNPJ_CPF punctuated by position (11 characters as a CPF, any other length as a CNPJ).
QString pontuaCnpjCpf(const QString &texto);
// The registration number of a RAS/RVS (99/99999999) or RP/RF (99/9999999999) line through
// FormataNumero, the one formatter of the records' numbers: its digits as stored (leading zeros
// kept); other kinds, and a number of another shape, as the text itself.
QString numeroRegistro(const QString &tipoProc, const QString &nrProc);

struct OpcoesListagem
{
    // Commission workbook: groups of operator and client name, a totals row only for a group
    // that counted something. Closing workbook: groups of client key, always a totals row.
    bool porOperadorENome = true;
    bool totaisSoComContagem = true;
};

struct ResultadoListagem
{
    QList<Cobranca> cobrancas; // one per row, in the listing's order
    qint64 totalMes = 0;       // cents
    int lancamentos = 0;
    int classificacoes = 0;
    int linhaTotalMes = 0; // the row of the month total
};

// Writes rows 1 to the month total row of `linhas` (already in the listing's order).
ResultadoListagem montaListagem(PlanilhaMontada &p,
                                const QList<LinhaTaxa> &linhas,
                                int ano,
                                int mes,
                                const OpcoesListagem &opcoes);

// --- Reading the month (private bound queries).

class QSqlDatabase;

// Money of a NUMERIC column in cents; empty or not a number counts as 0.
qint64 centavosDe(const QVariant &valor);

// The client's register row, read once per key; nullopt when the key has none.
class LeitorClientes
{
public:
    explicit LeitorClientes(QSqlDatabase db);
    ~LeitorClientes();
    std::optional<ClienteTaxa> cliente(const QVariant &chave);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Walks `total` items of a section on the progress bar (nothing shown for none), with the
// section's text, the item's percentage and "%".
class SecaoProgresso
{
public:
    SecaoProgresso(int total, const QString &titulo, const QString &texto);
    ~SecaoProgresso();
    void avanca(int posicao);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
