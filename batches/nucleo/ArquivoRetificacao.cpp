/*
 * Builds the rectification file of a RAS or RVS record and the generator of its run. The tree
 * reuses the registration's header and operation values, then writes each pending classification,
 * RE and DI row, each with an exclusion mark when its removal is pending. On the acquisition side
 * it adds ExcluirGastoPessoal, and it writes the currency only while no live payment ties it. The
 * generator reads the record's pending rows, then refuses it or builds the tree. It marks each
 * written row and the operations' moment and appends a history row inside the group's transaction.
 * Once the file is saved, it stamps the record with its batch.
 */
#include "batches/nucleo/ArquivoRetificacao.h"

#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/RecusaArquivo.h"
#include "batches/nucleo/ValoresLote.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "records/nucleo/EstadoRegistro.h"
#include "records/nucleo/LinhasVivas.h"
#include "records/nucleo/MarcasArquivo.h"

#include <QSet>

#include <memory>

namespace {

// Text of the boolean elements ExcluirGastoPessoal and exclusao.
const QString Verdadeiro = QStringLiteral("true");

TipoArquivo tipoRetificacao(const LadoLote &lado)
{
    return lado.venda ? TipoArquivo::RetificacaoRVS : TipoArquivo::RetificacaoRAS;
}

// The employer's CNPJ (the expenses of a natural person abroad) is an acquisition element.
bool comGastoPessoal(const LadoLote &lado)
{
    return !lado.venda;
}

bool marcado(const QVariant &flag)
{
    // Only -1 counts as set: null, 0 and 1 all read as unset.
    return !flag.isNull() && flag.toInt() == -1;
}

// A classification, RE or DI: its value element, then the exclusion mark when it goes as one.
void adicionaLinha(ElementoXml &operacao,
                   const QString &container,
                   const QString &elemento,
                   const QString &valor,
                   const LinhaOperacao &linha,
                   const QString &rc = {})
{
    ElementoXml &e = operacao.adiciona(container);
    e.define(elemento, valor);
    // NumeroRc is written whenever rc is non-empty, whatever the side; callers that pass no rc get
    // no RC element.
    if (!rc.isEmpty())
        e.define(QStringLiteral("NumeroRc"), rc);
    if (exclusaoPendente(linha.exclusao))
        e.define(QStringLiteral("exclusao"), Verdadeiro);
}

} // namespace

bool moedaNaRetificacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro)
{
    // Every row of every operation counts, not only the first row of the last operation: one
    // live payment is enough to tie the currency.
    Consulta c(db,
               QStringLiteral("SELECT COUNT(*) FROM %1 D "
                              "LEFT JOIN %2 R ON R.%3 = D.%3 AND R.%4 = D.%4 "
                              "WHERE D.%3 = :id AND %5 AND EXISTS (SELECT 1 FROM %6 O "
                              "WHERE O.%3 = D.%3 AND O.ID_OPERACAO = D.ID_OPERACAO)")
                   .arg(lado.dadosPagamento,
                        lado.pagamento,
                        lado.chave,
                        lado.chavePagamento,
                        sqlPagamentoVivo(QStringLiteral("R")),
                        lado.operacao));
    // Trimmed as the generator trims the list key.
    c.bind(QStringLiteral("id"), idRegistro.trimmed());
    // True only when no such row exists: a count of 2, for example, leaves CodigoMoeda out of the
    // file.
    return c.escalar().toInt() == 0;
}

ElementoXml &operacaoRetificacao(ElementoXml &raiz,
                                 const LadoLote &lado,
                                 const IdentidadeRegistro &identidade,
                                 const OperacaoArquivo &op)
{
    ElementoXml &o = valoresOperacao(raiz, lado, identidade, op);
    // Written only on the acquisition side, and only when the flag holds -1.
    if (comGastoPessoal(lado) && marcado(op.exclEmpregador))
        o.define(QStringLiteral("ExcluirGastoPessoal"), Verdadeiro);
    // Each classification's RC goes through rcLote on both sides, and adicionaLinha drops it when
    // the result is empty.
    for (const LinhaOperacao &l : op.enquadramentos)
        adicionaLinha(o,
                      QStringLiteral("Enquadramento"),
                      QStringLiteral("CodigoEnquadramento"),
                      l.valor,
                      l,
                      rcLote(l.rc));
    for (const LinhaOperacao &l : op.res)
        adicionaLinha(
            o, QStringLiteral("VinculacaoNumRE"), QStringLiteral("NumeroRE"), reLote(l.valor), l);
    for (const LinhaOperacao &l : op.dis)
        adicionaLinha(
            o, QStringLiteral("VinculacaoNumDI"), QStringLiteral("NumeroDI"), diLote(l.valor), l);
    return o;
}

