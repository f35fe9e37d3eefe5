#pragma once

// Decisions of the RPC editor that need no window: which reference may be loaded in which mode,
// the record's save, cancellation and deletion, the numbering of its operations and where the
// classifications of an operation are kept (the shared classification rules do the rest).
// Every value is bound; the RPC tables are fixed names.

#include "db/Catalogo.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "records/nucleo/EstadoRPC.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What loading a typed reference leads to.
enum class CargaRPC {
    Reinicia,           // empty reference
    PerguntaInclusao,   // no such RPC: "... não existe!\rDeseja Incluir?"
    Inclui,             // no such RPC after "Incluir": a new one without the question
    JaRegistrado,       // normal mode, RPC with a registry number
    AindaNaoRegistrado, // rectification mode, RPC without one
    Carrega
};
// `incluindo`: the user pressed "Incluir" before typing the reference, so a new one is what they
// asked for.
CargaRPC decideCargaRPC(const QString &referencia,
                        bool retificacao,
                        bool encontrado,
                        const QString &nrRpc,
                        bool incluindo = false);
// The question or warning of a load; empty for the outcomes that show none.
QString textoCargaRPC(CargaRPC c, const QString &referencia);

// CANCELADO -1 (cancelled here) or 1 (cancellation confirmed): not pagamentoVivo.
bool rpcCancelado(const QVariant &cancelado);
// The red label of both pages: "RPC CANCELADO!", "RETIFICAÇÃO" in rectification mode, or none.
QString rotuloRetificacaoRPC(bool cancelado, bool retificacao);

// The lookup's filter: rectification mode offers registered RPCs only (a blank number is none).
CondicaoSql filtroPesquisaRPC(bool retificacao);

// Why the values typed on the data page keep the RPC from being saved, one line each: letters,
// a negative total revenue, a participation below 0 or above 100 %. Empty when none does.
QStringList validaValoresRPC(const QString &receitaTotal, const QString &participacao);
// The same for an operation's invoiced value: letters or a negative value.
QString problemaValorFaturadoRPC(const QString &valorFaturado);

// The next operation number of this RPC: one more than the highest among its own operations,
// the reference matched exactly as stored (a lower-case reference counts its own rows only).
int proximaOperacaoRPC(QSqlDatabase db, const QString &idRpc);

// RPC_ENQUADRAMENTO for the shared classification rules and panel: the sale module's codes
// (MOD_VENDA; the editor does not look at MOD_RPC), an RC number (NUMERO_RC) for any code, and
// neither exclusion marks nor placeholders: an RPC reaches the registry through no batch file,
// so a deleted classification goes at once in every mode.
const EsquemaEnquadramento &esquemaEnquadramentoRPC();
// The classifications of operation `operacao` of the RPC.
AlvoEnquadramento alvoEnquadramentoRPC(const QString &idRpc, int operacao);

// DESCRICAO of an NBS code; nullopt when the code is empty or unknown.
// The company type stored on the commercial presence's register (ADQ_VEND.TIPO_EMPRESA) as an
// item of the RPC's list ("Filial", "Sucursal", "Controlada"); -1 when the party is unknown or
// its type is none of them. Throws ErroBanco.
int tipoEmpresaDaPresenca(QSqlDatabase db, const QString &codigo);
std::optional<QString> descricaoNBS(QSqlDatabase db, const QString &codigo);
