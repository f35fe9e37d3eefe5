/*
 * Builds the payment (RP) and invoicing (RF) files for registration, rectification and
 * cancellation. Every generator shares one EstadoPagamento. geraPagamento reads a payment, either
 * from the rows read ahead when the run announced them or one at a time, checks it, builds its
 * document with documentoPagamento, and returns a carimba closure. In plain mode, carimba stamps
 * the payment at once through poeNoLote. In block mode (geraArquivosPagamento), the stamps and
 * registration history rows are gathered and written PagamentosPorEscrita at a time. A rollback
 * removes the payment from the written set, so a rerun writes it again.
 */
#include "batches/nucleo/ArquivoPagamento.h"

#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/RecusaArquivo.h"
#include "batches/nucleo/ValoresLote.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/MarcasArquivo.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace {

// The elements by which the two sides' files differ.
struct ElementosPagamento
{
    QString numeroRegistro; // NumeroRASEmpresa
    QString id;             // IdPagamentoEmpresa
    QString numero;         // NumeroPagamento
    QString data;           // DataPagamento
    QString item;           // ItemPagamento
    QString idItem;         // IdItemPagamentoEmpresa
    QString valor;          // ValorPago
    QString exterior;       // ValorPagoRecMantidoExt
};

// The two sets are function-local statics, built once. documentoPagamento uses only these names,
// so the two sides differ in element names alone.
const ElementosPagamento &elementosPagamento(const LadoLote &lado)
{
    // clang-format off
    static const ElementosPagamento compra{QStringLiteral("NumeroRASEmpresa"),
                                           QStringLiteral("IdPagamentoEmpresa"),
                                           QStringLiteral("NumeroPagamento"),
                                           QStringLiteral("DataPagamento"),
                                           QStringLiteral("ItemPagamento"),
                                           QStringLiteral("IdItemPagamentoEmpresa"),
                                           QStringLiteral("ValorPago"),
                                           QStringLiteral("ValorPagoRecMantidoExt")};
    static const ElementosPagamento venda{QStringLiteral("NumeroRVSEmpresa"),
                                          QStringLiteral("IdFaturaEmpresa"),
                                          QStringLiteral("NumeroFatura"),
                                          QStringLiteral("DataFatura"),
                                          QStringLiteral("ItemFatura"),
                                          QStringLiteral("IdItemFaturaEmpresa"),
                                          QStringLiteral("ValorFaturado"),
                                          QStringLiteral("ValorMantidoExterior")};
    // clang-format on
    return lado.venda ? venda : compra;
}

// Payments whose stamps a run gathers before it writes them (marcaPagamentosGravados).
constexpr int PagamentosPorEscrita = 200;

// What a run keeps: the payments written, the marks' statements of its connection and, when the
// run announces its rows (geraArquivosPagamento), the payments read ahead and the stamps not yet
// written.
struct EstadoPagamento : GeracaoEmBloco<EstadoPagamento,
                                        ChavePagamento,
                                        PagamentoArquivo,
                                        MarcasArquivo::PagamentoGravado>
{
    // A reference member: the LadoLote passed to novoEstado must outlive the state and every
    // closure that holds it.
    const LadoLote &lado;
    Movimento movimento;
    QSet<ChavePagamento> escritos;
    std::unique_ptr<MarcasArquivo> marcas;
    std::unique_ptr<LeituraPagamentos> leitura;
    QString conexao;

    // The statements of the connection, kept from one payment to the next.
    MarcasArquivo &marcasEm(QSqlDatabase db)
    {
        // As with the amendment state, the reading and the marks are rebuilt together whenever the
        // connection changes. leituraEm goes through marcasEm, so it never finds leitura missing.
        if (!marcas || conexao != db.connectionName()) {
            marcas = std::make_unique<MarcasArquivo>(db, lado);
            leitura = std::make_unique<LeituraPagamentos>(db, lado);
            conexao = db.connectionName();
        }
        return *marcas;
    }

    LeituraPagamentos &leituraEm(QSqlDatabase db)
    {
        marcasEm(db);
        return *leitura;
    }

    // A cancellation document carries only the payment id, so its reading skips the items.
    bool comItens() const { return movimento != Movimento::Cancelamento; }

    // Collects, in list order and each once, the keys not already written in this run. It then
    // reads all of them in a single call and stores them in antecipados, for le to take one at a
    // time.
    void antecipa(QSqlDatabase db, const QList<LinhaExecucao> &linhas)
    {
        QList<ChavePagamento> chaves;
        for (const LinhaExecucao &l : linhas) {
            const ChavePagamento k{l.chave.value(0).toString().trimmed(),
                                   l.chave.value(1).toString().trimmed()};
            if (!escritos.contains(k) && !chaves.contains(k))
                chaves << k;
        }
        antecipados = leituraEm(db).le(chaves, comItens());
    }

    // A payment already taken from the read-ahead rows, or never read ahead, falls back to a
    // single read.
    std::optional<PagamentoArquivo> le(QSqlDatabase db, const ChavePagamento &k)
    {
        if (std::optional<PagamentoArquivo> p = tomaAntecipado(k))
            return p;
        return leituraEm(db).le(k.first, k.second, comItens());
    }

    // The gathered stamps are written in one call, and the list is cleared before the result is
    // checked, so a throw does not leave them to be written again. Only the first missing payment
    // is named. The PagamentoArquivo built here carries just its two keys, which is all
    // nomeRecusaPagamento needs from it.
    void escreveGravados(QSqlDatabase db)
    {
        if (gravados.isEmpty())
            return;
        const QList<ChaveEstado> faltam = marcasEm(db).marcaPagamentosGravados(movimento, gravados);
        gravados.clear();
        if (!faltam.isEmpty()) {
            PagamentoArquivo p;
            p.registro.id = faltam.first().value(0).toString();
            p.id = faltam.first().value(1).toString();
            throw Erro(nomeRecusaPagamento(lado, p) + QStringLiteral(" não encontrado!"));
        }
    }
};

