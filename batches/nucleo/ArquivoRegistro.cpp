/*
 * Builds the registration file of a RAS or RVS record, and the generators that turn list rows into
 * such files for geraLotes. elementosLado picks the element names that differ by side.
 * cabecalhoRegistro, valoresOperacao and operacaoRegistro fill the tree in the registry's order,
 * and documentoRegistro puts them together. Generation runs through one shared EstadoGerador: each
 * row's record is read (from the read-ahead lot in block mode) and is either refused or turned
 * into a file. Its marks are then either written while the tree is built and stamped with
 * poeNoLote once the batch is known, or gathered and flushed whenever 200 are pending.
 */
#include "batches/nucleo/ArquivoRegistro.h"

#include "batches/nucleo/RecusaArquivo.h"
#include "batches/nucleo/ValoresLote.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/MarcasArquivo.h"

#include <memory>
#include <optional>

namespace {

// The elements by which the two sides' files differ.
struct ElementosLado
{
    QString numero;    // NumeroRASEmpresa
    QString nome;      // NomeVendedor: the counterparty
    QString endereco;  // EnderecoVendedor
    QString pais;      // CodigoPaisVendedor
    bool gastoPessoal; // CnpjGastoPessoal on the operations
    bool numeroRc;     // NumeroRc on the classifications
};

// Both descriptors are function-local statics built on the first call, so the returned reference
// stays valid for the program's life; only lado.venda decides which one is returned.
const ElementosLado &elementosLado(const LadoLote &lado)
{
    // clang-format off
    static const ElementosLado compra{QStringLiteral("NumeroRASEmpresa"),
                                      QStringLiteral("NomeVendedor"),
                                      QStringLiteral("EnderecoVendedor"),
                                      QStringLiteral("CodigoPaisVendedor"),
                                      true, false};
    static const ElementosLado venda{QStringLiteral("NumeroRVSEmpresa"),
                                     QStringLiteral("NomeAdquirente"),
                                     QStringLiteral("EnderecoAdquirente"),
                                     QStringLiteral("CodigoPaisAdquirente"),
                                     false, true};
    // clang-format on
    return lado.venda ? venda : compra;
}

// Records whose marks a run gathers before it writes them (MarcasArquivo::marcaRegistrosGravados).
constexpr int RegistrosPorEscrita = 200;

// What a run keeps from one record to the next: the statements of its marks and, when the run
// announces its rows (geraArquivosRegistro), the records read ahead and the marks not yet
// written.
struct EstadoGerador
    : GeracaoEmBloco<EstadoGerador, QString, RegistroArquivo, MarcasArquivo::RegistroGravado>
{
    // Held by reference, so the LadoLote given to novoEstado must outlive every generator and
    // stamp that holds this state.
    const LadoLote &lado;
    // Copied from Ajustes::semEstadoNoEndereco when the state is made, so a later change of the
    // setting does not reach this run's addresses.
    bool semEstado = false;
    std::unique_ptr<MarcasArquivo> marcas;
    // Name of the connection marcas was built on, compared on every call to marcasEm.
    QString conexao;
    // The lot reader used by antecipa; it is dropped whenever marcas is rebuilt and made again on
    // the next antecipa.
    std::unique_ptr<LeituraRegistros> leitura;

    MarcasArquivo &marcasEm(QSqlDatabase db)
    {
        // A first call, or a call on a connection other than the one the marks were built on,
        // rebuilds the marks and drops the reader with them.
        if (!marcas || conexao != db.connectionName()) {
            marcas = std::make_unique<MarcasArquivo>(db, lado);
            leitura.reset();
            conexao = db.connectionName();
        }
        return *marcas;
    }

    void antecipa(QSqlDatabase db, const QList<LinhaExecucao> &linhas)
    {
        marcasEm(db);
        if (!leitura)
            leitura = std::make_unique<LeituraRegistros>(db, lado);
        // Distinct record keys in row order, trimmed as geraRegistro trims them: rows keyed " 7",
        // "7" and "9" give {"7", "9"}, so each record is read once.
        QStringList ids;
        for (const LinhaExecucao &l : linhas) {
            const QString id = l.chave.value(0).toString().trimmed();
            if (!ids.contains(id))
                ids << id;
        }
        // The assignment replaces whatever was read ahead for the previous group.
        antecipados = leitura->le(ids);
    }

    std::optional<RegistroArquivo> le(QSqlDatabase db, const QString &id)
    {
        // A record from the read-ahead lot is used first; when tomaAntecipado gives nothing, the
        // record is read on its own.
        if (std::optional<RegistroArquivo> r = tomaAntecipado(id))
            return r;
        return leRegistroArquivo(db, lado, id);
    }

    void escreveGravados(QSqlDatabase db)
    {
        if (gravados.isEmpty())
            return;
        const QVariantList faltam = marcasEm(db).marcaRegistrosGravados(gravados);
        // The list is cleared before the check, so a throw does not leave marks that were already
        // written to be written again.
        gravados.clear();
        // These are keys whose record was no longer found; the whole run fails with the first of
        // them.
        if (!faltam.isEmpty())
            throw Erro(recusaNaoEncontrado(lado, faltam.first().toString()));
    }
};

ResultadoRegistro geraRegistro(const std::shared_ptr<EstadoGerador> &estado,
                               QSqlDatabase db,
                               const LinhaExecucao &linha)
{
    const LadoLote &lado = estado->lado;
    const QString id = linha.chave.value(0).toString().trimmed();
    ResultadoRegistro r;
    // The record is read through the state, so in block mode it comes from the read-ahead lot.
    const std::optional<RegistroArquivo> registro = estado->le(db, id);
    // A missing or refused record gives only its message and no file.
    r.recusa = recusaRegistroLido(lado, Movimento::Registro, id, registro);
    if (!r.recusa.isEmpty())
        return r;

    // Taken once, so the operations' moment, the gathered marks and the stamp all carry the same
    // instant.
    const QDateTime momento = agora();
    const QString chave = registro->identidade.id;
    if (estado->emBloco) {
        // Every row of the record goes into the file: its marks go in with the batch's.
        r.arquivo.emplace(documentoRegistro(lado, *registro, estado->semEstado));
        r.arquivo->chaveNome = chave;
        // The stamp holds the shared state alive until the batch is saved. Each stamp adds one
        // pending mark, so the stamp of the 200th pending record writes all 200 and empties the
        // list.
        r.arquivo->carimba = [estado, db, chave, momento](int idLote, const QString &arquivo) {
            estado->gravados.append({chave, idLote, arquivo, momento});
            if (estado->gravados.size() >= RegistrosPorEscrita)
                estado->escreveGravados(db);
        };
        return r;
    }

    // Outside block mode, each classification, RE and DI row is marked sent through the callback
    // as its element is written.
    MarcasArquivo &marcas = estado->marcasEm(db);
    DocumentoXml documento = documentoRegistro(
        lado, *registro, estado->semEstado, [&](Anexo anexo, int operacao, const LinhaOperacao &l) {
            marcas.marcaEnviado(anexo, chave, operacao, l.valor);
        });
    // The moment goes on the operations before the file exists; only the record's batch stamp
    // waits for the save.
    marcas.marcaMomentoOperacoes(Movimento::Registro, chave, momento);

    r.arquivo.emplace(std::move(documento));
    r.arquivo->chaveNome = chave;
    // The batch and the file are known once the file is saved; the record's stamps wait for them.
    r.arquivo->carimba = [estado, db, chave, momento](int idLote, const QString &arquivo) {
        // A false result from poeNoLote means the record is gone, which fails the group with the
        // not-found message.
        if (!estado->marcasEm(db).poeNoLote(
                AlvoEstado::Registro, {chave}, Movimento::Registro, idLote, arquivo, momento))
            throw Erro(recusaNaoEncontrado(estado->lado, chave));
    };
    return r;
}

} // namespace

