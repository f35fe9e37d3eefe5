/*
 * Writes rows that come from an import (records, operations, their linked numbers and
 * classification codes, payments with their lines, and parties) and runs the lookups the import
 * needs before writing. Every public function that touches the database opens a Chamada, which
 * joins or starts a Transacao and takes its statements from a cache kept in that transaction's
 * attachment slot, keyed by SQL text. It commits through conclui at the end, which a function that
 * throws earlier never reaches. Row writes go through GravacaoColunas with the Chamada's
 * preparada(), so repeated rows reuse one Consulta. Parties are matched lowest key first and
 * created through InsereComNovoCod only when none matches.
 */
#include "records/nucleo/GravacaoImportacao.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "records/nucleo/GravacaoColunas.h"
#include "records/nucleo/ModeloRegistro.h"

#include <QHash>

#include <memory>

namespace {

// The statements an import runs for every row, prepared once per transaction (the driver ties a
// prepared statement to the transaction open when it was prepared): kept in the transaction's
// own slot, so they go when it ends, committed or rolled back.
using Preparadas = QHash<QString, std::shared_ptr<Consulta>>;

// One named operation: the caller's transaction joined (or one of its own), and the statements
// it runs taken from the set prepared for that transaction.
class Chamada
{
public:
    // The Transacao is built with the connection, so the Chamada spans the transaction it joins;
    // conclui must be called for its commit.
    explicit Chamada(QSqlDatabase db)
        : m_db(db)
        , m_transacao(db)
    {
    }
    Chamada(const Chamada &) = delete;
    Chamada &operator=(const Chamada &) = delete;

    QSqlDatabase db() const { return m_db; }

    Consulta &sql(const QString &texto)
    {
        // The cache lives in the slot named GravacaoImportacao of the connection's current
        // transaction and is created empty on first use, so statements made under one transaction
        // are not reused under the next.
        std::shared_ptr<void> *anexo =
            Transacao::anexo(m_db.connectionName(), "GravacaoImportacao");
        if (!*anexo)
            *anexo = std::make_shared<Preparadas>();
        // Keyed by the exact SQL text: the same text returns the same Consulta object, and each
        // caller binds its parameters again.
        std::shared_ptr<Consulta> &c = (*static_cast<Preparadas *>(anexo->get()))[texto];
        if (!c)
            c = std::make_shared<Consulta>(m_db, texto);
        return *c;
    }

    // For the row writes of GravacaoColunas.
    std::function<Consulta &(const QString &)> preparada()
    {
        // The lambda captures this, so it must not outlive the Chamada; every caller here uses it
        // within the same call.
        return [this](const QString &texto) -> Consulta & {
            return sql(texto);
        };
    }

    void conclui() { m_transacao.commit(); }

private:
    QSqlDatabase m_db;
    Transacao m_transacao;
};

std::optional<int> chaveOuVazia(int k)
{
    // 0 stands for no party, so it becomes an empty optional rather than a key of 0.
    return k != 0 ? std::optional(k) : std::nullopt;
}

// Columns given only by their new value (an insert, or an overwrite of the stored row).
ColunaGravada coluna(const QString &nome, TipoColuna tipo, const QVariant &valor)
{
    // velho stays null, because these columns only go to an insert or an overwrite, and neither
    // compares read values.
    return {nome, tipo, valor, QVariant()};
}

// The value a code column is compared with (or written as): a code of a fixed width padded
// (stored rows are taken through sqlCodigoTabela), any other as given.
QString valorCondicao(const QString &coluna, const QString &valor)
{
    // Only codes with a known width (larguraCodigo above 0) are padded; any other value passes
    // unchanged.
    return larguraCodigo(coluna) > 0 ? codigoTabela(coluna, valor) : valor;
}

QString chaveObrigatoriaImportacao(const QString &id)
{
    // A blank id is refused before any statement runs; the id itself is returned untrimmed.
    if (id.trimmed().isEmpty())
        throw Erro(QStringLiteral("Referência vazia."));
    return id;
}

// A DI / RE number or a classification code linked to an operation, by the import's rule: a
// new one inserted (already flagged when `exclusao`), a stored one flagged when `exclusao`,
// else left as it is.
void vincula(QSqlDatabase db,
             const LadoLote &lado,
             const QString &tabela,
             const QString &colunaValor,
             const QString &id,
             int operacao,
             const QString &valorDado,
             bool exclusao,
             bool operacaoNova = false)
{
    Chamada ch(db);
    // A classification code is written padded and found also where a row kept it unpadded.
    const QString valor = valorCondicao(colunaValor, valorDado);
    const QString onde = QStringLiteral("%1 = :id AND ID_OPERACAO = :op AND %2 = :v")
                             .arg(lado.chave, sqlCodigoTabela(colunaValor, colunaValor));
    const auto ausente = [&] {
        Consulta &existe =
            ch.sql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde));
        existe(QStringLiteral("id"), id)(QStringLiteral("op"), operacao)(QStringLiteral("v"),
                                                                         valor);
        return existe.escalar().toInt() == 0;
    };
    // A new operation has no linked rows yet, so the existence query is skipped; ausente runs only
    // when operacaoNova is false.
    if (operacaoNova || ausente()) {
        insereLinha(
            ch.preparada(),
            tabela,
            {{lado.chave, id}, {QStringLiteral("ID_OPERACAO"), operacao}, {colunaValor, valor}},
            {coluna(QStringLiteral("EXCLUSAO"), TipoColuna::Valor, marcaOuNula(exclusao))});
    } else if (exclusao) {
        // Sets EXCLUSAO to -1 and ENVIADO to null on every matching row; an existing link without
        // exclusao is left as it is.
        Consulta &u = ch.sql(QStringLiteral("UPDATE %1 SET EXCLUSAO = -1, ENVIADO = NULL WHERE %2")
                                 .arg(tabela, onde));
        u(QStringLiteral("id"), id)(QStringLiteral("op"), operacao)(QStringLiteral("v"), valor);
        u.executa();
    }
    ch.conclui();
}

