#pragma once

// A generation run: the ticked rows of a batch list, in list order, turned into XML files,
// zipped per client company into batches, each batch a row of the side's batch table. The
// generator of each kind gives the content of one row; the run does the rest.
//
// A group is the adjacent ticked rows of one party key (unticked rows between them do not end
// it). Its writes are one transaction: a failure rolls the group back, deletes what the group
// wrote, logs it and ends the run; groups already ended stay. While a group's transaction is
// open the user's input waits (RetencaoEntrada), so that no other window writes into it.
// A group that meets another workstation's run on its rows (the engine's update or lock
// conflict when it stamps them) waits for it, is rolled back with its files and is run again in
// a new transaction, a few times; rows the other run put in a batch are then skipped. The
// group's refusals are kept for the result once it has ended, so a group run again reports
// each row once.
// Each ZIP takes exactly its group's files: it is written in a work folder of the run as they
// come (no XML file is written on its own) and moved into the batch folder under its name only
// once its group has committed, so that a ZIP in the batch folder always has its batch row;
// nothing existing is overwritten. What a killed run leaves in its work folder is taken up by
// recolheSobrasLote; so is the work of a group whose commit the engine answered with a failure
// (it may have committed): the run ends there as a failure and undoes nothing of that group.

#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/XmlLote.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// One row of the run's list.
struct LinhaExecucao
{
    QVariant chaveParte; // ID_ADQUIRENTE (ID_VENDEDOR): the client company, the group key
    QString nomeParte;   // its name (ADQUIRENTE, VENDEDOR): ZIP name and progress text
    bool marcada = false;
    QVariantList chave; // the row's own keys for the generator: ID_RAS; ID_OPERACAO; ID_RP...
    // The row's batch keys as the list read them, by column (ID_LOTE, ID_LOTE_RETIF, ...; a
    // null value: in no batch). A row whose key of the run's kind is another by the time the
    // run reaches it was put in a batch by another run meanwhile: it is skipped, naming that
    // batch. A row without the run's column here is not checked.
    QHash<QString, QVariant> lotesLidos;
};

// What the generator gives for one ticked row that has a file to write.
struct ArquivoDoRegistro
{
    explicit ArquivoDoRegistro(DocumentoXml doc)
        : documento(std::move(doc))
    {
    }

    QString chaveNome; // the key part of the XML name (nomeArquivoXml)
    DocumentoXml documento;
    // Runs after the file is saved and the batch row exists: the batch-number and file-name
    // stamps (poeNoLote), the history row.
    std::function<void(int idLote, const QString &arquivo)> carimba;
};

// The generator's answer for a row: a file, or nothing (skipped). A skipped row with a text
// adds it to the run's skip messages and the run goes on. A file is checked against the registry's
// rules (ValidacaoLote) before it goes into its ZIP: a file they refuse skips its row as well, with
// a message naming the row and, a line each, the element, the rule and what is wrong; what the
// generator wrote for that row is rolled back.
struct ResultadoRegistro
{
    std::optional<ArquivoDoRegistro> arquivo;
    QString recusa;
};

// Called once per ticked row inside its group's transaction, on the run's connection. It reads the
// record, writes the row's time stamps and sent marks, and builds the tree. Throwing ends the
// run as a failure.
using GeradorRegistro =
    std::function<ResultadoRegistro(QSqlDatabase db, const LinhaExecucao &linha)>;

// A batch the run wrote.
struct LoteGerado
{
    TipoArquivo tipo;
    int idLote = 0;
    QString pasta;        // the batch folder, ending with a separator
    QString zip;          // the ZIP file name, without folder
    QString cnpjCpf;      // the client company's CNPJ/CPF, trimmed
    QStringList arquivos; // the XML files it holds, in the order written
};

struct ResultadoExecucao
{
    QList<LoteGerado> lotes; // in creation order
    int gravados = 0;        // XML files in those batches
    int recusados = 0;       // ticked rows skipped
    QStringList recusas;     // the skip messages of those with a text, in the order of the rows
    bool concluida = false;  // false: a failure (logged) or the user ended the run
    // The failure box's text when a failure ended the run ("OCORREU UM ERRO AO " + the kind's
    // acaoFalha and the support lines): the end of the run (concluiExecucao) shows it alone, or
    // with the batches written before it. Empty otherwise.
    QString falha;
};

