/*
 * Builds the amendment files of both sides for geraLotes. geradorAditivo creates one shared
 * EstadoAditivo per run and returns a generator that is called once per listed operation. Each
 * call reads the operation, checks it against recusaArquivoAditivo, writes the record's number and
 * that one operation into a new document, marks the rows written, and returns a carimba closure
 * that stamps the operation once its batch is known. The state remembers the operations already
 * written, so a key listed twice yields a single file. A rolled-back transaction removes them from
 * that set, so a rerun writes them again.
 */
#include "batches/nucleo/ArquivoAditivo.h"

#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/ArquivoRetificacao.h"
#include "batches/nucleo/DadosArquivo.h"
#include "batches/nucleo/RecusaArquivo.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/MarcasArquivo.h"

#include <QPair>
#include <QSet>

#include <memory>
#include <optional>

namespace {

// NumeroRASEmpresa (NumeroRVSEmpresa): the record's element of both files.
QString elementoNumero(const LadoLote &lado)
{
    // lado.venda alone picks the element, so RAS, RP and RVS callers need no movement to choose
    // it.
    return lado.venda ? QStringLiteral("NumeroRVSEmpresa") : QStringLiteral("NumeroRASEmpresa");
}

// An amendment's operation goes under its own number, whatever the record's ID_EXTERNO or
// reference: an identity without them gives it (numeroOperacaoEmpresa).
IdentidadeRegistro identidadeAditivo(const IdentidadeRegistro &registro)
{
    // The caller's identity is copied and only the copy loses its external id and reference, so
    // the record's number written above still comes from the full identity.
    IdentidadeRegistro i = registro;
    i.idExterno.clear();
    i.enviaReferencia = false;
    return i;
}

// What a run keeps: the operations written, the reading's and the marks' statements of its
// connection (a run of thousands of operations prepares them once per transaction).
struct EstadoAditivo
{
    const LadoLote &lado;
    Movimento movimento;
    QSet<QPair<QString, int>> escritas;
    std::unique_ptr<MarcasArquivo> marcas;
    std::unique_ptr<LeituraRegistro> leitura;
    QString conexao;

    // marcas and leitura are always created together, so checking marcas alone tells whether both
    // exist. A new connection name rebuilds both, because prepared statements belong to the
    // connection that made them.
    void conecta(QSqlDatabase db)
    {
        // The reading of a rectification takes only the rows still pending rectification
        // (PendentesRetificacao); every other movement reads them all.
        if (marcas && conexao == db.connectionName())
            return;
        marcas = std::make_unique<MarcasArquivo>(db, lado);
        leitura = std::make_unique<LeituraRegistro>(db,
                                                    lado,
                                                    movimento == Movimento::Retificacao
                                                        ? LinhasDoArquivo::PendentesRetificacao
                                                        : LinhasDoArquivo::Todas,
                                                    true);
        conexao = db.connectionName();
    }

    MarcasArquivo &marcasEm(QSqlDatabase db)
    {
        conecta(db);
        return *marcas;
    }