// The first row's first column of a query of one key parameter, null when none.
QVariant primeiro(Chamada &ch, const QString &sql, const QVariant &valor)
{
    Consulta &c = ch.sql(sql);
    c.bind(QStringLiteral("v"), valor);
    return c.escalar();
}

} // namespace

void gravaCabecalhoImportado(QSqlDatabase db,
                             const LadoLote &lado,
                             const CabecalhoImportado &c,
                             bool existente)
{
    const QString id = chaveObrigatoriaImportacao(c.id);
    const QList<ColunaGravada> colunas =
        colunasCabecalho(lado,
                         {.referencia = c.referencia,
                          .parte = chaveOuVazia(c.parteNacional),
                          .contraparte = chaveOuVazia(c.parteEstrangeira),
                          .moeda = c.moeda,
                          .documento = c.documento,
                          .observacoes = c.observacoes,
                          .obsInterna = c.obsInterna,
                          .vinculoEmpresa = c.vinculoEmpresa,
                          .importacao = ValoresCabecalho::Importacao{.numero = c.numero,
                                                                     .idExterno = c.idExterno,
                                                                     .retificacao = c.retificacao,
                                                                     .envRefCli = c.envRefCli,
                                                                     .inclusao = c.inclusao}});
    Chamada ch(db);
    // existente chooses insert or overwrite. An overwrite that touches no row means the record is
    // gone and is reported with the dataset layer's text.
    if (!existente)
        insereLinha(ch.preparada(), lado.registro, {{lado.chave, id}}, colunas);
    else if (sobrescreveLinha(ch.preparada(), lado.registro, chaveCabecalho(lado, id), colunas) ==
             0)
        throw ErroBanco(textoAlteradoPorOutro());
    ch.conclui();
}

