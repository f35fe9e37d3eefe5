#pragma once

// The amendment registration forms' decisions, with no widgets, once for the RAS and the RVS:
// the record as the form shows it, the detail boxes' texts, the list's presentation, the cell
// Enter moves to and the portal call of "&Registrar". Every table and column name comes from
// the side descriptor or a fixed list; every value is bound.

#include "base/dados/LadoLote.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of one side's form.
struct TextosRegistroAditivo
{
    QString titulo;      // " Registro de Aditivo - RAS"
    QString unidade;     // uRAS_Aditivo_Registro: the log source
    QString rotuloLista; // "Aditivos Cadastrados Neste RAS:"
    QString pergunta;    // "Enviar este Aditivo de RAS para registro \rvia preenchimento no site?"
    QString dicaRegistrar; // "Registrar Aditivo de RAS automaticamente via preenchimento no site"
    QString travamento;    // "edID_RAS;btnPesquisa_RAS;btnSair;": what the lock leaves usable
};
TextosRegistroAditivo textosRegistroAditivo(const LadoLote &lado);
// "RAS R1 não cadastrado!"
QString erroRegistroNaoCadastrado(const LadoLote &lado, const QString &referencia);
// "Operação 7 não encontrada no RAS R1"
QString erroOperacaoForaDoRegistro(const LadoLote &lado,
                                   const QString &operacao,
                                   const QString &referencia);
// "Registro do(s) Aditivo(s) do RAS R1 gravado(s) com êxito!"
QString statusAditivosGravados(const LadoLote &lado, const QString &referencia);

// The record as the form loads it.
struct RegistroParaAditivo
{
    QString chave;      // ID_RAS as stored
    QString referencia; // REFERENCIA: the client's reference
    QString total;      // VR_TOTAL as "#,##0.00"; empty when null
    QString simbolo;    // the currency's SIMBOLO, trimmed; empty when the currency is missing
    QString numero;     // NR_RAS, trimmed
    QString documento;  // CNPJ_CPF of the client's own party (RAS: acquirer; RVS: seller)
};
// Nothing when no record has that key. Throws ErroBanco.
std::optional<RegistroParaAditivo>
leRegistroParaAditivo(QSqlDatabase db, const LadoLote &lado, const QString &referencia);

// The code tables behind the detail boxes.
enum class TabelaDetalhe { Servico, NBS, Pais };
// "<code> - <description>", both trimmed; nothing when the code is empty or has no row.
// Throws ErroBanco.
std::optional<QString> textoDetalhe(QSqlDatabase db, TabelaDetalhe tabela, const QString &codigo);

// The list: the operation columns it never shows, the titles of the named ones (any other
// column keeps its name) and the two that take typing.
QStringList colunasOcultasAditivo(const LadoLote &lado);
QString tituloColunaAditivo(const QString &coluna);
bool colunaEditavelAditivo(const QString &coluna);
// Enter in the list: from any column but the number and the date, to the number.
QString colunaAposEnter(const QString &coluna);

// The number typed under the mask 999: digits only, at most three; nothing otherwise.
std::optional<QString> numeroDigitadoAditivo(const QString &texto);

// "&Registrar": the call of the side's amendment flow (16 RAS, 17 RVS), arguments in order.
struct ChamadaAditivoPortal
{
    int nTipoAcao = 0;
    QString sURL;
    QString sParte; // sAdquirente (RAS) or sVendedor (RVS)
    QString sID;    // the operation row's ID_RAS, trimmed
    QString sNr;    // the record's NR_RAS, trimmed
    QString sID_Operacao;
    bool lMsg = true;
};
ChamadaAditivoPortal chamadaAditivoPortal(const LadoLote &lado,
                                          const QString &hostLogon,
                                          const RegistroParaAditivo &registro,
                                          const QString &idRegistroDaLinha,
                                          const QString &operacao);
