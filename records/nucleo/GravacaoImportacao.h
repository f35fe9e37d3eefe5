#pragma once

// The writes and reads an import of records needs, with no widgets: a record's header and its
// operations as a workbook row gives them, the DI / RE numbers and classifications linked to an
// operation, a payment (invoicing) with its one row, and the parties the rows name. Each one
// joins the caller's transaction (the import's savepoint for the unit) through a Transacao guard
// of its own, so a failure inside leaves nothing of that call (inside a caller's transaction it
// dooms that transaction, as any inner guard does, until the unit's savepoint is rolled back to).
// Table and column names come from the side descriptor (the party column of the client's own party
// is `lado.parte.coluna`, the other party's is `lado.contraparte.coluna`); every value is bound.
// They throw ErroBanco (Erro) and never show. Statements a row runs many times are prepared once
// per transaction.

#include "base/dados/LadoLote.h"
#include "records/nucleo/Duplicacao.h"
#include "records/nucleo/ProcVinc_Regras.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct CabecalhoImportado
{
    QString id{};                        // ID_RAS / ID_RVS
    QString referencia{};                // REFERENCIA; blank: null
    int parteNacional = 0;               // lado.parte column; 0: null
    int parteEstrangeira = 0;            // the other party column; 0: null
    QString moeda{};                     // ID_MOEDA (trimmed, at most 3, padded; blank: null)
    QString observacoes{};               // blank: null
    QString obsInterna{};                // blank: null
    QString numero{};                    // NR_RAS / NR_RVS; blank: null
    QString idExterno{};                 // ID_EXTERNO; blank: null
    std::optional<int> vinculoEmpresa{}; // VINCULO_EMPRESA; empty: null
    bool retificacao = false;            // RETIFICACAO -1, else null
    bool envRefCli = false;              // ENV_REFCLI -1, else null
    QDateTime inclusao{};                // INCLUSAO when valid; else the database's default stays
    std::optional<QString> documento{};  // DOCUMENTO when given (blank: null); else left alone
};

// The header and the operation are written as the one record model shapes them
// (ModeloRegistro.h), the same as the record editor's.

// Inserts the header; with `existente` true overwrites these columns of the stored record (a
// rectification row), leaving totals, batches and registry marks alone.
void gravaCabecalhoImportado(QSqlDatabase db,
                             const LadoLote &lado,
                             const CabecalhoImportado &c,
                             bool existente);
// OBSERVACOES := former text trimmed + "\r" + texto (also when texto is blank).
void acrescentaObservacoes(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &id,
                           const QString &texto);

struct OperacaoImportada
{
    int numero = 1;
    QString servico{};         // ID_SERVICO; blank: null
    QString nbs{};             // ID_NBS (at most 9 digits)
    QString pais{};            // ID_PAIS (3, padded with zeros)
    std::optional<int> modo{}; // MODO_PRESTACAO 1..4
    QDate inicio{}, conclusao{};
    qint64 valor = 0;     // cents
    bool aditivo = false; // ADITIVO -1
    std::optional<int> nrAditivo{};
    // The caller knows no stored operation has the number (the record was just inserted, or
    // the operation just deleted or looked for): the row is inserted at once.
    bool operacaoNova = false;
};
// Inserts the operation under its number, or overwrites the stored one of that number. Without
// `aditivo` a stored operation keeps its ADITIVO and NR_ADITIVO.
void gravaOperacaoImportada(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            const OperacaoImportada &op);

// A DI / RE number linked to the operation: inserted when absent (EXCLUSAO -1, ENVIADO null when
// `exclusao`); a stored one is marked EXCLUSAO -1, ENVIADO null when `exclusao`, else left alone.
// `operacaoNova`: the operation was inserted just before and has no links yet (inserted at once).
void vinculaNumeroImportado(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            int operacao,
                            TipoVinc tipo,
                            const QString &numero,
                            bool exclusao,
                            bool operacaoNova = false);