void cabecalhoRegistro(ElementoXml &raiz,
                       const LadoLote &lado,
                       const RegistroArquivo &registro,
                       bool semEstado,
                       Movimento movimento)
{
    const ElementosLado &nomes = elementosLado(lado);
    raiz.define(nomes.numero, numeroRegistroEmpresa(registro.identidade));
    const ContraparteArquivo &c = registro.dadosContraparte;
    raiz.define(nomes.nome, c.nome);
    raiz.define(
        nomes.endereco,
        enderecoLote({c.endereco, c.numero, c.complemento, c.bairro, c.cidade, c.uf}, semEstado));
    raiz.define(nomes.pais, paisLote(c.pais));
    ElementoXml &fiscal = raiz.define(QStringLiteral("IdentificadorFiscal"));
    // Nif when one is present, otherwise the reason it is missing; never both.
    if (!c.nif.isEmpty())
        fiscal.define(QStringLiteral("Nif"), c.nif);
    else
        fiscal.define(QStringLiteral("MotivoNaoPreenchimentoNif"), motivoNifLote(c.motivoNif));
    // TipoVinculacao is left out whenever tipoVinculacaoLote gives an empty string for this
    // movement.
    if (const QString vinculo =
            tipoVinculacaoLote(registro.vinculo, registro.cnpjCpfParte, movimento);
        !vinculo.isEmpty())
        raiz.define(QStringLiteral("TipoVinculacao"), vinculo);
}

