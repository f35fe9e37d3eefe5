#pragma once

// The decisions of the lookup dialog, apart from its window: the statements it runs, the
// dressing of its result columns and the display formats.

#include "db/Catalogo.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QWidget;

// One search option of a lookup: its caption and the column it searches.
struct OpcaoPesquisa
{
    QString titulo;
    QString campo;
};

// What a lookup is asked: the table as written after FROM ("ADQ_VEND", "RAS"), the column whose
// value it returns, the search options in the order offered, a condition joined with AND to
// every search (its values bound), the register's menu item that Insert opens (the user's
// right to it is its enabled state; none: no Insert) and the name of the caller's dataset
// ("cdsRAS"), which chooses the dressing of the result columns.
struct PedidoPesquisa
{
    QString tabela{};
    QString campoChave{};
    QList<OpcaoPesquisa> opcoes{};
    CondicaoSql filtro{};
    QAction *itemIncluir = nullptr;
    QString origem{};
};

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
// the filter joined with AND, at most `limite` rows. Lookups over the record table of a side
// (RAS, RVS) bring the names of both parties, and their Adquirente/Vendedor options match the
// party's name or code. Throws Erro for a name that is not an identifier, ErroBanco for an unknown
// table.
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
    QHash<QString, QString> titulos{};     // caption per field (trailing blanks are part of it)
    QSet<QString> ocultos{};               // fields not shown
    QHash<QString, QString> mascaras{};    // edit-mask display per field ("99\/99999999;0")
    QSet<QString> dinheiro{};              // "#,##0.00"
    QHash<QString, int> larguras{};        // display width in characters
    QList<QPair<QString, int>> posicoes{}; // zero-based place in the field order

    // Adds a caption; a size pads or cuts it to that many characters and widens the column.
    VestimentaPesquisa &titulo(const QString &campo, const QString &texto, int tamanho = 0);
};

// Edit masks shared by the dressings of several subsystems.
inline constexpr char MascaraCNPJ[] = "99\\.999\\.999\\/9999\\-99;0";
inline constexpr char MascaraCPF[] = "999\\.999\\.999\\-99;0";
inline constexpr char MascaraNBS[] = "9\\.9999\\.99\\.99;0";
inline constexpr char MascaraNrRegistro[] = "99\\/99999999;0";

// The subsystem that owns a table registers the dressing of its lookups at start, under the
// name of the source dataset (any case). A dressing that depends on the result gets
// `pessoaPrimeiraLinha`, the PESSOA of the first row when the result has that column.
using VesteResultado = std::function<VestimentaPesquisa(const QVariant &pessoaPrimeiraLinha)>;
void registraVestimentaPesquisa(const QString &origem, VestimentaPesquisa vestimenta);
void registraVestimentaPesquisa(const QString &origem, VesteResultado veste);

// The dressing registered for `origem`; none (field names as captions) for any other name.
// Fields the result lacks are simply not dressed.
VestimentaPesquisa vestimentaPesquisa(const QString &origem,
                                      const QVariant &pessoaPrimeiraLinha = {});

// Display of a value through an edit mask whose literals are not stored (";0"): "9"/"0" take
// a digit (or any character held), "\x" shows x. A value longer than the mask is shown as is.
QString aplicaMascara(const QString &mascara, const QString &valor);
// "#,##0.00" with Brazilian separators, from an exact decimal text or a number: "1.234,50".
QString formataDinheiro(const QVariant &valor);
