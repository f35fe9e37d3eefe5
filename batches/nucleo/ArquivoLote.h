#pragma once

// The fourteen kinds of batch file: for each, its side, the row it stamps, its XML root and
// schema, how its files and ZIP batches are named, the batch table column that holds its ZIP
// names, its history table, the portal upload that takes it and the texts of its run. Every
// table and column name of a run comes from here (or from the side descriptor it points to);
// values are always bound.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/TipoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QList>
#include <QString>

enum class TipoArquivo {
    RegistroRAS,
    RetificacaoRAS,
    RegistroRVS,
    RetificacaoRVS,
    AditivoRAS,
    RetifAditivoRAS,
    AditivoRVS,
    RetifAditivoRVS,
    RegistroRP,
    CancelamentoRP,
    RetificacaoRP,
    RegistroRF,
    CancelamentoRF,
    RetificacaoRF,
};

struct DefinicaoArquivo
{
    TipoArquivo tipo;
    bool venda = false;       // sale side (RVS, RVS amendments, RF)
    AlvoEstado alvo;          // the row stamped: the record, the amendment's operation, the payment
    Movimento movimento;      // registration, rectification or cancellation
    QString raiz;             // IncluirRAS
    QString esquema;          // incluir_RAS.xsd
    QString prefixoXml;       // RASRET: the XML name's prefix
    int caracteresChave = 0;  // 10, 6, 8: how much of the record key follows; 0: the whole key
    QString prefixoZip;       // RAR, RVRD, RPCAN: kept as written
    int caracteresParte = 10; // how much of the blank-free party name follows (9 or 10)
    QString colunaLote;       // LOTE_RETIF: the batch table's name column of this kind
    QString historico;        // RAS_RETIFICACAO: one row per file; empty for none
    int nTipoAcao = 0;        // the portal upload's kind: 3, 4, 5 or 7
    TipoLote tipoLote;        // the portal's batch variant (protocol, batch and file columns)
    QString tituloProgresso;  // "Iniciando geração de arquivo(s) de Lote - RAS, Aguarde..."
    QString prefixoProgresso; // "Gerando arquivo de Lote RAS - Adquirente "
    // The failure box: "OCORREU UM ERRO AO " + acaoFalha, then the support lines (textoSuporte).
    QString acaoFalha; // "GERAR O ARQUIVO DE LOTE - RAS"
    QString unidade;   // uRAS_XML: the name that opens the kind's ERRO.LOG lines

    const LadoLote &lado() const;
    const QString &tabelaLote() const { return lado().lote; } // RAS_LOTE, RVS_LOTE
    // The stamps the kind puts on its row: batch number, XML file, moment (EstadoRegistro).
    const ColunasLote &colunas() const;
};

// The fourteen, in the order above.
const QList<DefinicaoArquivo> &tiposArquivo();
const DefinicaoArquivo &definicaoArquivo(TipoArquivo tipo);
