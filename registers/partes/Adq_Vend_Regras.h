#pragma once

// The counterparty register without its window: the parties of every record (ADQ_VEND), the
// choices the screen shows for stored values, the fill from the company registry, the
// rectification mark of the records that name a party, the auxiliary data of a client and the
// one-time copy of the company link into the records.

#include "base/funcoes/TextosCodigo.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "base/servicos/ConsultaCNPJ.h"
#include "registers/base/Cadastro_Regras.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

struct LadoLote;

DefinicaoCadastro definicaoAdqVend();
PedidoPesquisa pesquisaAdqVend();

// Why a party may not be deleted, empty when it may: RAS, RVS (archived ones included) or RPC
// records name it, and would show it as not found. The text says which records, a few
// references of each kind. Throws ErroBanco.
QString recusaExclusaoParte(QSqlDatabase db, const QVariant &codigo);

// Input masks of the screen; the columns keep the digits only.
inline constexpr char MascaraCampoCNPJ[] = "99.999.999/9999-99;_";
inline constexpr char MascaraCampoCPF[] = "999.999.999-99;_";
inline constexpr char MascaraCampoCEP[] = "99999-999;_";
inline constexpr char MascaraCampoTelefone[] = "(99)99999-9999;_";

// Items of the choice lists; the stored value is the item's index (itensTipoEmpresa and
// itensMotivoNIF: base/funcoes/TextosCodigo.h).
QStringList itensPessoa();
QStringList itensNacionalidade();
// What the person-type list shows, greyed, for a foreign party: it has none (stored as none
// chosen).
inline constexpr char TextoPessoaEstrangeira[] = "Não se aplica";

enum Nacionalidade { Nacional = 0, Estrangeiro = 1 };
enum Pessoa { Fisica = 0, Juridica = 1 };

// The item a stored choice shows: a null value reads as `nulo`; a negative value or one past
// the last item shows nothing chosen (-1), never what the list held before.
int indiceEscolha(const QVariant &valor, int itens, int nulo);

// A fee as the screen shows it ("#,##0.00" in Brazilian form: "1.234,50"), empty for null; and
// the column value of a typed fee: null when blank, the exact amount when it reads as one,
// else the text as typed (the database refuses it on save).
QString textoValor(const QVariant &valor);
QVariant valorDoTexto(const QString &texto);

// The mask of the CNPJ/CPF field for the person type chosen (a CNPJ when none is).
QString mascaraCNPJ_CPF(int pessoa);

// What the screen holds when Salvar is pressed, for the checks of the save.
struct DadosAdqVend
{
    int nacionalidade = -1; // item of the nationality list
    int pessoa = -1;        // item of the person-type list
    QString cnpjCpf;        // as typed, mask characters included
    // The fee columns (VALOR_PROCESSO, VALOR_PERIODO, VALOR_PROCESSO_PAGTO,
    // VALOR_PERIODO_PAGTO) with their text as typed.
    QList<QPair<QString, QString>> valores;
};
struct RecusaAdqVend
{
    QString coluna; // the column whose field is to be corrected
    QString texto;
};
// What keeps the party from being saved, in screen order; empty when nothing does. A national
// party's CNPJ (its CPF for "Física") needs all its digits and matching check digits; an empty
// one is allowed. A fee must be a number and not negative.
QList<RecusaAdqVend> validaAdqVend(const DadosAdqVend &dados);

// The statuses of the company-registry fill.
inline const QString TextoF7 = QStringLiteral("<F7> - Consulta Dados do CNPJ");

// The columns a registry answer fills, in the order they are written, each value already
// treated and clipped to its column's width (`largura` gives the width of a column, 0 for no
// limit). An empty list: the answer held no rows. Throws Erro with the service's text when the
// lookup failed.
QList<QPair<QString, QString>>
valoresDaConsulta(const MatrizTexto &matriz, const std::function<int(const QString &)> &largura);

// The auxiliary dialog applies (GERAL/OPER_GEST on, OPERADOR_GESTOR and ADQ_VEND.OPERADOR in the
// database) and the party is stored and not foreign (a null nationality counts as national).
bool abreDadosAuxiliares(QSqlDatabase db, const QVariant &codigo);

// The names the auxiliary dialog offers, each list beginning with an empty item.
struct ListasAuxiliares
{
    QStringList operadores;
    QStringList gestores;
};
ListasAuxiliares listasAuxiliares(QSqlDatabase db);
// Writes the operator and managers of a party (trimmed; an empty choice writes empty text).
void gravaAuxiliares(QSqlDatabase db,
                     const QVariant &codigo,
                     const QString &operador,
                     const QString &gestor1,
                     const QString &gestor2);

// Alt+V in the register and the utilities menu item: the question, then, unless the CONFIG
// flag says it ran, both passes (each reporting its own failure), and the flag set when no
// pass failed.
void ConciliaVinculoEmpresa();
