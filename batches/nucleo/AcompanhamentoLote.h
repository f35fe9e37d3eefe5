#pragma once

// The forms that follow the batches already generated: the six re-send forms (RAS, RAS
// amendment, RP and their RVS, RVS amendment and RF twins) and the four protocol forms (RAS,
// RVS, RP, RF). One table row per form names everything that differs between them; the
// tables, columns and kinds come from the side descriptors (LadoLote, EstadoLinha) and the
// batch-file kinds (ArquivoLote), so that nothing here restates them. Widget-free.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/TipoLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <Qt>

#include <functional>
#include <optional>

enum class MembroAcompanhamento {
    ReenvioRAS,
    ReenvioAditivoRAS,
    ReenvioRP,
    ReenvioRVS,
    ReenvioAditivoRVS,
    ReenvioRF,
    ProtocoloRAS,
    ProtocoloRVS,
    ProtocoloRP,
    ProtocoloRF,
};

// A legend under the grid: its text, its colour (also the text colour of its rows) and the
// batch kinds whose rows it names (and ticks, on the protocol forms).
struct LegendaLote
{
    QString texto;            // "Lote de Registro"
    Qt::GlobalColor cor;      // Qt::darkMagenta is Delphi's clPurple, Qt::darkGreen its clGreen
    QList<TipoArquivo> tipos; // the kinds of the rows it marks
};

// The rows tied to a batch of one family: the records, the amendments' operation rows or the
// payments (invoicings). Unlinking clears, in each row, the first of colunasIdLote that holds
// the batch.
struct LigacaoLote
{
    AlvoEstado alvo;
    QString tabela;            // RAS, RAS_OPERACAO, RAS_RP
    QString chaveRegistro;     // ID_RAS: the record the row belongs to (its party's record)
    QStringList colunasIdLote; // ID_LOTE, ID_LOTE_RETIF, ID_LOTE_CANC
};

struct DefinicaoAcompanhamento
{
    MembroAcompanhamento membro;
    bool venda = false;     // sale side: RVS_LOTE, the seller
    bool protocolo = false; // protocol query form; false: re-send form
    // The batch kinds the form follows, in the order a batch row's filled name column is told:
    // the first filled one gives the row its kind and its name.
    QList<TipoArquivo> tipos;
    // A batch whose protocol was typed by hand in a registration form: no name column, tied
    // by the registration batch column (ID_LOTE). The protocol forms follow it as this kind;
    // the re-send forms skip it (there is no ZIP to send).
    std::optional<TipoArquivo> tipoSemNome;
    int nTipoAcao = 0; // EnviarLote 3, 4, 5, 7; ConsultaProtocolo 1, 2; ConsultaProtocoloFat 6, 8
    QString titulo;    // " Reenviar Lote - RAS"
    QString unidade;   // uRAS_ReenvioLote: the name that opens the form's ERRO.LOG lines
    QString acaoExclusao; // "EXCLUIR O LOTE - RAS": the failure box of "Excluir Lote"
    // The status text per unlinked row, followed by its record key and " do lote...".
    QString textoDesvinculo;
    QList<LegendaLote> legendas;

    const LadoLote &lado() const;
    const QString &tabelaLote() const { return lado().lote; } // RAS_LOTE, RVS_LOTE
    const ParteLote &parte() const { return lado().parte; }   // ID_ADQUIRENTE / ID_VENDEDOR
    // The batch-name columns, in the order of tipos: LOTE, LOTE_RETIF, ...
    QStringList colunasNome() const;
    // The families of rows a batch of this form may hold, each once, in the order of tipos.
    QList<LigacaoLote> ligacoes() const;
};

// The ten, in the order of MembroAcompanhamento.
const QList<DefinicaoAcompanhamento> &membrosAcompanhamento();
const DefinicaoAcompanhamento &definicaoAcompanhamento(MembroAcompanhamento membro);
// The six re-send forms and the four protocol forms.
QList<const DefinicaoAcompanhamento *> membrosReenvio();
QList<const DefinicaoAcompanhamento *> membrosProtocolo();

