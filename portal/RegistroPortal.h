#pragma once

#include "base/dados/LadoLote.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The registration and the rectification of one RAS or RVS through the portal's own web forms
// (flow kinds 10, 11, 14 and 15): what differs between the two sides, the record as the flows
// type it, the values in the portal's forms and what the confirmation page writes. Widget-free,
// so that the rules are tested without a browser.

// Flow kinds of these flows.
bool fluxoRegistroWeb(int nTipoAcao);       // 10, 11, 14, 15
bool retificacaoRegistroWeb(int nTipoAcao); // 14, 15

// What a single-record flow looks for on the confirmation page, writes in the audit row and
// shows, the same sentences for every kind of record ("RAS", "RVS", "RP", "RF").
struct TextosEnvioWeb
{
    QString textoIncluido;        // "O RAS foi incluído com sucesso"
    QString textoRetificado;      // "O RAS foi retificado com sucesso"
    QString acaoRegistro;         // "Registro Automático de RAS em "
    QString acaoRegistroFalha;    // "Registro Automático de RAS falhou em "
    QString acaoRetificacao;      // "Retificação Automática de RVS em "
    QString acaoRetificacaoFalha; // "Retificação Automática de RAS falhou em "
    QString mensagemRegistro;     // "RAS Registrado com sucesso!\rNúmero de Registro do RAS: "
    QString mensagemRegistroFalha;
    QString mensagemRetificacao; // "RAS retificado com sucesso!"
    QString mensagemRetificacaoFalha;
};
TextosEnvioWeb textosEnvioWeb(const QString &sigla);

struct LadoRegistroWeb : TextosEnvioWeb
{
    const LadoLote *lado = nullptr; // record, operation, classification and DI/RE tables
    QString inicioRegistro;         // "/SiscoservAqui/registroIncluir.do"
    QString inicioRetificacao;      // "/SiscoservAqui/registroRetificar.do"
    QString colunaParte;            // ID_VENDEDOR: the foreign party of the record
    QString tituloParte;            // "1. DADOS DO VENDEDOR"
    QString tituloCadastro;         // "Incluir RAS (Incluir Informações Cadastrais)"
    QString tabelaRetificacao;      // RAS_RETIFICACAO
    bool digitaEmpregador = false;  // the RAS operation's employer CNPJ
    bool digitaRC = false;          // the RVS classification's RC number
};

// The side of a flow kind: the acquisition side for 10 and 14, the sale side for 11 and 15.
const LadoRegistroWeb &ladoRegistroWeb(int nTipoAcao);

// Paths after the application host of steps 2 on, as the portal writes them.
QStringList paginasRegistroWeb(int nTipoAcao);

// ---- the record as the flows type it ----

struct EnquadramentoWeb
{
    QString codigo; // ID_ENQUADRAMENTO as stored
    QString rc;     // NR_RC (sale side)
};

struct NumeroWeb
{
    bool di = true; // DI, else RE
    QString numero; // trimmed NR_DI / NR_RE
};

struct OperacaoWeb
{
    int id = 0;
    QDate inicio;
    QDate conclusao;
    QString nbs;
    QString pais;
    int modo = 0;
    qint64 valor = 0; // cents
    QString cnpjEmpregador;
    // The rows the portal types only (linhaDigitadaNoPortal), in code and number order.
    QList<EnquadramentoWeb> enquadramentos;
    // Every DI, then every RE (an amendment's registration: only those not sent yet).
    QList<NumeroWeb> numeros;
};

struct ParteWeb
{
    QString nome, endereco, numero, complemento, bairro, cidade, uf, pais, nif;
    QVariant motivoNif;
};

struct RegistroWeb
{
    QString id;
    QString moeda;
    QString observacoes;
    int vinculo = 0; // VINCULO_EMPRESA, null as 0
    ParteWeb parte;
    QList<OperacaoWeb> operacoes; // in ID_OPERACAO order
    bool possuiPagamento = false; // the record has RP (RF) rows
};