ResultadoRegistro geraPagamento(const std::shared_ptr<EstadoPagamento> &estado,
                                QSqlDatabase db,
                                const LinhaExecucao &l)
{
    const LadoLote &lado = estado->lado;
    const Movimento movimento = estado->movimento;
    ResultadoRegistro r;
    // The key is the record id and the payment id, both trimmed. loteAntecipado builds the same
    // pair, so its lookups match.
    const ChavePagamento k{l.chave.value(0).toString().trimmed(),
                           l.chave.value(1).toString().trimmed()};
    if (estado->escritos.contains(k))
        return r;
    const std::optional<PagamentoArquivo> pagamento = estado->le(db, k);
    if (!pagamento)
        return r; // the payment is gone: nothing to say
    // Without the record, neither its number nor its company's CNPJ/CPF can be written, so the
    // payment gets a refusal and no file.
    if (!pagamento->registroEncontrado) {
        // Neither the record's number nor its company's CNPJ/CPF could be written.
        r.recusa = nomeRecusaPagamento(lado, *pagamento) + QStringLiteral(" não encontrado!");
        return r;
    }
    r.recusa = recusaArquivoPagamento(lado, movimento, *pagamento);
    if (!r.recusa.isEmpty())
        return r;

    const QDateTime momento = agora();
    const ChaveEstado chave{pagamento->registro.id, pagamento->id};
    // In plain mode a registration writes its history row now. In block mode the history row is
    // gathered with the stamps instead.
    if (movimento == Movimento::Registro && !estado->emBloco)
        estado->marcasEm(db).gravaHistoricoRegistro(chave, momento);
    estado->escritos.insert(k);
    // A group rolled back (to be run again) writes the payment again.
    Transacao::aoDesfazer(db.connectionName(), [estado, k] { estado->escritos.remove(k); });

    // The document is built before the name key, which is ID_RP followed by ID_RAS. For example,
    // ID_RP "7" and ID_RAS "000123" give "7000123"; the RP, RPCAN and RPRET prefixes take the
    // whole key.
    r.arquivo.emplace(documentoPagamento(lado, movimento, *pagamento));
    // RP + ID_RP + ID_RAS (RPCAN, RPRET).
    r.arquivo->chaveNome = pagamento->id + pagamento->registro.id;
    if (estado->emBloco) {
        // The history row and the stamps go in with the batch's, a block at a time.
        r.arquivo->carimba = [estado, db, chave, momento](int idLote, const QString &arquivo) {
            estado->gravados.append({chave, idLote, arquivo, momento});
            if (estado->gravados.size() >= PagamentosPorEscrita)
                estado->escreveGravados(db);
        };
        return r;
    }
    // The refusal name is computed now and captured, because the payment itself is not kept after
    // this call.
    r.arquivo->carimba = [estado, db, chave, momento, nome = nomeRecusaPagamento(lado, *pagamento)](
                             int idLote, const QString &arquivo) {
        if (!estado->marcasEm(db).poeNoLote(
                AlvoEstado::Pagamento, chave, estado->movimento, idLote, arquivo, momento))
            throw Erro(nome + QStringLiteral(" não encontrado!"));
    };
    return r;
}

std::shared_ptr<EstadoPagamento> novoEstado(const LadoLote &lado, Movimento movimento)
{
    // The fields are filled in declaration order: the GeracaoEmBloco base ({}), the side, the
    // movement, an empty written set, no statements yet and no connection name.
    return std::make_shared<EstadoPagamento>(
        EstadoPagamento{{}, lado, movimento, {}, nullptr, nullptr, {}});
}

