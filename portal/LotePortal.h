#pragma once

#include "portal/PedidoPortal.h"

#include <QString>
#include <QStringList>

#include <optional>

// The batch flows of the portal window: which pages, protocol, batch column and record columns
// belong to each flow kind and batch kind. Widget-free, so that callers and tests use the same
// decisions the flows do.

// Flow kinds of the batch flows.
bool fluxoEnvioLote(int nTipoAcao);    // 3, 4, 5, 7
bool fluxoConsultaLote(int nTipoAcao); // 1, 2, 6, 8

// Whether a batch kind belongs to the flow kind's side (registration always does).
bool tipoLoteValido(int nTipoAcao, TipoLote tipo);
// The batch kind that a protocol's first two letters name for the flow kind (upload or query);
// nothing when the letters belong to no batch of that side.
std::optional<TipoLote> tipoLoteDoProtocolo(int nTipoAcao, const QString &protocolo);
// The batch kind whose batch-name column (LOTE, LOTE_RETIF, ..., LOTE_RF_CANC) is given.
std::optional<TipoLote> tipoLoteDaColuna(int nTipoAcao, const QString &coluna);

// Everything that differs between the upload variants.
struct VarianteLote
{
    int nTipoAcao = 0;
    TipoLote tipo = TipoLote::Nenhum;
    QString paginaLote;         // L: the batch page, as navigated
    QString paginaEnvio;        // S: the page the upload is submitted to
    QString prefixo;            // protocol kind expected on S
    QString tabelaLote;         // RAS_LOTE / RVS_LOTE
    QString colunaLote;         // batch-name column holding the ZIP name
    QString tabelaRegistro;     // RAS, RAS_OPERACAO, RAS_RP, RVS, RVS_OPERACAO, RVS_RF
    QStringList chaves;         // key columns of the record table
    QStringList colunasIdLote;  // batch-number columns that tie a record to the batch
    QStringList colunasArquivo; // file-name columns matched against the result page
    QString marcador;           // title of the portal's registration-data form
    QString tituloProgresso;    // "Atualizando Status do RAS"
    QString prefixoProgresso;   // "Atualizando Status do RAS "
    bool aditivo = false;       // amendment variants skip the visibility question
};

// The upload variant of the flow kind and batch kind; null when the pair is not an upload.
const VarianteLote *varianteLote(int nTipoAcao, TipoLote tipo);

// Paths after the application host of steps 2 on, for the upload and the query flows.
QStringList paginasEnvio(const VarianteLote &v);
QString paginaConsulta(int nTipoAcao);
QStringList paginasConsulta(int nTipoAcao);

// The batch folder of the flow kind's side: PRAVENTO.INI PASTAS/XMLRAS or XMLRVS, the
// program's RAS or RVS folder when empty.
QString pastaLote(int nTipoAcao);
// Empty when the batch file may be uploaded: an existing .zip inside the side's batch folder;
// otherwise the reason it may not.
QString recusaArquivoLote(int nTipoAcao, const QString &arquivo);

// A return-file name that the portal proposes, reduced to a plain file name for the protocol
// folder: no folder part, no characters a file name cannot hold, never "." or "..". An empty
// result becomes the protocol; ".xml" is appended when missing.
QString nomeSeguroRetorno(const QString &proposto, const QString &protocolo);

// ---- the registration-data form ----

// "Rua A, 10 Sala 2 - Centro - Cidade / UF"; empty when the street is empty.
QString enderecoParte(const QString &endereco,
                      const QString &numero,
                      const QString &complemento,
                      const QString &bairro,
                      const QString &cidade,
                      const QString &uf);
// "(11) 98765-4321" for eleven digits, "(11) 3456-7890" for ten or fewer.
QString telefonePortal(const QString &telefone);
// True when an element's whole trimmed text is the marker.
bool temMarcador(const QStringList &textos, const QString &marcador);

// ---- the result page ----

// The twelve characters after "Nº do Protocolo" in the protocol table's text, which starts with
// "Nº do Protocolo" followed by the prefix; empty when it does not.
QString protocoloDaTabela(const QString &texto, const QString &prefixo);
inline const QString RotuloProtocolo = QStringLiteral("Nº do Protocolo");
// The last two characters of the status cell.
QString statusDaCelula(const QString &texto);

QString textoEnvioLote(const QString &protocolo);
// The warning of a capture that could not be completed, naming what was missing.
QString textoCapturaIncompleta(const QStringList &faltas);

// ---- the command-line test mode ----

// Whether this program was built for testing (a debug build).
bool compilacaoDeTeste();
// The mode MANUAL is open to test builds and to the administrator ("TOTAL").
bool manualPermitido(bool compilacaoTeste, const QString &permissoes);