    LeituraRegistro &leituraEm(QSqlDatabase db)
    {
        conecta(db);
        return *leitura;
    }
};

ResultadoRegistro
geraAditivo(const std::shared_ptr<EstadoAditivo> &estado, QSqlDatabase db, const LinhaExecucao &l)
{
    const LadoLote &lado = estado->lado;
    const bool retificacao = estado->movimento == Movimento::Retificacao;
    ResultadoRegistro r;
    // Key column 0 is the record id (trimmed) and column 1 the operation number; a non-numeric
    // value gives operation 0.
    const QString id = l.chave.value(0).toString().trimmed();
    const int operacao = l.chave.value(1).toInt();
    // An operation already written in this run returns an empty result: no file and no refusal
    // message.
    if (estado->escritas.contains({id, operacao}))
        return r;
    const std::optional<RegistroArquivo> registro = estado->leituraEm(db).le(id, operacao);
    if (!registro)
        return r; // the record is gone: nothing to say
    // A refusal returns before any mark is written, so a refused operation is left untouched.
    r.recusa = recusaArquivoAditivo(lado, estado->movimento, *registro, operacao);
    if (!r.recusa.isEmpty())
        return r;
    // The reading was asked for this one operation, so the code uses the first operation it
    // returns.
    const OperacaoArquivo &op = registro->operacoes.first();

    const QDateTime momento = agora();
    const DefinicaoArquivo &tipo = definicaoArquivo(tipoArquivoAditivo(lado, estado->movimento));
    DocumentoXml documento(tipo.raiz, tipo.esquema);
    ElementoXml &raiz = *documento.raiz;
    raiz.define(elementoNumero(lado), numeroRegistroEmpresa(registro->identidade));
    const IdentidadeRegistro identidade = identidadeAditivo(registro->identidade);
    const QVariant chave = registro->identidade.id;
    MarcasArquivo &marcas = estado->marcasEm(db);
    // A rectification marks each classification, RE and DI row it wrote, keyed by record,
    // operation and row value. A registration instead marks each row that operationRegistro
    // reports back through the callback.
    if (retificacao) {
        operacaoRetificacao(raiz, lado, identidade, op);
        for (const LinhaOperacao &linha : op.enquadramentos)
            marcas.marcaEscritoNaRetificacao(Anexo::Enquadramento, chave, op.id, linha.valor);
        for (const LinhaOperacao &linha : op.res)
            marcas.marcaEscritoNaRetificacao(Anexo::RE, chave, op.id, linha.valor);
        for (const LinhaOperacao &linha : op.dis)
            marcas.marcaEscritoNaRetificacao(Anexo::DI, chave, op.id, linha.valor);
        // In the group's transaction: a group that fails leaves no history row either.
        marcas.acrescentaHistoricoRetificacao(AlvoEstado::Aditivo, {chave, op.id}, momento);
    } else {
        operacaoRegistro(
            raiz, lado, identidade, op, [&](Anexo anexo, int o, const LinhaOperacao &x) {
                marcas.marcaEnviado(anexo, chave, o, x.valor);
            });
    }
    // The operation is recorded only after its marks are written, so a missing or refused
    // operation can still be tried later in the run.
    estado->escritas.insert({id, operacao});
    // A group rolled back (to be run again) writes the operation again.
    Transacao::aoDesfazer(db.connectionName(), [estado, id, operacao] {
        estado->escritas.remove({id, operacao});
    });

    r.arquivo.emplace(std::move(documento));
    // RASADT + the record's key; RASADTRT + the operation's number and the whole key.
    r.arquivo->chaveNome =
        retificacao ? QString::number(op.id) + registro->identidade.id : registro->identidade.id;
    // The closure holds the shared state and the connection so it can stamp later. When poeNoLote
    // finds no operation row, it throws Erro naming the operation, which aborts the group.
    r.arquivo->carimba = [estado, db, chave, idOp = op.id, momento](int idLote,
                                                                    const QString &arquivo) {
        if (!estado->marcasEm(db).poeNoLote(
                AlvoEstado::Aditivo, {chave, idOp}, estado->movimento, idLote, arquivo, momento))
            throw Erro(nomeRecusaOperacao(estado->lado, chave.toString(), idOp) +
                       QStringLiteral(" não encontrada!"));
    };
    return r;
}

GeradorRegistro geradorAditivo(const LadoLote &lado, Movimento movimento)
{
    // The generator's calls and the rollback callbacks all share this one state. It starts with no
    // statements; the first call of conecta creates them.
    auto estado =
        std::make_shared<EstadoAditivo>(EstadoAditivo{lado, movimento, {}, nullptr, nullptr, {}});
    return [estado](QSqlDatabase db, const LinhaExecucao &linha) {
        return geraAditivo(estado, db, linha);
    };
}

} // namespace

// Any movement other than rectification, cancellation included, maps to the plain amendment kind
// of the side.
TipoArquivo tipoArquivoAditivo(const LadoLote &lado, Movimento movimento)
{
    if (movimento == Movimento::Retificacao)
        return lado.venda ? TipoArquivo::RetifAditivoRVS : TipoArquivo::RetifAditivoRAS;
    return lado.venda ? TipoArquivo::AditivoRVS : TipoArquivo::AditivoRAS;
}

GeradorRegistro geradorArquivoAditivo(const LadoLote &lado)
{
    return geradorAditivo(lado, Movimento::Registro);
}

GeradorRegistro geradorArquivoAditivoRetificacao(const LadoLote &lado)
{
    return geradorAditivo(lado, Movimento::Retificacao);
}

// Each run builds a fresh generator, so its set of written operations starts empty.
ResultadoExecucao geraArquivosAditivo(QSqlDatabase db,
                                      const LadoLote &lado,
                                      const QList<LinhaExecucao> &linhas,
                                      Movimento movimento)
{
    return geraLotes(
        db, tipoArquivoAditivo(lado, movimento), linhas, geradorAditivo(lado, movimento));
}
