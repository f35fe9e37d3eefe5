#pragma once

// The decisions of the lookup dialog, apart from its window: the statements it runs, the
// dressing of its result columns and the display formats.

#include "db/Catalogo.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class ClientDataSet;
class QWidget;

// One search option of a lookup: its caption and the column it searches.
struct OpcaoPesquisa
{
    QString titulo;
    QString campo;
};

// Filled by every caller just before PesquisaRegistro; the dialog takes it and empties it.
extern QList<OpcaoPesquisa> CamposPesquisa;
// The caller's dataset; its name chooses the column dressing of the result.
extern QPointer<ClientDataSet> DataSetOrigemPesquisa;
// The key a register saved last (null after a failed save). A lookup consumes it only after
// opening that register itself (see registraCadastroPesquisa).
extern QVariant UltimaChaveGravada;

// Returns UltimaChaveGravada and sets it to null.
QVariant consomeUltimaChaveGravada();

// Opens the register of a table over the lookup (pai) and returns the key of the record saved
// there, or a null value when nothing was saved. The registers install theirs.
using AbreCadastroPesquisa = std::function<QVariant(QWidget *pai)>;
void registraCadastroPesquisa(const QString &tabela, AbreCadastroPesquisa abre);
AbreCadastroPesquisa cadastroPesquisa(const QString &tabela);

// A statement and its bound values.
struct ComandoPesquisa
{
    QString sql;
    QHash<QString, QVariant> params;
};

// Longest search text (the edit takes no more).
constexpr int TamanhoMaximoPesquisa = 200;

// Rows fetched per page: the grid asks for the next page when scrolled to its end.
constexpr int PaginaPesquisa = 100;

// The "contains" search on one option: case-insensitive, the text bound as a LIKE pattern,
// the filter joined with AND, at most `limite` rows. RAS and RVS lookups bring the names of the
// acquirer and the vendor, and their Adquirente/Vendedor options match the party's name or
// code. Throws Erro for a name that is not an identifier, ErroBanco for an unknown table.
ComandoPesquisa montaPesquisa(QSqlDatabase db,
                              const QString &tabela,
                              const OpcaoPesquisa &opcao,
                              const QString &texto,
                              const CondicaoSql &filtro,
                              int limite);
// The row whose key column equals the key exactly (after an insert through the lookup).
ComandoPesquisa montaPesquisaChave(QSqlDatabase db,
                                   const QString &tabela,
                                   const QString &campoChave,
                                   const QVariant &chave,
                                   const CondicaoSql &filtro,
                                   int limite);

// Column dressing of a result, chosen by the name of the caller's dataset.
struct VestimentaPesquisa
{
    QHash<QString, QString> titulos;     // caption per field (trailing blanks are part of it)
    QSet<QString> ocultos;               // fields not shown
    QHash<QString, QString> mascaras;    // edit-mask display per field ("99\/99999999;0")
    QSet<QString> dinheiro;              // "#,##0.00"
    QHash<QString, int> larguras;        // display width in characters
    QList<QPair<QString, int>> posicoes; // zero-based place in the field order
};

// `pessoaPrimeiraLinha` is the PESSOA of the first row of a counterparty result (it picks the
// CNPJ or CPF mask for the whole column). Fields the result lacks are simply not dressed.
VestimentaPesquisa vestimentaPesquisa(const QString &origem,
                                      const QVariant &pessoaPrimeiraLinha = {});

// Display of a value through an edit mask whose literals are not stored (";0"): "9"/"0" take
// a digit (or any character held), "\x" shows x. A value longer than the mask is shown as is.
QString aplicaMascara(const QString &mascara, const QString &valor);
// "#,##0.00" with Brazilian separators, from an exact decimal text or a number: "1.234,50".
QString formataDinheiro(const QVariant &valor);