DocumentoXml arvoreRetificacao(const LadoLote &lado,
                               const RegistroArquivo &registro,
                               bool comMoeda,
                               bool semEstado)
{
    const DefinicaoArquivo &tipo = definicaoArquivo(tipoRetificacao(lado));
    DocumentoXml doc(tipo.raiz, tipo.esquema);
    ElementoXml &raiz = *doc.raiz;

    // The same header as the registration, but with the link computed by the rectification's rule.
    cabecalhoRegistro(raiz, lado, registro, semEstado, Movimento::Retificacao);

    for (const OperacaoArquivo &op : registro.operacoes)
        operacaoRetificacao(raiz, lado, registro.identidade, op);
    raiz.define(QStringLiteral("InfoComplementar"), infoComplementarLote(registro.observacoes));
    // Left out when moedaNaRetificacao finds a live payment on the record.
    if (comMoeda)
        raiz.define(QStringLiteral("CodigoMoeda"), registro.moeda);
    return doc;
}

GeradorRegistro geradorArquivoRetificacao(const LadoLote &lado)
{
    // The records written in this run, by key, and the marks' statements, kept for the run.
    auto escritos = std::make_shared<QSet<QString>>();
    auto marcas = std::make_shared<std::unique_ptr<MarcasArquivo>>();
    // lado is held by reference, so the side descriptor must outlive the generator.
    return [&lado, escritos, marcas](QSqlDatabase db, const LinhaExecucao &linha) {
        ResultadoRegistro r;
        const QString id = linha.chave.value(0).toString().trimmed();
        // A record already written in this run yields an empty result, with no file and no
        // message, so a record ticked twice goes into only one file.
        if (escritos->contains(id))
            return r;
        std::optional<RegistroArquivo> registro =
            leRegistroArquivo(db, lado, id, LinhasDoArquivo::PendentesRetificacao);
        // semAditivosPendentes runs before the refusal check, so both the check and the tree see
        // the record as it leaves that call.
        if (registro)
            semAditivosPendentes(*registro);
        r.recusa = recusaRegistroLido(lado, Movimento::Retificacao, id, registro);
        if (!r.recusa.isEmpty())
            return r;

        const QDateTime momento = agora();
        // Unlike the registration generator, this one queries the currency and reads the address
        // setting again for each record.
        DocumentoXml doc = arvoreRetificacao(
            lado, *registro, moedaNaRetificacao(db, lado, id), Ajustes::semEstadoNoEndereco());
        const QVariant chave = registro->identidade.id;
        // Created on the first record written and kept for the rest of the run.
        if (!*marcas)
            *marcas = std::make_unique<MarcasArquivo>(db, lado);
        MarcasArquivo &m = **marcas;
        // Each row that goes into the file is marked written in the rectification, by its
        // operation and value.
        for (const OperacaoArquivo &op : registro->operacoes) {
            for (const LinhaOperacao &l : op.enquadramentos)
                m.marcaEscritoNaRetificacao(Anexo::Enquadramento, chave, op.id, l.valor);
            for (const LinhaOperacao &l : op.res)
                m.marcaEscritoNaRetificacao(Anexo::RE, chave, op.id, l.valor);
            for (const LinhaOperacao &l : op.dis)
                m.marcaEscritoNaRetificacao(Anexo::DI, chave, op.id, l.valor);
        }
        m.marcaMomentoOperacoes(Movimento::Retificacao, chave, momento);
        // In the group's transaction: a group that fails leaves no history row either.
        m.acrescentaHistoricoRetificacao(AlvoEstado::Registro, {chave}, momento);
        escritos->insert(id);
        // A group rolled back (to be run again) writes the record again.
        Transacao::aoDesfazer(db.connectionName(), [escritos, id] { escritos->remove(id); });

        r.arquivo.emplace(std::move(doc));
        r.arquivo->chaveNome = registro->identidade.id;
        // The stamp puts the record in its batch with the same moment its operations and its
        // history row received.
        r.arquivo->carimba = [marcas, chave, momento](int idLote, const QString &arquivo) {
            (*marcas)->poeNoLote(
                AlvoEstado::Registro, {chave}, Movimento::Retificacao, idLote, arquivo, momento);
        };
        return r;
    };
}