GeradorRegistro geradorPagamento(const std::shared_ptr<EstadoPagamento> &estado)
{
    return [estado](QSqlDatabase db, const LinhaExecucao &linha) {
        return geraPagamento(estado, db, linha);
    };
}

GeradorRegistro geradorPagamento(const LadoLote &lado, Movimento movimento)
{
    return geradorPagamento(novoEstado(lado, movimento));
}

} // namespace

// Every movement is handled in the switch, so only Registro reaches the return after it.
TipoArquivo tipoArquivoPagamento(const LadoLote &lado, Movimento movimento)
{
    switch (movimento) {
    case Movimento::Retificacao:
        return lado.venda ? TipoArquivo::RetificacaoRF : TipoArquivo::RetificacaoRP;
    case Movimento::Cancelamento:
        return lado.venda ? TipoArquivo::CancelamentoRF : TipoArquivo::CancelamentoRP;
    case Movimento::Registro:
        break;
    }
    return lado.venda ? TipoArquivo::RegistroRF : TipoArquivo::RegistroRP;
}

DocumentoXml
documentoPagamento(const LadoLote &lado, Movimento movimento, const PagamentoArquivo &pagamento)
{
    const DefinicaoArquivo &tipo = definicaoArquivo(tipoArquivoPagamento(lado, movimento));
    const ElementosPagamento &nomes = elementosPagamento(lado);
    DocumentoXml documento(tipo.raiz, tipo.esquema);
    ElementoXml &raiz = *documento.raiz;
    // A cancellation names the payment only by its id. Registration and rectification share the
    // full layout below.
    if (movimento == Movimento::Cancelamento) {
        raiz.define(nomes.id, idPagamentoEmpresa(pagamento));
        return documento;
    }
    raiz.define(nomes.numeroRegistro, numeroRegistroEmpresa(pagamento.registro));
    raiz.define(nomes.id, idPagamentoEmpresa(pagamento));
    raiz.define(nomes.numero, pagamento.documento);
    // A date that dataLote cannot format is written as an empty element rather than left out.
    raiz.define(nomes.data, dataLote(pagamento.data).value_or(QString()));
    // Each item's value elements are written only when the item holds that value.
    // NumeroOperacaoEmpresa has the same name on both sides.
    for (const ItemPagamentoArquivo &i : pagamento.itens) {
        ElementoXml &item = raiz.adiciona(nomes.item);
        item.define(nomes.idItem, QString::number(i.numero));
        item.define(QStringLiteral("NumeroOperacaoEmpresa"),
                    numeroOperacaoItem(pagamento.registro, i));
        if (i.valor)
            item.define(nomes.valor, valorLote(*i.valor));
        if (i.exterior)
            item.define(nomes.exterior, valorLote(*i.exterior));
    }
    return documento;
}

GeradorRegistro geradorArquivoPagamento(const LadoLote &lado)
{
    return geradorPagamento(lado, Movimento::Registro);
}

GeradorRegistro geradorArquivoPagamentoRetificacao(const LadoLote &lado)
{
    return geradorPagamento(lado, Movimento::Retificacao);
}

GeradorRegistro geradorArquivoPagamentoCancelamento(const LadoLote &lado)
{
    return geradorPagamento(lado, Movimento::Cancelamento);
}

// The run announces its rows: the payments are read a lot at a time and their stamps (and
// history rows) written a block at a time, before each group's commit at the latest.
ResultadoExecucao geraArquivosPagamento(QSqlDatabase db,
                                        const LadoLote &lado,
                                        const QList<LinhaExecucao> &linhas,
                                        Movimento movimento)
{
    const std::shared_ptr<EstadoPagamento> estado = novoEstado(lado, movimento);
    // emBloco is set before geraLotes makes its first call, so every payment of the run takes the
    // gathered-stamp path.
    estado->emBloco = true;
    OpcoesExecucao opcoes = opcoesEmBloco(estado);
    // The payments read ahead carry their batch keys: the run reads them no other time.
    opcoes.loteAntecipado = [estado](const LinhaExecucao &l) -> std::optional<QVariant> {
        const auto p = estado->antecipados.constFind(
            {l.chave.value(0).toString().trimmed(), l.chave.value(1).toString().trimmed()});
        if (p == estado->antecipados.cend())
            return std::nullopt;
        return p->lotes.value(colunasLote(estado->lado.estadoPagamento, estado->movimento).idLote);
    };
    return geraLotes(
        db, tipoArquivoPagamento(lado, movimento), linhas, geradorPagamento(estado), opcoes);
}