// What a listed batch is: its kind, the batch-name column that told it (empty for a batch
// without a name) and the trimmed name held there (the list's LOTE).
struct LoteListado
{
    TipoArquivo tipo;
    QString coluna;
    QString nome;
    bool semNome() const { return coluna.isEmpty(); }
    TipoLote tipoLote() const { return definicaoArquivo(tipo).tipoLote; }
    Movimento movimento() const { return definicaoArquivo(tipo).movimento; }
};

// The kind of a batch row (column name -> value, as read from RAS_LOTE / RVS_LOTE): the first
// of the form's name columns that is filled, blanks trimmed. The ZIP name's prefix plays no
// part: an RP registration batch of a party whose name begins with R ("RPR...") stays a
// registration. A row with no name filled is the form's tipoSemNome when its PROTOCOLO is
// filled (its tie to that kind's rows is the listing statement's to check: RAS and RP batches
// typed by hand share RAS_LOTE); otherwise nothing (the form does not follow it).
std::optional<LoteListado> loteListado(const DefinicaoAcompanhamento &membro,
                                       const QVariantMap &linhaLote);

// The legend of a kind; null when the form shows none for it.
const LegendaLote *legendaDoTipo(const DefinicaoAcompanhamento &membro, TipoArquivo tipo);
// The family of rows a batch of this kind holds: what "Excluir Lote" unlinks and F2 lists.
const LigacaoLote &ligacaoDoTipo(TipoArquivo tipo);

// The column "Excluir Lote" clears in a tied row (column name -> value): the first of the
// family's batch columns that holds idLote; nothing when none does. A payment row whose
// ID_LOTE and ID_LOTE_CANC both hold the batch loses only ID_LOTE.
std::optional<QString>
colunaADesvincular(const LigacaoLote &ligacao, const QVariantMap &linha, int idLote);

// A statement with its bound values, in order.
struct ConsultaLote
{
    QString sql;
    QVariantList valores;
};

// The batch rows the form considers, in ID_LOTE order: not closed (LOTE_OK -1), and
// - re-send: not in PS, with one of the name columns filled;
// - protocol: in EP with a protocol, with one of the name columns filled or, without any,
//   tied to the form's nameless kind (ID_LOTE of its family).
// Whether a row still has tied rows is the caller's next step (linhasDoLote).
ConsultaLote consultaLotes(const DefinicaoAcompanhamento &membro);

// The kind a protocol's first two letters name on the form's side ("RR" a rectification, "IA"
// an amendment, "RA" an amendment rectification; "RP"/"RF" a payment (invoicing)
// rectification, "CP"/"CF" a cancellation); any other beginning is a registration.
TipoArquivo tipoDoProtocolo(const DefinicaoAcompanhamento &membro, const QString &protocolo);

// One batch of a follow-up list.
struct LinhaAcompanhamento
{
    int idLote = 0;
    QString parte;   // the party's name, cut to 30 characters; empty when not found
    QString cnpjCpf; // the party's CNPJ/CPF, trimmed
    QString protocolo;
    QString lote; // the ZIP name; empty for a batch typed by hand
    QString status;
    QDate dataProcessamento;
    TipoArquivo tipo = TipoArquivo::RegistroRAS; // from the filled name column
    bool semNome = false;
    QString registro; // the record of the first tied row; empty when none

    Movimento movimento() const { return definicaoArquivo(tipo).movimento; }
    // What the deletion's LOG row names: the batch, or its protocol when it has no name.
    QString nomeOuProtocolo() const { return lote.isEmpty() ? protocolo : lote; }
};

