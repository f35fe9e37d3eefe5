#pragma once

// The payment (invoicing) registration forms' decisions, with no widgets, once for the RP of a
// RAS and the RF of an RVS: the texts of each side, the list's presentation and the two columns
// that take typing, the number and date as typed, when "&Registrar" may send a row, the row
// painted red and the portal call.

#include "base/dados/LadoLote.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct TextosRegistroPagamento
{
    QString titulo;        // " Registro de RP"
    QString unidade;       // uRAS_RP_Registro: the log source
    QString rotuloRef;     // "Ref. RAS:" ("Ref RVS:")
    QString rotuloLista;   // "RP's Cadastrados Neste RAS:"
    QString legenda;       // "RP's em Vermelho: Cancelados"
    QString dicaLista;     // "Selecione o RP Desejado"
    QString dicaRegistrar; // "Registrar RP automaticamente via preenchimento no site"
    QString jaRegistrado;  // "RP já possui nro. de registro!"
    QString pedeProtocolo; // "Informe o Protocolo do RP:"
    QString travamento;    // "edID_RAS;btnPesquisa_RAS;btnSair;"
};
TextosRegistroPagamento textosRegistroPagamento(const LadoLote &lado);
// "Enviar o RP P1 para registro \rvia preenchimento no site?"
QString perguntaRegistroPagamento(const LadoLote &lado, const QString &pagamento);
// "Registro do(s) RP(s) do RAS R1 gravado(s) com êxito!"
QString statusPagamentosGravados(const LadoLote &lado, const QString &referencia);

// The list: the payment columns it never shows, the title of a named one (any other keeps its
// name), its width in characters (0: as the contents give it), and the two that take typing.
QStringList colunasOcultasPagamento(const LadoLote &lado);
QString tituloColunaPagamento(const LadoLote &lado, const QString &coluna);
int larguraColunaPagamento(const LadoLote &lado, const QString &coluna);
bool colunaEditavelPagamento(const LadoLote &lado, const QString &coluna);
// Enter, a click or a double click in the list: from any column but the number and the date,
// to the number.
QString colunaDestinoPagamento(const LadoLote &lado, const QString &coluna);

// The number typed under the mask 99/9999999999: its digits (the slash is shown, not stored),
// at most twelve; nothing when anything else was typed.
std::optional<QString> numeroDigitadoPagamento(const QString &texto);
// The stored number as the list shows it: two digits, a slash, the rest.
QString numeroMostradoPagamento(const QString &numero);

// "&Registrar" sends a payment that has no registry number yet.
bool registrarPagamentoHabilitado(const QVariant &numero);
// CANCELADO -1 (waiting) or 1 (cancelled) paints the row red.
bool pagamentoCancelado(const QVariant &cancelado);

// "&Registrar": EnviarRP (12) or EnviarRF (13), arguments in order.
struct ChamadaPagamentoPortal
{
    int nTipoAcao = 0;
    QString sURL;
    QString sID;           // the row's ID_RAS, trimmed
    QString sNr;           // the record's NR_RAS, trimmed
    QString sID_Pagamento; // ID_RP, trimmed
    bool lMsg = true;
};
ChamadaPagamentoPortal chamadaPagamentoPortal(const LadoLote &lado,
                                              const QString &hostLogon,
                                              const QString &idRegistroDaLinha,
                                              const QString &numeroRegistro,
                                              const QString &pagamento);