// A classification of the operation, by the same rule; the code is stored padded with zeros
// ("23" is "023") and a row kept unpadded is found as the same code.
void vinculaEnquadramentoImportado(QSqlDatabase db,
                                   const LadoLote &lado,
                                   const QString &id,
                                   int operacao,
                                   const QString &codigo,
                                   bool exclusao);

// A service of the register (SERVICO) with its classification template (SERVICO_ENQUAD).
struct ServicoCadastrado
{
    QString id{}, nbs{}, pais{};
    std::optional<int> modo{};
    QStringList enquadramentos{};
};
std::optional<ServicoCadastrado> leServicoCadastrado(QSqlDatabase db, const QString &idServico);

struct PagamentoImportado
{
    int operacao = 1;
    QString documento{};
    QString numero{};      // NR_RP / NR_RF; blank: null
    QDate dataRegistro{};  // DATA_RP / DATA_RF
    QDate dataPagamento{}; // DATA_PAGTO / DATA_FATURA
    QString idExterno{};
    bool cancelado = false;                // CANCELADO -1
    bool retificacao = false;              // RETIFICACAO -1
    QDateTime inclusao{};                  // INCLUSAO when valid
    std::optional<qint64> valor{};         // VR_PAGO / VR_FATURA, cents; empty: null
    std::optional<qint64> valorExterior{}; // VR_PAGO_EXT / VR_EXTERIOR
    QString numOpEmpresa{};                // NUMOPEMPRESA; blank: null
};
// A new RP (RF) of the record with its one line: raises CONFIG.CONT_RP (CONT_RF) by 1 (null as
// 0), draws the key with novaChavePagamento, ID_PAGTO (ID_FATURA) by GeraCod within (record, key,
// operation), then stores the record's paid (invoiced) value. Returns the key.
QString inserePagamentoImportado(QSqlDatabase db,
                                 const LadoLote &lado,
                                 const QString &id,
                                 const PagamentoImportado &p,
                                 const QDate &hoje);

// Reads the checks need (registroExiste comes from Duplicacao.h; registroImportado is the same
// read on the statement prepared for the transaction, for a row after row).
bool registroImportado(QSqlDatabase db, const LadoLote &lado, const QString &id);
bool operacaoExiste(QSqlDatabase db, const LadoLote &lado, const QString &id, int operacao);
int contaOperacoes(QSqlDatabase db, const LadoLote &lado, const QString &id);
// The first record holding the registry number (NR_RAS), empty when none.
QString registroPorNumero(QSqlDatabase db, const LadoLote &lado, const QString &numero);
// The stored NR_RP (NR_RF) and record of the first payment holding the number.
struct PagamentoComNumero
{
    QString registro{};
    QString numero{};
};
std::optional<PagamentoComNumero>
pagamentoPorNumero(QSqlDatabase db, const LadoLote &lado, const QString &numero);

// The record's totals stored (gravaTotais) on the statements prepared for the transaction.
void gravaTotaisImportados(QSqlDatabase db, const LadoLote &lado, const QString &id);

// Parties (ADQ_VEND).
int parteExistente(QSqlDatabase db, const QString &codigo); // 0 when none / not a number
struct ParteNacional
{
    QString cnpjCpf{}; // digits only
    QString nome{};
};
// Found by CNPJ_CPF (a blank number: a Brazilian party of that name without one), else created:
// GeraCod key (InsereComNovoCod), PESSOA 0 for 11 digits / 1 for 14 (else null), NACIONALIDADE 0.
int parteNacionalImportada(QSqlDatabase db, const ParteNacional &p);
struct ParteEstrangeira
{
    QString nome{}, endereco{}, nif{}, pais{};
    std::optional<int> tipoEmpresa{}, motivoNif{};
};
// Found by NOME + ENDERECO + NIF (a null matching a null), else created: NACIONALIDADE 1, UF
// "EX", ID_PAIS the first 3 characters padded with zeros ("23" is "023").
// Every party write below stores a country padded the same way, and every find by country
// compares both sides padded, so a party kept unpadded by an older version is still found.
int parteEstrangeiraImportada(QSqlDatabase db, const ParteEstrangeira &p);