ElementoXml &valoresOperacao(ElementoXml &raiz,
                             const LadoLote &lado,
                             const IdentidadeRegistro &identidade,
                             const OperacaoArquivo &op)
{
    ElementoXml &o = raiz.adiciona(QStringLiteral("Operacao"));
    o.define(QStringLiteral("NumeroOperacaoEmpresa"), numeroOperacaoArquivo(identidade, op));
    o.define(QStringLiteral("CodigoNbs"), op.nbs);
    o.define(QStringLiteral("CodigoPaisDestino"), op.pais);
    o.define(QStringLiteral("ModoPrestacao"), modoPrestacaoLote(op.modo));
    // A missing date or value still yields its element, with empty text.
    o.define(QStringLiteral("DataInicio"), dataLote(op.inicio).value_or(QString()));
    o.define(QStringLiteral("DataConclusao"), dataLote(op.conclusao).value_or(QString()));
    o.define(QStringLiteral("Valor"), op.valor ? valorLote(*op.valor) : QString());
    // Only the acquisition side writes the employer's CNPJ, and only when one is set.
    if (elementosLado(lado).gastoPessoal && !op.cnpjEmpregador.isEmpty())
        o.define(QStringLiteral("CnpjGastoPessoal"), cnpjLote(op.cnpjEmpregador));
    return o;
}

ElementoXml &operacaoRegistro(ElementoXml &raiz,
                              const LadoLote &lado,
                              const IdentidadeRegistro &identidade,
                              const OperacaoArquivo &op,
                              const LinhaEscrita &escrita)
{
    const ElementosLado &nomes = elementosLado(lado);
    ElementoXml &o = valoresOperacao(raiz, lado, identidade, op);
    // escrita defaults to an empty function, so rows are reported only when a caller passed one,
    // and each is reported after its element is added.
    const auto marca = [&](Anexo anexo, const LinhaOperacao &linha) {
        if (escrita)
            escrita(anexo, op.id, linha);
    };
    for (const LinhaOperacao &l : op.enquadramentos) {
        ElementoXml &e = o.adiciona(QStringLiteral("Enquadramento"));
        e.define(QStringLiteral("CodigoEnquadramento"), l.valor);
        // NumeroRc goes in only on the sale side, and only for a non-empty RC.
        if (nomes.numeroRc && !l.rc.isEmpty())
            e.define(QStringLiteral("NumeroRc"), rcLote(l.rc));
        marca(Anexo::Enquadramento, l);
    }
    for (const LinhaOperacao &l : op.res) {
        o.adiciona(QStringLiteral("VinculacaoNumRE"), reLote(l.valor));
        marca(Anexo::RE, l);
    }
    for (const LinhaOperacao &l : op.dis) {
        o.adiciona(QStringLiteral("VinculacaoNumDI"), diLote(l.valor));
        marca(Anexo::DI, l);
    }
    return o;
}

TipoArquivo tipoArquivoRegistro(const LadoLote &lado)
{
    return lado.venda ? TipoArquivo::RegistroRVS : TipoArquivo::RegistroRAS;
}

DocumentoXml documentoRegistro(const LadoLote &lado,
                               const RegistroArquivo &registro,
                               bool semEstado,
                               const LinhaEscrita &escrita)
{
    // The root name and the schema come from the file kind's definition, so the side decides both.
    const DefinicaoArquivo &tipo = definicaoArquivo(tipoArquivoRegistro(lado));
    DocumentoXml documento(tipo.raiz, tipo.esquema);
    ElementoXml &raiz = *documento.raiz;

    cabecalhoRegistro(raiz, lado, registro, semEstado, Movimento::Registro);

    for (const OperacaoArquivo &op : registro.operacoes)
        operacaoRegistro(raiz, lado, registro.identidade, op, escrita);

    // The observations and the currency close the tree, after every operation.
    raiz.define(QStringLiteral("InfoComplementar"), infoComplementarLote(registro.observacoes));
    raiz.define(QStringLiteral("CodigoMoeda"), registro.moeda);
    return documento;
}

namespace {

std::shared_ptr<EstadoGerador> novoEstado(const LadoLote &lado)
{
    // The base starts value-initialised, and the address setting is read here, once per generator.
    // marcas and leitura stay empty until the first record needs them.
    return std::make_shared<EstadoGerador>(
        EstadoGerador{{}, lado, Ajustes::semEstadoNoEndereco(), nullptr, {}, nullptr});
}

GeradorRegistro gerador(const std::shared_ptr<EstadoGerador> &estado)
{
    // Every call shares the same state, so the marks and the read-ahead carry over from one row to
    // the next.
    return [estado](QSqlDatabase db, const LinhaExecucao &linha) {
        return geraRegistro(estado, db, linha);
    };
}

} // namespace

GeradorRegistro geradorArquivoRegistro(const LadoLote &lado)
{
    // Block mode stays off here, so marks are written per record as its file is built.
    return gerador(novoEstado(lado));
}

// The run announces its rows: the records are read a lot at a time and their marks written a
// block at a time, before each group's commit at the latest.
ResultadoExecucao
geraArquivosRegistro(QSqlDatabase db, const LadoLote &lado, const QList<LinhaExecucao> &linhas)
{
    const std::shared_ptr<EstadoGerador> estado = novoEstado(lado);
    // Set before any row is generated, so geraRegistro takes the gathering branch; opcoesEmBloco
    // gets this same state.
    estado->emBloco = true;
    return geraLotes(db, tipoArquivoRegistro(lado), linhas, gerador(estado), opcoesEmBloco(estado));
}
