#pragma once

// The expression language of the report layouts: fields, variables, literals, arithmetic,
// concatenation, comparisons, IIF, null tests, a fixed set of functions and the SUM and COUNT
// aggregates. Nothing of a layout is ever run as code: an expression is parsed into a tree that
// this unit evaluates, and anything it does not know is refused when the layout is read.
// The language is described in reports/EXPRESSOES.md.

#include "platform/Erros.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class FormatoExibicao;

// A layout that cannot be used: it does not parse, or it names a field, variable, band or
// function that does not exist. The text names the file and the object where the layout layer
// knows them; compiling an expression names the character position within it.
class ErroLayout : public Erro
{
public:
    explicit ErroLayout(const QString &texto, int posicao = -1)
        : Erro(texto)
        , m_posicao(posicao)
    {
    }
    // Character offset within the expression or template (0-based), -1 when not about one.
    int posicao() const { return m_posicao; }

private:
    int m_posicao;
};

// What an expression reads while the engine prepares the pages.
struct ContextoExpressao
{
    virtual ~ContextoExpressao() = default;
    // The current row's value of `campo` in the data source bound as `fonte`.
    virtual QVariant campo(const QString &fonte, const QString &campo) const = 0;
    virtual QVariant variavel(const QString &nome) const = 0;
    // The accumulated value of aggregate number `indice` of the expression (or template)
    // being evaluated: a sum or a count (zero while nothing was added).
    virtual QVariant agregado(int indice) const = 0;
    virtual int pagina() const = 0;
    // Zero in the first pass, when the count of pages is not known yet.
    virtual int totalPaginas() const = 0;
    virtual QDateTime agora() const = 0;
    // The run's null option: true turns null field values into 0 (numbers) or empty text.
    virtual bool converteNulos() const = 0;
};

struct Agregado
{
    enum Funcao { Soma, Contagem };
    // Which rows an aggregate adds up:
    // - Banda: the rows that belong to the band holding the expression (a data band's footer:
    //   its data band's rows under the current master; a group header or footer: the group's
    //   rows; the report summary: every row; a page footer: the rows of the page);
    // - Grupo: the rows of the innermost group open where the expression prints;
    // - Relatorio: every row printed so far in the report (a running total).
    enum Escopo { Banda, Grupo, Relatorio };
    Funcao funcao = Soma;
    // The data band whose rows are added up; empty for the data band the holding band belongs
    // to (the engine decides which).
    QString banda;
    Escopo escopo = Banda;
};

// Adds the values of one aggregate exactly: whole numbers stay whole, decimals are added at
// eight places (no drift from adding doubles), nulls are skipped.
class AcumuladorAgregado
{
public:
    // Throws ErroLayout for a value that is not a number.
    void adiciona(const QVariant &valor);
    void zera();
    // Zero while nothing was added; a whole number, or the double nearest the exact decimal
    // sum.
    QVariant valor() const;

private:
    bool m_real = false;       // a value with decimals was added: the sum is at scale 8
    bool m_aproximado = false; // too large for the exact sum: added as doubles from then on
    qint64 m_inteiro = 0;
    double m_aproximadoValor = 0;
};

class Expressao
{
public:
    Expressao();
    // Throws ErroLayout naming the position of the fault.
    static Expressao compila(const QString &texto);

    // Throws ErroLayout when a value has the wrong kind for its operator or function (text
    // times a number, say). Division by zero gives null.
    QVariant avalia(const ContextoExpressao &contexto) const;

    QString texto() const;
    // Every (source, field) read, in the order written, without repeats; the layout check
    // refuses a field its source does not have.
    QList<QPair<QString, QString>> campos() const;
    // Every report variable read (the system values Page, TotalPages, Date, Time, Now are not
    // variables).
    QStringList variaveis() const;
    // The SUM and COUNT calls, in the order written; agregado(i) of the context answers
    // for the i-th.
    const QList<Agregado> &agregados() const;
    // The current row's contribution to aggregate `indice`: for SUM the argument's value (null
    // is not added; with the null option on it counts as 0), for COUNT 1, or null when its
    // argument is null.
    QVariant argumentoAgregado(int indice, const ContextoExpressao &contexto) const;
    // True when the value depends on the count of pages, which needs a second pass.
    bool usaTotalPaginas() const;

    struct Dados;

private:
    std::shared_ptr<const Dados> m_d;
};

// A text with expressions in square brackets: "Total: [SUM(<DADOS.VALOR>)]". "[[" writes a
// bracket. Each expression's value is shown with the object's display format.
class ModeloTexto
{
public:
    ModeloTexto();
    // Throws ErroLayout naming the position of the fault within the whole text.
    static ModeloTexto compila(const QString &texto);
    QString avalia(const ContextoExpressao &contexto, const FormatoExibicao &formato) const;

    QString texto() const;
    // True when the text has no expression: it prints as written.
    bool estatico() const;
    // The same introspection as Expressao, over all its expressions; aggregates are numbered
    // across them, in the order written.
    QList<QPair<QString, QString>> campos() const;
    QStringList variaveis() const;
    const QList<Agregado> &agregados() const;
    QVariant argumentoAgregado(int indice, const ContextoExpressao &contexto) const;
    bool usaTotalPaginas() const;

    struct Dados;

private:
    std::shared_ptr<const Dados> m_d;
};

// Texts of stored codes, as the reports show them (the register's lists, RetTxtModoPrestacao).
QString textoTipoEmpresa(const QVariant &codigo);   // ADQ_VEND.TIPO_EMPRESA, RAS.VINCULO_EMPRESA
QString textoMotivoNif(const QVariant &codigo);     // ADQ_VEND.MOTIVO_NIF
QString textoModoPrestacao(const QVariant &codigo); // MODO_PRESTACAO, via RetTxtModoPrestacao
QString textoStatusLote(const QVariant &codigo);    // batch STATUS (NR, EP, EX, FA, PS, PR)