// Reads the record, its foreign party, its operations and their live classifications and DI/RE
// numbers. Throws ErroBanco; Erro when the record does not exist.
RegistroWeb carregaRegistroWeb(QSqlDatabase db, const LadoRegistroWeb &lado, const QString &id);

// ---- values as the portal's forms take them (fixed pt-BR forms, never the system's) ----

// The foreign party's address: street, ", " number, " " complement, " - " district, " - " city
// and " / " state, each only when not empty; the state is left out without a city or when
// semEstado. Empty without a street.
QString enderecoParteExterior(const ParteWeb &p, bool semEstado);
// The id of the NIF reason radio the party forms (RAS, RVS, RPC) click: MOTIVO_NIF 0
// "motivoNif1" ("Dispensado do NIF"), 1 "motivoNif2"; null, -1 ("no reason") or anything else:
// none, nothing is clicked.
QString motivoNifPortal(const QVariant &motivoNif);
QString dataPortal(const QDate &d);       // dd/MM/yyyy
QString valorPortal(qint64 centavos);     // 1.234,56
QString nbsPortal(const QString &nbs);    // 1.0101.11.00
QString numeroPortal(const NumeroWeb &n); // DI yy/nnnnnnn-d, RE yy/nnnnnnnnnn
QString rcPortal(const QString &rc);      // ab/cdefgh
// The classification as the portal's list selects it and names it: the code read as an integer
// ("001" -> "1"). Throws Erro when the code is not a whole number.
QString inteiroPortal(const QString &codigo);
// Whether the page's markup lists the classification (its removal call with that code).
bool paginaTemEnquadramento(const QString &marcacao, const QString &codigo);
// "ab/cdefghij" of a registry number, as the rectification start page asks for it.
QString numeroRegistroPortal(const QString &numero);
// Position of the n-th element (from 0) whose text without punctuation is the NBS code, or -1.
int posicaoNbs(const QStringList &textos, const QString &nbs, int ocorrencia);

// ---- the confirmation page ----

// The registry number that the confirmation page shows after its "sucess" element, punctuation
// removed; empty when there is none or it is all zeros. textos: the page's elements' texts and
// ids in document order.
QString numeroConfirmado(const QStringList &ids, const QStringList &textos);

// What the flow typed and the portal took, written only when the portal confirms.
struct EnvioWeb
{
    QString id;
    QList<QPair<int, QString>> enquadramentos; // (operation, code)
    QList<QPair<int, NumeroWeb>> numeros;
};

// Success of a registration: the number and date on the record, the batch columns emptied (the
// batch it leaves follows its numbers: registraForaDoLote), the rows typed marked as sent and
// the audit row, all in one transaction, tried again when another workstation's save held that
// batch.
void gravaRegistroWeb(QSqlDatabase db,
                      const LadoRegistroWeb &lado,
                      const EnvioWeb &envio,
                      const QString &numero,
                      const QDateTime &momento);
// Success of a rectification: the record marked rectified, its one history row added or moved
// to this moment, the rows typed marked as sent, the rows waiting for removal (EXCLUSAO -1)
// marked removed (1), and the audit row, all in one transaction.
void gravaRetificacaoWeb(QSqlDatabase db,
                         const LadoRegistroWeb &lado,
                         const EnvioWeb &envio,
                         const QDateTime &momento);

// The messages of the confirmation.
QString textoRegistroWeb(const LadoRegistroWeb &lado, const QString &numero);

// ---- amendments: one operation added to a registered RAS or RVS (kinds 16, 17) or an
// amendment registered earlier rectified (18, 19), over the same operation pages ----

bool fluxoAditivoWeb(int nTipoAcao);       // 16, 17, 18, 19
bool retificacaoAditivoWeb(int nTipoAcao); // 18, 19

