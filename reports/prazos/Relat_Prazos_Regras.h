#pragma once

// The deadline report of both sides, without windows: which records it lists, with which
// deadlines, in which order, as the rows its layout prints (master: one row per record; detail:
// the live payments of each listed record). The deadlines themselves are records/nucleo/Prazos'.

#include "reports/base/FiltroRelatorio.h"
#include "reports/motor/Relatorio.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class DadosRelatorio;
struct LadoLote;

struct FiltroPrazos
{
    std::optional<qint64> parte; // the client's party (RAS acquirer, RVS seller); none: all
    QDate inicial, final;        // both valid: operations are chosen by their start date
    bool temPeriodo() const { return inicial.isValid() && final.isValid(); }
};

// The rows of one run and the party text of its variable.
struct LinhasPrazos
{
    LinhasRelatorio registros;  // ID_RAS, REFERENCIA, ID_MOEDA, DESCR_MOEDA, VR_TOTAL, NR_RAS,
                                // DATA_RAS, DATA_LIMITE (sale side ID_RVS, NR_RVS, DATA_RVS)
    LinhasRelatorio pagamentos; // ID_RAS, DOCUMENTO, DATA_PAGTO, DATA_RP, DATA_LIMITE_RP (sale
                                // side ID_RVS, DOCUMENTO, DATA_FATURA, DATA_RF, DATA_LIMITE_RF)
    QString parte;              // "<code> - <name>" of the party given; empty without one
};

// Reads the records of the filter's party (all without one) and lists those with at least one
// counting operation: every operation without a period, with one only those starting within it
// (both ends included). A record's deadline is the earliest of its counting operations'; none
// of them has a start date: no deadline. Rows come sorted by deadline, those without one first,
// then in key order. The progress bar counts the records ("Gerando Relatório - n%") and is
// closed on return, errors included. Throws ErroBanco.
LinhasPrazos preenchePrazos(QSqlDatabase db, const LadoLote &lado, const FiltroPrazos &f);

// The caption of step `posicao` of `total`: "Gerando Relatório - 50%", the share rounded to a
// whole number, halves to the even neighbour.
QString textoProgressoPrazos(int posicao, int total);

// Names of the side's report: layout "RAS_Prazos", file name stem "RAS_PRAZOS", variable
// "ADQUIRENTE" (sale side "RVS_Prazos", "RVS_PRAZOS", "VENDEDOR").
QString layoutPrazos(const LadoLote &lado);
QString arquivoPrazos(const LadoLote &lado);
QString variavelPartePrazos(const LadoLote &lado);

// The proposed file name: "RAS_PRAZOS", then "_" and the party code without punctuation when one
// is given, then "_" and the period's digits when both dates are.
QString nomeArquivoPrazos(const LadoLote &lado, const FiltrosRelatorio &f);

// Fills the run: the records under "frxDBDataset", their payments under "frxDBDataset2" linked
// by the record key. Returns the party text of the variable.
QString vinculaPrazos(DadosRelatorio &dados, const LadoLote &lado, const FiltroPrazos &f);