// A party as an import brings it from another register: each column given is written (a blank
// text as null), a column not given stays null in a new row and untouched in a stored one. Texts
// are stored trimmed.
struct ParteImportada
{
    std::optional<int> pessoa{}, nacionalidade{}, impExp{}, motivoNif{};
    std::optional<QString> cnpjCpf{}, nome{}, endereco{}, numero{}, complemento{}, bairro{},
        cidade{}, uf{}, cep{}, idPais{}, contato{}, telefone{}, email{}, nif{}, idQuilom{};
};
// A new party under the GeraCod key (InsereComNovoCod); its key.
int insereParteImportada(QSqlDatabase db, const ParteImportada &p);
// The given columns of a stored party; a party gone is refused as changed by another user.
void atualizaParteImportada(QSqlDatabase db, int id, const ParteImportada &p);
// The first party (lowest key) whose column equals the trimmed value exactly; 0 when none or the
// value is blank.
enum class ChaveParte { Nome, CnpjCpf, IdQuilom };
int parteImportadaPor(QSqlDatabase db, ChaveParte chave, const QString &valor);
// The first party (lowest key) of that name and country (a blank country: one stored without);
// 0 when none or the name is blank.
int parteImportadaPorNomeEPais(QSqlDatabase db, const QString &nome, const QString &pais);

// The customer workbook's reads and writes (the Marvoll layout).

// "%", "_" and the escape character itself escaped for LIKE ... ESCAPE '\\' (the backslash).
QString escapaLike(const QString &texto);
// The first country (lowest ID_PAIS) whose description, upper-cased, contains one of the texts
// upper-cased (blank texts are left out); empty when none does or every text is blank.
QString paisPorDescricao(QSqlDatabase db, const QStringList &textos);
// ID_MOEDA of the first currency (lowest ID_MOEDA) of that symbol; empty when none.
QString moedaPorSimbolo(QSqlDatabase db, const QString &simbolo);

// A foreign party of the name (compared upper-cased) and, when `pais` is given, of that country
// (a blank one: a party stored without country); the lowest key.
struct ParteEncontrada
{
    int id = 0;
    std::optional<int> tipoEmpresa{};
};
std::optional<ParteEncontrada>
partePorNome(QSqlDatabase db, const QString &nome, const std::optional<QString> &pais);
// A new foreign party of the workbook (NACIONALIDADE 1, UF "EX", the GeraCod key); its key.
int criaParteEstrangeira(QSqlDatabase db,
                         const QString &nome,
                         const QString &endereco,
                         const QString &nif,
                         const QString &pais);

// Links a DI / RE number to the operation unless some operation of the record has it already;
// false then (nothing written).
bool vinculaNumeroNoRegistro(QSqlDatabase db,
                             const LadoLote &lado,
                             const QString &id,
                             int operacao,
                             TipoVinc tipo,
                             const QString &numero);

// The next RP (RF) code of the record made of `prefixo` and a number: the highest number
// among the record's codes that are `prefixo` followed by digits only, plus 1, raised further
// while an RP (RF) of any record has the code. The code may exceed the column: the caller
// checks its length.
QString proximoCodigoPagamento(QSqlDatabase db,
                               const LadoLote &lado,
                               const QString &id,
                               const QString &prefixo);
// A new RP (RF) of the record under the code given, with its one line (ID_PAGTO by GeraCod
// within record, code and operation), the columns given as inserePagamentoImportado writes them;
// then the record's totals. No counter of CONFIG is raised.
void inserePagamentoComCodigo(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &id,
                              const QString &codigo,
                              const PagamentoImportado &p);