struct LadoAditivoWeb
{
    const LadoRegistroWeb *registro = nullptr; // the side's record flows
    QString inicioInclusao;                    // "/SiscoservAqui/aditivoIncluir.do"
    QString inicioRetificacao;                 // "/SiscoservAqui/aditivoRetificar.do"
    QString resumoRetificacao;                 // "1- Aditivo ao RAS"
    QString acaoRegistro;         // "Registro Automático de Aditivo RAS realizado em "
    QString acaoRegistroFalha;    // "Registro Automático de Aditivo RAS falhou em "
    QString acaoRetificacao;      // "Retificação Automática de Aditivo RAS realizada em "
    QString acaoRetificacaoFalha; // "Retificação Automática de Aditivo RAS falhou em "
    QString mensagemRegistro;     // "Aditivo de RAS registrado com sucesso!\rNúmero do Aditivo: "
    QString mensagemRegistroFalha;
    QString mensagemRetificacao; // "Aditivo de RAS retificado com sucesso!"
    QString mensagemRetificacaoFalha;
    // The failed rectification's box: the sale side shows it always, the acquisition side
    // only when the caller asked for messages.
    bool falhaRetificacaoSempre = false;
    // The rectification empties the amendment's own batch columns on the operation row too
    // (sale side).
    bool retificacaoLimpaLoteDaOperacao = false;
};

// The side of an amendment kind: acquisition for 16 and 18, sale for 17 and 19.
const LadoAditivoWeb &ladoAditivoWeb(int nTipoAcao);

// Paths after the application host of steps 2 on, as the portal writes them.
QStringList paginasAditivoWeb(int nTipoAcao);

// The record with the amendment operation as its only operation, and the amendment number the
// registry gave it (NR_ADITIVO, trimmed). Empty when the record has no operation of that key.
// The registration (retificacao false) types only the DI and RE rows not sent yet (ENVIADO
// other than -1); the rectification every row the record's flows type.
struct AditivoWeb
{
    RegistroWeb registro;
    QString numeroAditivo;
};
std::optional<AditivoWeb> carregaAditivoWeb(QSqlDatabase db,
                                            const LadoRegistroWeb &lado,
                                            const QString &id,
                                            int operacao,
                                            bool retificacao);

// What the confirmation page of an amendment says. textos: the page's elements' texts in
// document order; temAviso: the page has a div starting with "O Aditivo n". A registration
// needs the number in the element after the first one whose text starts with "O Aditivo n"
// (any case): digits only, not zero, at most three once its leading zeros are gone; it is
// kept without them.
struct ConfirmacaoAditivo
{
    bool sucesso = false;
    QString numero;
    QString motivo; // why it failed, for the message; empty on a plain refusal
};
ConfirmacaoAditivo confirmacaoAditivo(bool retificacao, bool temAviso, const QStringList &textos);

// Success of an amendment's registration: the number and date on the operation row, the
// amendment's batch columns emptied on the row (the batch it leaves follows its numbers:
// registraForaDoLote) and on the record, the rows typed marked as sent and the audit row, all
// in one transaction. Throws Erro when the operation or the record is gone (nothing written).
void gravaAditivoWeb(QSqlDatabase db,
                     const LadoAditivoWeb &lado,
                     const EnvioWeb &envio,
                     int operacao,
                     const QString &numero,
                     const QDateTime &momento);
// Success of an amendment's rectification: its one history row added or moved to this moment,
// the operation marked rectified, the rectification's batch columns emptied, the rows typed
// marked as sent, the operation's rows waiting for removal marked removed and the audit row,
// all in one transaction. Throws Erro when the operation or the record is gone.
void gravaRetificacaoAditivoWeb(QSqlDatabase db,
                                const LadoAditivoWeb &lado,
                                const EnvioWeb &envio,
                                int operacao,
                                const QDateTime &momento);

// The message of a failed confirmation, with its reason when there is one.
QString textoFalhaAditivo(const LadoAditivoWeb &lado, bool retificacao, const QString &motivo);