void acrescentaObservacoes(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &id,
                           const QString &texto)
{
    Chamada ch(db);
    Consulta &l = ch.sql(
        QStringLiteral("SELECT OBSERVACOES FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave));
    l.bind(QStringLiteral("id"), id);
    l.executa();
    // No such record: nothing to append to.
    if (l.proximo()) {
        const QString anterior = textoDoValor(l.valor(0)).trimmed();
        Consulta &u = ch.sql(QStringLiteral("UPDATE %1 SET OBSERVACOES = :obs WHERE %2 = :id")
                                 .arg(lado.registro, lado.chave));
        // The stored text is trimmed and joined to the new one with a carriage return, so "A " and
        // "B" become "A\rB".
        u(QStringLiteral("obs"), anterior + QLatin1Char('\r') + texto)(QStringLiteral("id"), id);
        u.executa();
    }
    ch.conclui();
}

void gravaOperacaoImportada(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            const OperacaoImportada &op)
{
    chaveObrigatoriaImportacao(id);
    // A row without the amendment mark leaves a stored operation's amendment as it is.
    const QList<ColunaGravada> colunas = colunasOperacao(
        {.servico = op.servico,
         .nbs = op.nbs,
         .pais = op.pais,
         .modo = op.modo,
         .inicio = op.inicio,
         .conclusao = op.conclusao,
         .valor = op.valor,
         .aditivo =
             op.aditivo ? std::optional(ValoresOperacao::Aditivo{op.nrAditivo}) : std::nullopt});
    Chamada ch(db);
    // For a stored operation the overwrite is tried first, and an insert follows only when no row
    // matched, so a missing operation is created. operacaoNova goes straight to the insert.
    if (op.operacaoNova ||
        sobrescreveLinha(
            ch.preparada(), lado.operacao, chaveOperacao(lado, id, op.numero), colunas) == 0)
        insereLinha(ch.preparada(),
                    lado.operacao,
                    {{lado.chave, id}, {QStringLiteral("ID_OPERACAO"), op.numero}},
                    colunas);
    ch.conclui();
}

void vinculaNumeroImportado(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &id,
                            int operacao,
                            TipoVinc tipo,
                            const QString &numero,
                            bool exclusao,
                            bool operacaoNova)
{
    // The link table and its column come from the type, so DI and RE numbers share vincula's
    // insert-or-flag rule.
    vincula(db,
            lado,
            tabelaVinc(lado, tipo),
            textosVinc(tipo).coluna,
            id,
            operacao,
            numero,
            exclusao,
            operacaoNova);
}

void vinculaEnquadramentoImportado(QSqlDatabase db,
                                   const LadoLote &lado,
                                   const QString &id,
                                   int operacao,
                                   const QString &codigo,
                                   bool exclusao)
{
    vincula(db,
            lado,
            esquemaEnquadramento(lado).tabela,
            QStringLiteral("ID_ENQUADRAMENTO"),
            id,
            operacao,
            codigo,
            exclusao);
}

std::optional<ServicoCadastrado> leServicoCadastrado(QSqlDatabase db, const QString &idServico)
{
    // A blank service id returns empty without opening a transaction.
    if (idServico.trimmed().isEmpty())
        return std::nullopt;
    Chamada ch(db);
    Consulta &s = ch.sql(QStringLiteral("SELECT ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO "
                                        "FROM SERVICO WHERE ID_SERVICO = :id"));
    s.bind(QStringLiteral("id"), idServico);
    s.executa();
    // With no such service the Chamada still commits before returning empty.
    if (!s.proximo()) {
        ch.conclui();
        return std::nullopt;
    }
    ServicoCadastrado r;
    r.id = textoDoValor(s.valor(0));
    r.nbs = textoDoValor(s.valor(1));
    r.pais = textoDoValor(s.valor(2));
    // A null MODO_PRESTACAO leaves r.modo as it was default-built.
    if (!s.valor(3).isNull())
        r.modo = s.valor(3).toInt();
    Consulta &e = ch.sql(QStringLiteral("SELECT ID_ENQUADRAMENTO FROM SERVICO_ENQUAD "
                                        "WHERE ID_SERVICO = :id ORDER BY ID_ENQUADRAMENTO"));
    e.bind(QStringLiteral("id"), idServico);
    e.executa();
    // Classification codes arrive sorted by ID_ENQUADRAMENTO, so the list order does not vary
    // between reads.
    while (e.proximo())
        r.enquadramentos << textoDoValor(e.valor(0));
    ch.conclui();
    return r;
}

namespace {

// The RP (RF) row under its key and its one line (ID_PAGTO / ID_FATURA by GeraCod within the
// record, the key and the operation); the columns the import does not give stay null.
void inserePagamentoELinha(Chamada &ch,
                           const LadoLote &lado,
                           const QString &id,
                           const QString &chave,
                           const PagamentoImportado &p)
{
    QList<ColunaGravada> pagamento{
        coluna(QStringLiteral("DOCUMENTO"), TipoColuna::Texto, textoOuNulo(p.documento)),
        coluna(lado.numeroPagamento, TipoColuna::Texto, textoOuNulo(p.numero.trimmed())),
        coluna(lado.dataRegistroPagamento, TipoColuna::Valor, dataOuNula(p.dataRegistro)),
        coluna(lado.dataPagamento, TipoColuna::Valor, dataOuNula(p.dataPagamento)),
        coluna(QStringLiteral("ID_EXTERNO"), TipoColuna::Texto, textoOuNulo(p.idExterno)),
        coluna(QStringLiteral("CANCELADO"), TipoColuna::Marca, marcaOuNula(p.cancelado)),
        coluna(QStringLiteral("RETIFICACAO"), TipoColuna::Marca, marcaOuNula(p.retificacao)),
    };
    // INCLUSAO is written only when the date is valid; otherwise the column is left out of the
    // insert.
    if (p.inclusao.isValid())
        pagamento << coluna(QStringLiteral("INCLUSAO"), TipoColuna::Valor, p.inclusao);
    insereLinha(ch.preparada(),
                lado.pagamento,
                {{lado.chave, id}, {lado.chavePagamento, chave}},
                pagamento);

    const CondicaoChave linha{{lado.chave, id},
                              {lado.chavePagamento, chave},
                              {QStringLiteral("ID_OPERACAO"), p.operacao}};
    // GeraCod numbers the line within the record, payment key and operation, and that number then
    // completes the key of the inserted line.
    const int numero = GeraCod(ch.db(), lado.dadosPagamento, lado.chaveLinhaPagamento, linha);
    insereLinha(
        ch.preparada(),
        lado.dadosPagamento,
        linha + CondicaoChave{{lado.chaveLinhaPagamento, numero}},
        {
            coluna(lado.valorLinhaPagamento, TipoColuna::Exata, centavosOuNulo(p.valor)),
            coluna(lado.valorLinhaExterior, TipoColuna::Exata, centavosOuNulo(p.valorExterior)),
            coluna(QStringLiteral("NUMOPEMPRESA"), TipoColuna::Texto, textoOuNulo(p.numOpEmpresa)),
        });
}

} // namespace

QString inserePagamentoImportado(QSqlDatabase db,
                                 const LadoLote &lado,
                                 const QString &id,
                                 const PagamentoImportado &p,
                                 const QDate &hoje)
{
    chaveObrigatoriaImportacao(id);
    Chamada ch(db);
    // The side's counter of payments (invoicings) written: CONT_RP / CONT_RF.
    ch.sql(QStringLiteral("UPDATE CONFIG SET CONT_%1 = COALESCE(CONT_%1, 0) + 1")
               .arg(lado.siglaPagamento))
        .executa();
    const QString chave = novaChavePagamento(db, lado, hoje);

    inserePagamentoELinha(ch, lado, id, chave, p);
    // The record's paid total is recomputed after the new line is inserted and before the commit.
    gravaValorPagamentos(db, lado, id);
    ch.conclui();
    return chave;
}

bool registroImportado(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Chamada ch(db);
    Consulta &c =
        ch.sql(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave));
    c.bind(QStringLiteral("id"), id.trimmed());
    // A null scalar means no row exists for the trimmed id.
    const bool existe = !c.escalar().isNull();
    ch.conclui();
    return existe;
}

void gravaTotaisImportados(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Chamada ch(db);
    gravaTotais(ch.preparada(), lado, id);
    ch.conclui();
}

bool operacaoExiste(QSqlDatabase db, const LadoLote &lado, const QString &id, int operacao)
{
    Chamada ch(db);
    Consulta &c = ch.sql(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                             .arg(lado.operacao, lado.chave));
    c(QStringLiteral("id"), id)(QStringLiteral("op"), operacao);
    const bool existe = !c.escalar().isNull();
    ch.conclui();
    return existe;
}

int contaOperacoes(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Chamada ch(db);
    // COUNT(*) always returns one row, so an unknown id gives 0.
    const int n =
        primeiro(
            ch,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(lado.operacao, lado.chave),
            id)
            .toInt();
    ch.conclui();
    return n;
}

QString registroPorNumero(QSqlDatabase db, const LadoLote &lado, const QString &numero)
{
    if (numero.trimmed().isEmpty())
        return {};
    Chamada ch(db);
    // When several records share the number, the ORDER BY makes the lowest key win.
    const QString id =
        textoDoValor(primeiro(ch,
                              QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 = :v ORDER BY %1")
                                  .arg(lado.chave, lado.registro, lado.numero),
                              numero));
    ch.conclui();
    return id;
}

std::optional<PagamentoComNumero>
pagamentoPorNumero(QSqlDatabase db, const LadoLote &lado, const QString &numero)
{
    if (numero.trimmed().isEmpty())
        return std::nullopt;
    Chamada ch(db);
    // Ordered by record key and then payment key, so the first payment of the first record
    // carrying the number is returned.
    Consulta &c =
        ch.sql(QStringLiteral("SELECT FIRST 1 %1, %2 FROM %3 WHERE %2 = :v "
                              "ORDER BY %1, %4")
                   .arg(lado.chave, lado.numeroPagamento, lado.pagamento, lado.chavePagamento));
    c.bind(QStringLiteral("v"), numero);
    c.executa();
    std::optional<PagamentoComNumero> r;
    if (c.proximo())
        r = PagamentoComNumero{textoDoValor(c.valor(0)), textoDoValor(c.valor(1))};
    ch.conclui();
    return r;
}

int parteExistente(QSqlDatabase db, const QString &codigo)
{
    bool ok = false;
    // A code that is not an integer, such as "A1", returns 0 without a query; a number not stored
    // also gives 0, as the null scalar converts to 0.
    const int k = codigo.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    Chamada ch(db);
    const int achada =
        primeiro(ch, QStringLiteral("SELECT ID_ADQ_VEND FROM ADQ_VEND WHERE ID_ADQ_VEND = :v"), k)
            .toInt();
    ch.conclui();
    return achada;
}

namespace {

// "C = :x" for a filled value, "(C IS NULL OR C = '')" for a blank one (a stored blank and a
// stored null are the same absence); the parameter is bound by the caller only when filled.
// A code of a fixed width (ID_PAIS) is compared padded on both sides: valorCondicao gives the
// value bound.
QString condicaoTexto(const QString &coluna, const QString &parametro, const QString &valor)
{
    // A blank value adds no parameter, so parteAchada binds only the filled ones. Their indexes
    // stay those of the condition list: a blank first and a filled second give only :c1.
    return valor.trimmed().isEmpty()
               ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(coluna)
               : QStringLiteral("%1 = %2").arg(sqlCodigoTabela(coluna, coluna), parametro);
}

// The first party (lowest key) meeting every condition (and `fixa`, a fixed one), 0 when none.
int parteAchada(Chamada &ch,
                const QList<QPair<QString, QString>> &condicoes,
                const QString &fixa = {})
{
    QStringList onde;
    if (!fixa.isEmpty())
        onde << fixa;
    for (int i = 0; i < condicoes.size(); ++i)
        onde << condicaoTexto(
            condicoes[i].first, QStringLiteral(":c%1").arg(i), condicoes[i].second);
    Consulta &c = ch.sql(QStringLiteral("SELECT FIRST 1 ID_ADQ_VEND FROM ADQ_VEND WHERE %1 "
                                        "ORDER BY ID_ADQ_VEND")
                             .arg(onde.join(QLatin1String(" AND "))));
    // The binding skips blank values exactly as condicaoTexto left them without a placeholder;
    // filled ones are bound through valorCondicao so codes are padded.
    for (int i = 0; i < condicoes.size(); ++i)
        if (!condicoes[i].second.trimmed().isEmpty())
            c.bind(QStringLiteral(":c%1").arg(i),
                   valorCondicao(condicoes[i].first, condicoes[i].second));
    return c.escalar().toInt();
}

int criaParte(Chamada &ch, const QList<ColunaGravada> &colunas)
{
    // InsereComNovoCod hands the new key k to the insert and returns it, so criaParte returns the
    // created party's key.
    return InsereComNovoCod(
        ch.db(), QStringLiteral("ADQ_VEND"), QStringLiteral("ID_ADQ_VEND"), {}, [&](int k) {
            insereLinha(ch.preparada(),
                        QStringLiteral("ADQ_VEND"),
                        {{QStringLiteral("ID_ADQ_VEND"), k}},
                        colunas);
        });
}

} // namespace

int parteNacionalImportada(QSqlDatabase db, const ParteNacional &p)
{
    const QString numero = p.cnpjCpf.trimmed();
    Chamada ch(db);
    // Without a number, a Brazilian party of the same name: a blank number alone would match
    // every party stored without one, the foreign ones among them.
    int k =
        numero.isEmpty()
            ? parteAchada(ch,
                          {{QStringLiteral("CNPJ_CPF"), numero}, {QStringLiteral("NOME"), p.nome}},
                          QStringLiteral("(NACIONALIDADE IS NULL OR NACIONALIDADE = 0)"))
            : parteAchada(ch, {{QStringLiteral("CNPJ_CPF"), numero}});
    if (k == 0) {
        // The number's length picks PESSOA: 11 characters give 0, 14 give 1, and any other length,
        // blank included, leaves it null.
        const QVariant pessoa = numero.size() == 11   ? QVariant(0)
                                : numero.size() == 14 ? QVariant(1)
                                                      : QVariant();
        k = criaParte(
            ch,
            {
                coluna(QStringLiteral("PESSOA"), TipoColuna::Valor, pessoa),
                coluna(QStringLiteral("CNPJ_CPF"), TipoColuna::Texto, textoOuNulo(numero)),
                coluna(QStringLiteral("NOME"), TipoColuna::Texto, textoOuNulo(p.nome)),
                coluna(QStringLiteral("NACIONALIDADE"), TipoColuna::Valor, 0),
            });
    }
    ch.conclui();
    return k;
}

int parteEstrangeiraImportada(QSqlDatabase db, const ParteEstrangeira &p)
{
    Chamada ch(db);
    // All three fields must match, and each blank one matches a stored null or blank.
    int k = parteAchada(ch,
                        {{QStringLiteral("NOME"), p.nome},
                         {QStringLiteral("ENDERECO"), p.endereco},
                         {QStringLiteral("NIF"), p.nif}});
    if (k == 0)
        k = criaParte(
            ch,
            {
                coluna(QStringLiteral("NOME"), TipoColuna::Texto, textoOuNulo(p.nome)),
                coluna(QStringLiteral("ENDERECO"), TipoColuna::Texto, textoOuNulo(p.endereco)),
                coluna(QStringLiteral("ID_PAIS"),
                       TipoColuna::Codigo,
                       codigoTabelaGravado(QStringLiteral("ID_PAIS"), p.pais)),
                coluna(QStringLiteral("NACIONALIDADE"), TipoColuna::Valor, 1),
                coluna(QStringLiteral("NIF"), TipoColuna::Texto, textoOuNulo(p.nif)),
                coluna(QStringLiteral("TIPO_EMPRESA"),
                       TipoColuna::Valor,
                       opcionalOuNulo(p.tipoEmpresa)),
                coluna(
                    QStringLiteral("MOTIVO_NIF"), TipoColuna::Valor, opcionalOuNulo(p.motivoNif)),
                coluna(QStringLiteral("UF"), TipoColuna::Texto, QStringLiteral("EX")),
            });
    ch.conclui();
    return k;
}

QString escapaLike(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        // Backslash, percent and underscore get a backslash, the ESCAPE character of the LIKE
        // below, so "10%_A" becomes "10\%\_A".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString paisPorDescricao(QSqlDatabase db, const QStringList &textos)
{
    QStringList condicoes;
    QStringList padroes;
    for (const QString &t : textos) {
        // Blank texts add no condition, and placeholders are numbered by the patterns kept, so
        // they stay consecutive.
        if (t.trimmed().isEmpty())
            continue;
        condicoes << QStringLiteral("UPPER(DESCRICAO) LIKE :p%1 ESCAPE '\\'").arg(padroes.size());
        // Upper-cased and wrapped in % on both sides, so any description containing the text
        // matches: "brasil" becomes "%BRASIL%".
        padroes << QLatin1Char('%') + escapaLike(t.toUpper()) + QLatin1Char('%');
    }
    // With no usable text there is no query and the result is empty.
    if (padroes.isEmpty())
        return {};
    Chamada ch(db);
    Consulta &c =
        ch.sql(QStringLiteral("SELECT FIRST 1 ID_PAIS FROM PAIS WHERE %1 ORDER BY ID_PAIS")
                   .arg(condicoes.join(QLatin1String(" OR "))));
    for (int i = 0; i < padroes.size(); ++i)
        c.bind(QStringLiteral(":p%1").arg(i), padroes[i]);
    const QString pais = textoDoValor(c.escalar()).trimmed();
    ch.conclui();
    return pais;
}

QString moedaPorSimbolo(QSqlDatabase db, const QString &simbolo)
{
    if (simbolo.trimmed().isEmpty())
        return {};
    Chamada ch(db);
    const QString moeda =
        textoDoValor(primeiro(ch,
                              QStringLiteral("SELECT FIRST 1 ID_MOEDA FROM MOEDA "
                                             "WHERE SIMBOLO = :v ORDER BY ID_MOEDA"),
                              simbolo.trimmed()))
            .trimmed();
    ch.conclui();
    return moeda;
}

std::optional<ParteEncontrada>
partePorNome(QSqlDatabase db, const QString &nome, const std::optional<QString> &pais)
{
    Chamada ch(db);
    QString sql = QStringLiteral("SELECT FIRST 1 ID_ADQ_VEND, TIPO_EMPRESA FROM ADQ_VEND "
                                 "WHERE UPPER(NOME) = :nome");
    // An absent pais adds no country condition, while a present but blank one matches parties
    // without a country.
    if (pais)
        sql += QLatin1String(" AND ") +
               condicaoTexto(QStringLiteral("ID_PAIS"), QStringLiteral(":pais"), *pais);
    sql += QLatin1String(" ORDER BY ID_ADQ_VEND");
    Consulta &c = ch.sql(sql);
    c.bind(QStringLiteral(":nome"), nome.toUpper());
    if (pais && !pais->trimmed().isEmpty())
        c.bind(QStringLiteral(":pais"), valorCondicao(QStringLiteral("ID_PAIS"), *pais));
    c.executa();
    std::optional<ParteEncontrada> r;
    if (c.proximo()) {
        // A null TIPO_EMPRESA leaves tipoEmpresa empty.
        r = ParteEncontrada{c.valor(0).toInt(), std::nullopt};
        if (!c.valor(1).isNull())
            r->tipoEmpresa = c.valor(1).toInt();
    }
    ch.conclui();
    return r;
}

namespace {

QList<ColunaGravada> colunasParte(const ParteImportada &p)
{
    QList<ColunaGravada> cs;
    // Only fields with a value become columns, so an absent field is left out of both the insert
    // and the overwrite. A present text is trimmed before textoOuNulo.
    const auto inteiro = [&](const char *nome, const std::optional<int> &v) {
        if (v)
            cs << coluna(QLatin1String(nome), TipoColuna::Valor, *v);
    };
    const auto texto = [&](const char *nome, const std::optional<QString> &v) {
        if (v)
            cs << coluna(QLatin1String(nome), TipoColuna::Texto, textoOuNulo(v->trimmed()));
    };
    // A code of a fixed width padded, not cut: a longer one is refused by the database.
    const auto codigo = [&](const char *nome, const std::optional<QString> &v) {
        if (v)
            cs << coluna(QLatin1String(nome),
                         TipoColuna::Codigo,
                         textoOuNulo(codigoTabela(QLatin1String(nome), *v)));
    };
    inteiro("PESSOA", p.pessoa);
    texto("CNPJ_CPF", p.cnpjCpf);
    texto("NOME", p.nome);
    texto("ENDERECO", p.endereco);
    texto("NUMERO", p.numero);
    texto("COMPLEMENTO", p.complemento);
    texto("BAIRRO", p.bairro);
    texto("CIDADE", p.cidade);
    texto("UF", p.uf);
    texto("CEP", p.cep);
    codigo("ID_PAIS", p.idPais);
    texto("CONTATO", p.contato);
    texto("TELEFONE", p.telefone);
    texto("EMAIL", p.email);
    texto("NIF", p.nif);
    inteiro("MOTIVO_NIF", p.motivoNif);
    inteiro("NACIONALIDADE", p.nacionalidade);
    texto("ID_QUILOM", p.idQuilom);
    inteiro("IMP_EXP", p.impExp);
    return cs;
}

} // namespace

int insereParteImportada(QSqlDatabase db, const ParteImportada &p)
{
    Chamada ch(db);
    const int k = criaParte(ch, colunasParte(p));
    ch.conclui();
    return k;
}

void atualizaParteImportada(QSqlDatabase db, int id, const ParteImportada &p)
{
    const QList<ColunaGravada> cs = colunasParte(p);
    // With no field given nothing is written and no transaction is opened.
    if (cs.isEmpty())
        return;
    Chamada ch(db);
    // The key's placeholder is :id, while the columns get :n plus an index starting at 1, so the
    // names do not collide.
    const ChaveLinha chave{QStringLiteral("ID_ADQ_VEND = :id"), {{QStringLiteral(":id"), id}}};
    if (sobrescreveLinha(ch.preparada(), QStringLiteral("ADQ_VEND"), chave, cs) == 0)
        throw ErroBanco(textoAlteradoPorOutro());
    ch.conclui();
}

int parteImportadaPor(QSqlDatabase db, ChaveParte chave, const QString &valor)
{
    // A blank value returns 0 without a query.
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return 0;
    // Any ChaveParte other than Nome or CnpjCpf falls through to ID_QUILOM.
    const QString colunaChave = chave == ChaveParte::Nome      ? QStringLiteral("NOME")
                                : chave == ChaveParte::CnpjCpf ? QStringLiteral("CNPJ_CPF")
                                                               : QStringLiteral("ID_QUILOM");
    Chamada ch(db);
    const int k = parteAchada(ch, {{colunaChave, v}});
    ch.conclui();
    return k;
}

int parteImportadaPorNomeEPais(QSqlDatabase db, const QString &nome, const QString &pais)
{
    if (nome.trimmed().isEmpty())
        return 0;
    Chamada ch(db);
    const int k = parteAchada(
        ch,
        {{QStringLiteral("NOME"), nome.trimmed()}, {QStringLiteral("ID_PAIS"), pais.trimmed()}});
    ch.conclui();
    return k;
}

int criaParteEstrangeira(QSqlDatabase db,
                         const QString &nome,
                         const QString &endereco,
                         const QString &nif,
                         const QString &pais)
{
    Chamada ch(db);
    const int k =
        criaParte(ch,
                  {
                      coluna(QStringLiteral("NOME"), TipoColuna::Texto, textoOuNulo(nome)),
                      coluna(QStringLiteral("ENDERECO"), TipoColuna::Texto, textoOuNulo(endereco)),
                      coluna(QStringLiteral("ID_PAIS"),
                             TipoColuna::Codigo,
                             codigoTabelaGravado(QStringLiteral("ID_PAIS"), pais)),
                      coluna(QStringLiteral("NACIONALIDADE"), TipoColuna::Valor, 1),
                      coluna(QStringLiteral("NIF"), TipoColuna::Texto, textoOuNulo(nif)),
                      coluna(QStringLiteral("UF"), TipoColuna::Texto, QStringLiteral("EX")),
                  });
    ch.conclui();
    return k;
}

bool vinculaNumeroNoRegistro(QSqlDatabase db,
                             const LadoLote &lado,
                             const QString &id,
                             int operacao,
                             TipoVinc tipo,
                             const QString &numero)
{
    const QString tabela = tabelaVinc(lado, tipo);
    const QString colunaNumero = textosVinc(tipo).coluna;
    Chamada ch(db);
    // The check ignores the operation. A number already linked to any operation of the record is
    // not linked again, and false is returned.
    Consulta &existe = ch.sql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id AND %3 = :v")
                                  .arg(tabela, lado.chave, colunaNumero));
    existe(QStringLiteral("id"), id)(QStringLiteral("v"), numero);
    const bool novo = existe.escalar().toInt() == 0;
    if (novo)
        insereLinha(
            ch.preparada(),
            tabela,
            {{lado.chave, id}, {QStringLiteral("ID_OPERACAO"), operacao}, {colunaNumero, numero}},
            {});
    ch.conclui();
    return novo;
}

QString proximoCodigoPagamento(QSqlDatabase db,
                               const LadoLote &lado,
                               const QString &id,
                               const QString &prefixo)
{
    Chamada ch(db);
    Consulta &c = ch.sql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                             .arg(lado.chavePagamento, lado.pagamento, lado.chave));
    c.bind(QStringLiteral(":id"), id);
    c.executa();
    qint64 maior = 0;
    while (c.proximo()) {
        const QString codigo = textoDoValor(c.valor(0)).trimmed();
        // Only codes made of the prefix followed by digits count: prefix "P" with stored P3, P10
        // and PX gives maior 10.
        if (!codigo.startsWith(prefixo))
            continue;
        const QString resto = codigo.mid(prefixo.size());
        bool ok = !resto.isEmpty();
        for (const QChar d : resto)
            ok = ok && d >= QLatin1Char('0') && d <= QLatin1Char('9');
        // Fewer than 18 digits keeps toLongLong inside qint64.
        if (ok && resto.size() < 18)
            maior = std::max(maior, resto.toLongLong());
    }
    Consulta &usado =
        ch.sql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = CAST(:v AS VARCHAR(60))")
                   .arg(lado.pagamento, lado.chavePagamento));
    // A code longer than the column is asked about too (none has it): the caller refuses it.
    QString codigo;
    // Counts up from maior + 1 until no row of the payment table holds the code in any record,
    // since this query has no record condition.
    for (qint64 n = maior + 1;; ++n) {
        codigo = prefixo + QString::number(n);
        usado.bind(QStringLiteral(":v"), codigo);
        if (usado.escalar().toInt() == 0)
            break;
    }
    ch.conclui();
    return codigo;
}

void inserePagamentoComCodigo(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &id,
                              const QString &codigoPagto,
                              const PagamentoImportado &p)
{
    chaveObrigatoriaImportacao(id);
    Chamada ch(db);
    // Unlike inserePagamentoImportado, no counter is raised and the key is the caller's code;
    // gravaTotais then refreshes the record's totals within the same transaction.
    inserePagamentoELinha(ch, lado, id, codigoPagto, p);
    gravaTotais(ch.preparada(), lado, id);
    ch.conclui();
}