// The batches the form lists, in its order: the re-send forms registration batches first,
// then rectification, then cancellation batches, each by party name and batch; the protocol
// forms by protocol. The party comes through the first row tied to the batch in the family of
// its kind (the records, the amendments' operations or the payments). A batch with no tied row
// is left out, except on the payment protocol forms, which list it with no party; the re-send
// forms also leave out a batch whose tied rows are all done (feitosDoLote), and the protocol
// forms a batch typed by hand whose tied rows all hold their numbers. Reports each batch to
// the progress service; throws ErroBanco.
QList<LinhaAcompanhamento> listaAcompanhamento(QSqlDatabase db,
                                               const DefinicaoAcompanhamento &membro);

// The rows of a batch whose movement is already done although they still point to it: a
// registration answered by a number typed by hand in a registration form (NR_RAS, NR_ADITIVO,
// NR_RF...), a rectification or cancellation marked done (mark 1). Re-sending such a batch
// would register the same record, amendment or invoicing a second time.
struct FeitosDoLote
{
    int ligados = 0;    // the rows tied to the batch in the column of its kind
    QStringList feitos; // those already done, named for the user ("R1", "V1 - RF 2612000001")
    bool todos() const { return ligados > 0 && feitos.size() == ligados; }
    bool alguns() const { return !feitos.isEmpty(); }
};
// Throws ErroBanco.
FeitosDoLote feitosDoLote(QSqlDatabase db,
                          const DefinicaoAcompanhamento &membro,
                          const LinhaAcompanhamento &linha);
// The question asked before re-sending a batch some of whose rows are done, naming them; and
// the notice when all are (the batch is then not sent).
QString perguntaReenvioFeitos(const LinhaAcompanhamento &linha, const FeitosDoLote &feitos);
QString avisoReenvioFeito(const LinhaAcompanhamento &linha);

// The records of a batch (F2): those of every row tied to it in its family; for a payment
// batch one row per payment. Named parameters, bound with the batch key; parametros names
// them without the colon, as the processes window binds them.
struct ProcessosDoLote
{
    QString sql;
    QHash<QString, QVariant> parametros;
    QList<QPair<QString, QString>> titulos; // column, caption
    QStringList ocultos;
    QString colunaNumero; // NR_RAS: shown "99/99999999"
};
ProcessosDoLote processosDoLote(const DefinicaoAcompanhamento &membro,
                                const LinhaAcompanhamento &linha);

// "Excluir Lote": every row of the batch's family that holds it loses the first of its batch
// columns that does (the records core), the batch row is deleted and the LOG row ("LOTE", the
// batch name or else its protocol, "Exclusão de Lote") written, in one transaction: a failure
// leaves everything as it was. status receives each row's text. Throws ErroBanco.
void excluiLote(QSqlDatabase db,
                const DefinicaoAcompanhamento &membro,
                const LinhaAcompanhamento &linha,
                const std::function<void(const QString &)> &status = {});

// A re-send: the upload of the batch's ZIP as it is in the side's batch folder.
struct PedidoReenvio
{
    int nTipoAcao = 0;
    TipoLote tipoLote = TipoLote::Nenhum;
    QString arquivo; // folder + name
    QString cnpjCpf;
    int idLote = 0;
};
// The upload of a listed batch, with the kind of its name column. Nothing, with the reason in
// recusa, when the stored name is not a plain file name or the ZIP is not in the folder.
std::optional<PedidoReenvio> pedidoReenvio(const DefinicaoAcompanhamento &membro,
                                           const LinhaAcompanhamento &linha,
                                           const QString &pasta,
                                           QString &recusa);

// A protocol query, or the import of a return file picked for the batch. A named batch goes
// as the kind its protocol names; a batch typed by hand goes as a registration with its key
// (idLote), by which its records are found.
struct PedidoConsulta
{
    int nTipoAcao = 0;
    bool fatura = false; // payments and invoicings: ConsultaProtocoloFat
    TipoLote tipoLote = TipoLote::Nenhum;
    QString lote;
    QString protocolo;
    QString cnpjCpf;
    int idLote = 0; // only for a batch without a name
};
PedidoConsulta pedidoConsulta(const DefinicaoAcompanhamento &membro,
                              const LinhaAcompanhamento &linha);