struct OpcoesExecucao
{
    // The registry takes ZIP batches up to 5 MB: a group that would pass it goes on in a new
    // batch of the same party.
    qint64 limiteZip = 5'000'000;

    // For a generator that works on many rows at once; both optional. antecipa: called inside a
    // group's transaction, before the generator is called for a row not yet announced, with the
    // ticked rows of the group from that one on (up to `antecipacao` of them), so that it reads
    // them set-wise. conclui: called inside the group's transaction before its commit, so that
    // a generator that gathers its writes puts in the rest; what it throws fails the group as a
    // row's failure does.
    std::function<void(QSqlDatabase db, const QList<LinhaExecucao> &proximas)> antecipa;
    int antecipacao = 200;
    std::function<void(QSqlDatabase db)> conclui;
    // For a generator whose antecipa reads each row's batch keys with it: the key of the run's
    // kind (a null value: in no batch) of an announced row as the group's transaction read it,
    // nullopt for a row it did not read. The run does not read such a row's key again.
    std::function<std::optional<QVariant>(const LinhaExecucao &linha)> loteAntecipado;
    // The generator writes nothing for a row before the row's carimba runs (it gathers its
    // writes): a row whose file the registry's rules refuse then needs no savepoint.
    bool escritaSoNoCarimbo = false;
    // Called when a group's transaction met another workstation's (an update or lock conflict)
    // and was rolled back, before the group is run again in a new one: a generator that gathers
    // its writes drops the group's.
    std::function<void()> recomeca;
};

// What a generator run in blocks (opcoesEmBloco) keeps from one row to the next: the rows it
// read ahead, by key, and the writes it gathered for the group, which Derivado writes
// (escreveGravados(db)) a block at a time and at the group's end at the latest.
template<class Derivado, class Chave, class Lido, class Gravado> struct GeracaoEmBloco
{
    QHash<Chave, Lido> antecipados;
    bool emBloco = false; // the writes wait for concluiGrupo
    QList<Gravado> gravados;

    // A row read ahead is taken once: a second row of it is read again.
    std::optional<Lido> tomaAntecipado(const Chave &chave)
    {
        const auto i = antecipados.find(chave);
        if (i == antecipados.end())
            return std::nullopt;
        std::optional<Lido> lido(std::move(*i));
        antecipados.erase(i);
        return lido;
    }

    void concluiGrupo(QSqlDatabase db)
    {
        antecipados.clear();
        static_cast<Derivado &>(*this).escreveGravados(db);
    }

    // A group run again reads its rows again and gathers its writes anew.
    void recomeca()
    {
        antecipados.clear();
        gravados.clear();
    }
};

// The options of a run whose generator reads the announced rows ahead and gathers its writes
// until the group ends (it writes nothing before a row's carimba). Estado has
// antecipa(db, rows) and is a GeracaoEmBloco.
template<class Estado> OpcoesExecucao opcoesEmBloco(const std::shared_ptr<Estado> &estado)
{
    OpcoesExecucao opcoes;
    opcoes.antecipa = [estado](QSqlDatabase db, const QList<LinhaExecucao> &proximas) {
        estado->antecipa(db, proximas);
    };
    opcoes.conclui = [estado](QSqlDatabase db) {
        estado->concluiGrupo(db);
    };
    opcoes.escritaSoNoCarimbo = true;
    opcoes.recomeca = [estado] {
        estado->recomeca();
    };
    return opcoes;
}

// What killed runs of the side left in the batch folder: each work folder no live run holds is
// emptied and removed; an archive in it whose batch row committed goes into the batch folder
// (unless a file has its name there), anything else in it is deleted. Nothing else of the
// folder is touched. Called at the start of a run and by the batch forms.
void recolheSobrasLote(QSqlDatabase db, bool venda);

// The run: progress on the Progresso service (the kind's caption, then one step per row). It
// shows no box: it returns what it wrote, its skip messages and its failure, for the layer
// above to show once no transaction of the run is open.
ResultadoExecucao geraLotes(QSqlDatabase db,
                            TipoArquivo tipo,
                            const QList<LinhaExecucao> &linhas,
                            const GeradorRegistro &gerador,
                            const OpcoesExecucao &opcoes = {});
