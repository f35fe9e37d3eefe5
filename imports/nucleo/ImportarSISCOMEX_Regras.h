#pragma once

// The import of the DI XML files one download run saved: every declaration with a freight
// collect becomes a RAS keyed by its DI number, with one operation carrying the freight (plus,
// when asked, the capatazia converted into the freight currency), the DI linked to it, and the
// importer and the vendors found or created in ADQ_VEND. Widget-free: questions go to the
// caller's callback, progress through the Progresso service.
//
// The files are one run of ExecucaoImportacao, each declaration one unit: a declaration that
// fails (a malformed element, a new importer without its name, a capatazia that cannot be
// converted, a database refusal) leaves nothing and the next one goes on. A file that cannot be
// read at all counts as one failure.

#include "imports/nucleo/ExecucaoImportacao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Who the vendor of an addition is, by its incoterm's group ("Vendedor Incoterms FOB:" and
// "Vendedor Incoterms CIF:" of the form).
enum class VendedorIncoterm {
    Nenhum,        // blank item
    Exportador,    // "Exportador": the supplier of the addition
    Transportadora // "Transportadora": the declaration's carrier
};
// The combo item's text; anything else is Nenhum.
VendedorIncoterm vendedorIncotermDe(const QString &item);

struct OpcoesImportarSISCOMEX
{
    VendedorIncoterm vendedorFOB = VendedorIncoterm::Transportadora;
    VendedorIncoterm vendedorCIF = VendedorIncoterm::Exportador;
    bool thc = false; // "Incluir Acréscimo de Capatazia"
    QString nrDI{};   // the DI number typed in the form (10 digits), blank for a period
    // Converts a capatazia into the freight currency at the registration date: the program
    // passes converteMoeda of base/servicos/Taxas.h. Empty when a rate is missing; may throw Erro.
    // Without one only a capatazia already in the freight currency can be added: any other fails
    // its declaration.
    std::function<std::optional<double>(
        const QString &de, const QString &para, double valor, const QDate &data)>
        converteMoeda{};
    // The day of the period whose download failed after earlier days were saved (invalid: none):
    // the run is then no success, whatever the saved files give.
    QDate diaNaoBaixado{};
    // The overwrite questions and the warning of a typed DI number the service did not find.
    Interlocutor interlocutor{};
};

struct ResultadoImportarSISCOMEX
{
    bool jaEmExecucao = false; // the same import was running: nothing was done
    bool interrompida = false; // ImportarSISCOMEX: the run stopped on an error it showed
    int importados = 0;        // RAS written
    int rejeitados = 0;        // declarations without freight collect
    int falhas = 0;            // declarations (or whole files) that failed
    int ignorados = 0;         // blank DI number, or the overwrite refused
    QStringList numerosRejeitados{};
    QString vendedoresVerificar{}; // "Código: 12 / Nome: X / País: 249\r" per vendor created
    QStringList erros{};           // one line per failure: "<file> - DI <n>: message"
};

// The import of the files (full paths), in order, each declaration committed as it goes in.
// Throws ImportacaoInterrompida when the run cannot go on (the declarations before it stay).
// Puts only the overwrite question and the warning of a typed DI number the service did not find
// to op.interlocutor.
ResultadoImportarSISCOMEX
importaDeclaracoes(QSqlDatabase db, const QStringList &arquivos, const OpcoesImportarSISCOMEX &op);

// The texts the closing messages are made of.
// Rejected numbers separated by ", ", four per line ("\r" between lines).
QString textoRejeitados(const QStringList &numeros);
// The success text only when nothing failed, the download of every day included.
QString textoConclusaoSISCOMEX(const ResultadoImportarSISCOMEX &r, const QDate &diaNaoBaixado = {});
