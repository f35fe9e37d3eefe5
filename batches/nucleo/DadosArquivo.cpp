/*
 * Reads from the database what a batch file needs: a record with its two parties, its operations
 * and their classification, RE and DI rows, or a payment with its rows, and derives the company's
 * numbers for them. Each sql* builder yields a SELECT whose column order the matching *DaLinha
 * function reads by index, so the two must change together. The readers prepare their statements
 * once and rebind them for each key, either one record or payment at a time or in lots of 100 keys
 * that sqlChavesEmLote joins in as X. Every reader keeps the LadoLote by reference, so the
 * LadoLote must outlive the reader.
 */
#include "batches/nucleo/DadosArquivo.h"
#include "batches/nucleo/ValoresLote.h"

#include "db/dataset/ChavesEmLote.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/LinhasVivas.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Every text column read here is trimmed, so blank or padded values compare and test empty the
// same way.
QString textoArquivo(const QVariant &v)
{
    return textoDoValor(v).trimmed();
}

// Cents of a NUMERIC column read as the engine's text of it (valorExatoSql). Null stays empty,
// never 0.
std::optional<qint64> centavos(const QVariant &v, const QString &coluna)
{
    try {
        return centavosDaColuna(v);
    } catch (const Erro &e) {
        // Rethrown with the column named, so a bad amount reads as "Valor inválido em VALOR: …"
        // rather than as a bare conversion error.
        throw Erro(QStringLiteral("Valor inválido em %1: %2").arg(coluna, e.texto()));
    }
}

// A null that still carries the QString type, so the filler slots of a lot bind with the same type
// as the real keys.
QVariant nuloTexto()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Only -1 means the reference is sent; null, 0 and every other value give false.
bool enviaReferencia(const QVariant &envRefCli)
{
    return !envRefCli.isNull() && envRefCli.toInt() == -1;
}

// Returns the pending-row condition on alias T with a leading " AND ", or empty for Todas;
// sqlLinhas relies on that five-character prefix when it strips it.
QString filtroLinhas(LinhasDoArquivo linhas)
{
    switch (linhas) {
    case LinhasDoArquivo::Todas:
        break;
    case LinhasDoArquivo::PendentesRetificacao:
        return QStringLiteral(" AND ") + sqlLinhaPendenteRetificacao(QStringLiteral("T"));
    case LinhasDoArquivo::SemExclusaoEnviada:
        return QStringLiteral(" AND ") + sqlLinhaSemExclusaoEnviada(QStringLiteral("T"));
    }
    return {};
}

// The statements of a record's file, for the records that `onde` picks (a condition on the key
// column, R.ID_RAS of the record table, ID_RAS of the others) or, with `lote`, for a lot of keys
// (sqlChavesEmLote, bound by nomeChaveEmLote): the record with its two parties, its operations,
// and the rows of one child table of its operations. Each row ends with the record's key.
QString fonteRegistro(const LadoLote &lado, const QString &tabela, const QString &alias, int lote)
{
    // Without a lot, the plain table and alias are used and the caller's WHERE picks the record.
    // With a lot, the key set X drives the join on its column K0.
    if (lote == 0)
        return tabela + QLatin1Char(' ') + alias;
    return sqlChavesEmLote(lado.registro, {lado.chave}, lote, QStringLiteral("X")) +
           QStringLiteral(" JOIN %1 %2 ON %2.%3 = X.K0").arg(tabela, alias, lado.chave);
}

// An empty condition adds no WHERE, which is how the lot statements read only what the X join
// brings.
QString ondeRegistro(const QString &onde)
{
    return onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde;
}

// Column order: 0 key, 1–6 record fields, 7–8 the two party keys, 9 the counterparty's own key
// (null when the LEFT JOIN finds none), 10–19 counterparty fields, 20–21 the client party's
// CNPJ_CPF and PESSOA. registroDaLinha reads exactly these indexes.
QString sqlRegistro(const LadoLote &lado, const QString &onde, int lote = 0)
{
    return QStringLiteral(
               "SELECT R.%1, R.REFERENCIA, R.ENV_REFCLI, R.ID_EXTERNO, R.VINCULO_EMPRESA, "
               "R.OBSERVACOES, R.ID_MOEDA, R.%2, R.%3, C.ID_ADQ_VEND, C.NOME, C.ENDERECO, "
               "C.NUMERO, C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.UF, C.ID_PAIS, C.NIF, "
               "C.MOTIVO_NIF, P.CNPJ_CPF, P.PESSOA FROM %4 "
               "LEFT JOIN ADQ_VEND C ON C.ID_ADQ_VEND = R.%3 "
               "LEFT JOIN ADQ_VEND P ON P.ID_ADQ_VEND = R.%2")
               .arg(lado.chave,
                    lado.parte.coluna,
                    lado.contraparte.coluna,
                    fonteRegistro(lado, lado.registro, QStringLiteral("R"), lote)) +
           ondeRegistro(onde.isEmpty() ? onde : QStringLiteral("R.") + onde);
}

// Column 6 is VALOR as exact text and column 12 the record key, which the lot reader uses to hand
// each operation to its record. The condition is not qualified, because only T is in the FROM when
// one is given.
QString sqlOperacoes(const LadoLote &lado, const QString &onde, const QString &ordem, int lote = 0)
{
    return QStringLiteral("SELECT T.ID_OPERACAO, T.ID_NBS, T.ID_PAIS, T.MODO_PRESTACAO, "
                          "T.DATA_INICIO, T.DATA_CONCLUSAO, %1, T.CNPJ_EMPREGADOR, "
                          "T.EXCL_EMPREGADOR, T.ADITIVO, T.NR_ADITIVO, T.RETIF_ADITIVO, T.%2 "
                          "FROM %3")
               .arg(valorExatoSql(QStringLiteral("T.VALOR")),
                    lado.chave,
                    fonteRegistro(lado, lado.operacao, QStringLiteral("T"), lote)) +
           ondeRegistro(onde) + QStringLiteral(" ORDER BY ") + ordem;
}

QString sqlLinhas(const LadoLote &lado,
                  const QString &tabela,
                  const QString &coluna,
                  const QString &colunaRc,
                  const QString &onde,
                  const QString &ordem,
                  LinhasDoArquivo linhas,
                  int lote = 0)
{
    // RE and DI tables have no RC column; a typed null keeps the statement at six columns, so
    // linhaDaLinha and poeLinhas read the same indexes for all three tables.
    const QString rc = colunaRc.isEmpty() ? QStringLiteral("CAST(NULL AS VARCHAR(8))")
                                          : QStringLiteral("T.") + colunaRc;
    QString filtro = filtroLinhas(linhas);
    QString condicao = onde;
    if (!filtro.isEmpty())
        condicao = condicao.isEmpty() ? filtro.mid(5) : condicao + filtro; // without " AND "
    // Rows are ordered by operation and then by their own value, so each operation's list comes
    // out in a stable order.
    return QStringLiteral("SELECT T.ID_OPERACAO, T.%1, %2, T.EXCLUSAO, T.ENVIADO, T.%3 FROM %4")
               .arg(
                   coluna, rc, lado.chave, fonteRegistro(lado, tabela, QStringLiteral("T"), lote)) +
           ondeRegistro(condicao) + QStringLiteral(" ORDER BY ") + ordem + QStringLiteral(", T.") +
           coluna;
}

// One child table of an operation: the table, its value column, its RC column (empty when it has
// none) and the OperacaoArquivo list its rows are appended to.
struct TabelaLinhas
{
    QString tabela;
    QString coluna;
    QString colunaRc;
    QList<LinhaOperacao> OperacaoArquivo::*destino;
};

// Classifications, REs and DIs: the child tables a record's file carries.
QList<TabelaLinhas> tabelasLinhas(const LadoLote &lado)
{
    // The order of these three is the index of Dados::linhas in both readers and of the lists
    // filled in le; a fourth table would need the arrays and loops widened.
    return {{lado.enquadramento,
             QStringLiteral("ID_ENQUADRAMENTO"),
             lado.rcEnquadramento,
             &OperacaoArquivo::enquadramentos},
            {lado.operacaoRE, QStringLiteral("NR_RE"), {}, &OperacaoArquivo::res},
            {lado.operacaoDI, QStringLiteral("NR_DI"), {}, &OperacaoArquivo::dis}};
}

// Raw QVariants are kept where the file needs the stored code itself (bond, parties, NIF reason,
// person type). A counterparty counts as found only when its ADQ_VEND row joined.
RegistroArquivo registroDaLinha(const Consulta &c)
{
    RegistroArquivo r;
    r.identidade.id = textoArquivo(c.valor(0));
    r.identidade.referencia = textoArquivo(c.valor(1));
    r.identidade.enviaReferencia = enviaReferencia(c.valor(2));
    r.identidade.idExterno = textoArquivo(c.valor(3));
    r.vinculo = c.valor(4);
    // Observations are deliberately not trimmed, unlike every other text column.
    r.observacoes = textoDoValor(c.valor(5));
    r.moeda = textoArquivo(c.valor(6));
    r.parte = c.valor(7);
    r.contraparte = c.valor(8);
    ContraparteArquivo &p = r.dadosContraparte;
    p.encontrada = !c.valor(9).isNull();
    p.nome = textoArquivo(c.valor(10));
    p.endereco = textoArquivo(c.valor(11));
    p.numero = textoArquivo(c.valor(12));
    p.complemento = textoArquivo(c.valor(13));
    p.bairro = textoArquivo(c.valor(14));
    p.cidade = textoArquivo(c.valor(15));
    p.uf = textoArquivo(c.valor(16));
    p.pais = textoArquivo(c.valor(17));
    p.nif = textoArquivo(c.valor(18));
    p.motivoNif = c.valor(19);
    r.cnpjCpfParte = textoArquivo(c.valor(20));
    r.pessoaParte = c.valor(21);
    return r;
}

// A null VALOR stays an empty optional, and a malformed one throws naming VALOR. Null dates become
// invalid QDates.
OperacaoArquivo operacaoDaLinha(const Consulta &o)
{
    OperacaoArquivo op;
    op.id = o.valor(0).toInt();
    op.nbs = textoArquivo(o.valor(1));
    op.pais = textoArquivo(o.valor(2));
    op.modo = o.valor(3);
    op.inicio = o.valor(4).toDate();
    op.conclusao = o.valor(5).toDate();
    op.valor = centavos(o.valor(6), QStringLiteral("VALOR"));
    op.cnpjEmpregador = textoArquivo(o.valor(7));
    op.exclEmpregador = o.valor(8);
    op.aditivo = o.valor(9);
    op.nrAditivo = textoArquivo(o.valor(10));
    op.retifAditivo = o.valor(11);
    return op;
}

LinhaOperacao linhaDaLinha(const Consulta &c)
{
    return LinhaOperacao{
        textoArquivo(c.valor(1)), textoArquivo(c.valor(2)), c.valor(3), c.valor(4)};
}

// The rows of one child table, walked: each with its operation number and record key.
void poeLinhas(Consulta &c,
               const std::function<OperacaoArquivo *(const QString &registro, int operacao)> &op,
               QList<LinhaOperacao> OperacaoArquivo::*destino)
{
    // Column 5 is the record key and column 0 the operation number; a row whose operation the
    // callback cannot find is dropped.
    while (c.proximo())
        if (OperacaoArquivo *o = op(textoArquivo(c.valor(5)), c.valor(0).toInt()))
            (o->*destino).append(linhaDaLinha(c));
}

} // namespace

// Both -1 and 1 mark an amendment; null, 0 or any other value does not.
bool operacaoAditivo(const QVariant &aditivo)
{
    return !aditivo.isNull() && (aditivo.toInt() == -1 || aditivo.toInt() == 1);
}

// Statements prepared once per reader; umaOperacao fixes whether every call must also give an
// operation number.
struct LeituraRegistro::Dados
{
    const LadoLote &lado;
    bool umaOperacao;
    std::unique_ptr<Consulta> registro;
    std::unique_ptr<Consulta> operacoes;
    std::array<std::unique_ptr<Consulta>, 3> linhas; // by tabelasLinhas
};

// The same condition restricts the operations and the three child tables, so with umaOperacao the
// child rows are those of that one operation only.
LeituraRegistro::LeituraRegistro(QSqlDatabase db,
                                 const LadoLote &lado,
                                 LinhasDoArquivo linhas,
                                 bool umaOperacao)
    : d(new Dados{lado, umaOperacao, {}, {}, {}})
{
    d->registro =
        std::make_unique<Consulta>(db, sqlRegistro(lado, lado.chave + QStringLiteral(" = :id")));
    const QString onde = lado.chave + QStringLiteral(" = :id") +
                         (umaOperacao ? QStringLiteral(" AND ID_OPERACAO = :op") : QString());
    const QString ordem = QStringLiteral("ID_OPERACAO");
    d->operacoes = std::make_unique<Consulta>(db, sqlOperacoes(lado, onde, ordem));
    const QList<TabelaLinhas> tabelas = tabelasLinhas(lado);
    for (int i = 0; i < 3; ++i) {
        const TabelaLinhas &t = tabelas.at(i);
        d->linhas.at(std::size_t(i)) = std::make_unique<Consulta>(
            db, sqlLinhas(lado, t.tabela, t.coluna, t.colunaRc, onde, ordem, linhas));
    }
}

LeituraRegistro::~LeituraRegistro() = default;

// Each call rebinds the prepared statements; idRegistro is trimmed, so " 12 " and "12" read the
// same record.
std::optional<RegistroArquivo> LeituraRegistro::le(const QString &idRegistro,
                                                   std::optional<int> operacao)
{
    // The statements were prepared with or without ":op", so the call must match the construction.
    Q_ASSERT(operacao.has_value() == d->umaOperacao);
    const QString id = idRegistro.trimmed();
    Consulta &c = *d->registro;
    c.bind(QStringLiteral("id"), id);
    c.executa();
    // An unknown key gives nullopt. A known key without operations still gives the record, with an
    // empty operation list.
    if (!c.proximo())
        return std::nullopt;
    RegistroArquivo r = registroDaLinha(c);
    while (c.proximo()) {
        // walked to its end (one row by the key): the statement serves the next record
    }

    // ":op" is bound only when an operation is given, matching statements prepared with
    // umaOperacao.
    const auto executa = [&](Consulta &q) {
        q.bind(QStringLiteral("id"), id);
        if (operacao)
            q.bind(QStringLiteral("op"), *operacao);
        q.executa();
    };
    executa(*d->operacoes);
    while (d->operacoes->proximo())
        r.operacoes.append(operacaoDaLinha(*d->operacoes));
    // Without operations, no child row could be attached, so the three child statements are
    // skipped.
    if (r.operacoes.isEmpty())
        return r;

    // The record key is ignored: this reader holds one record, so the operation number alone finds
    // the target.
    const auto daOperacao = [&r](const QString &, int numero) -> OperacaoArquivo * {
        for (OperacaoArquivo &op : r.operacoes)
            if (op.id == numero)
                return &op;
        return nullptr;
    };
    const QList<TabelaLinhas> tabelas = tabelasLinhas(d->lado);
    for (int i = 0; i < 3; ++i) {
        Consulta &l = *d->linhas.at(std::size_t(i));
        executa(l);
        poeLinhas(l, daOperacao, tabelas.at(i).destino);
    }
    return r;
}

// A reader built for one call: five statements prepared and dropped. When many records are read,
// LeituraRegistro or LeituraRegistros reuse them instead.
std::optional<RegistroArquivo> leRegistroArquivo(QSqlDatabase db,
                                                 const LadoLote &lado,
                                                 const QString &idRegistro,
                                                 LinhasDoArquivo linhas,
                                                 std::optional<int> operacao)
{
    return LeituraRegistro(db, lado, linhas, operacao.has_value()).le(idRegistro, operacao);
}

// Keys go in lots of a fixed size, the last one filled up with its last key, so that one
// statement of each kind serves every lot.
constexpr int ChavesPorLeitura = 100;

// Same statements as the single reader but over lots of ChavesPorLeitura keys, with no operation
// filter.
struct LeituraRegistros::Dados
{
    const LadoLote &lado;
    std::unique_ptr<Consulta> registros;
    std::unique_ptr<Consulta> operacoes;
    std::array<std::unique_ptr<Consulta>, 3> linhas; // by tabelasLinhas
};

// The ordering is qualified with T because in lot mode the table is joined to X.
LeituraRegistros::LeituraRegistros(QSqlDatabase db, const LadoLote &lado, LinhasDoArquivo linhas)
    : d(new Dados{lado, {}, {}, {}})
{
    // Each record's rows keep their order.
    const QString ordem = QStringLiteral("T.ID_OPERACAO");
    // No condition: the X join alone picks the lot's records.
    d->registros = std::make_unique<Consulta>(db, sqlRegistro(lado, {}, ChavesPorLeitura));
    d->operacoes = std::make_unique<Consulta>(db, sqlOperacoes(lado, {}, ordem, ChavesPorLeitura));
    const QList<TabelaLinhas> tabelas = tabelasLinhas(lado);
    for (int i = 0; i < 3; ++i)
        d->linhas.at(std::size_t(i)) = std::make_unique<Consulta>(db,
                                                                  sqlLinhas(lado,
                                                                            tabelas.at(i).tabela,
                                                                            tabelas.at(i).coluna,
                                                                            tabelas.at(i).colunaRc,
                                                                            {},
                                                                            ordem,
                                                                            linhas,
                                                                            ChavesPorLeitura));
}

// Defaulted here, where Dados is complete, so the unique_ptr members can be destroyed.
LeituraRegistros::~LeituraRegistros() = default;

// The result is keyed by the trimmed record key as the database returns it. Keys that find nothing
// are simply absent, and records without operations are present with an empty list.
QHash<QString, RegistroArquivo> LeituraRegistros::le(const QStringList &lista)
{
    QHash<QString, RegistroArquivo> r;
    const QList<TabelaLinhas> tabelas = tabelasLinhas(d->lado);
    // Each key once: a key twice in a lot would bring its rows twice.
    QStringList ids;
    for (const QString &id : lista)
        if (!ids.contains(id.trimmed()))
            ids << id.trimmed();
    // Example: 250 distinct keys run three lots, starting at 0, 100 and 200; in the last one,
    // slots 50–99 are bound to typed nulls.
    for (qsizetype inicio = 0; inicio < ids.size(); inicio += ChavesPorLeitura) {
        const auto executa = [&](Consulta &c) {
            // The last lot filled up with nulls, which find nothing.
            for (int i = 0; i < ChavesPorLeitura; ++i)
                c.bind(nomeChaveEmLote(i, 0),
                       inicio + i < ids.size() ? QVariant(ids.at(inicio + i)) : nuloTexto());
            c.executa();
        };
        executa(*d->registros);
        while (d->registros->proximo()) {
            RegistroArquivo registro = registroDaLinha(*d->registros);
            const QString chave = registro.identidade.id;
            r.insert(chave, std::move(registro));
        }
        executa(*d->operacoes);
        while (d->operacoes->proximo()) {
            // Column 12 is the operation's record key; an operation whose record is not in the
            // result is dropped.
            const auto i = r.find(textoArquivo(d->operacoes->valor(12)));
            if (i != r.end())
                i->operacoes.append(operacaoDaLinha(*d->operacoes));
        }
        // The child row's record key picks the record first, then its operation number picks the
        // operation, since one lot mixes many records.
        const auto daOperacao = [&r](const QString &registro, int numero) -> OperacaoArquivo * {
            const auto i = r.find(registro);
            if (i == r.end())
                return nullptr;
            for (OperacaoArquivo &op : i->operacoes)
                if (op.id == numero)
                    return &op;
            return nullptr;
        };
        for (int i = 0; i < 3; ++i) {
            Consulta &c = *d->linhas.at(std::size_t(i));
            executa(c);
            poeLinhas(c, daOperacao, tabelas.at(i).destino);
        }
    }
    return r;
}

namespace {

// The payment's statements for the payments that `onde` picks (the payment table is G, its
// rows table D), or, with `lote`, for the payments of a lot of keys (sqlChavesEmLote, bound by
// nomeChaveEmLote: the record's key, then the payment's): the payment with its record's names,
// and its rows, each row ending with the payment's two keys.
QString fontePagamento(const LadoLote &lado, const QString &tabela, const QString &alias, int lote)
{
    // With a lot, X carries two keys per slot, K0 the record's and K1 the payment's, and the table
    // joins on both.
    if (lote == 0)
        return tabela + QLatin1Char(' ') + alias;
    return sqlChavesEmLote(
               lado.pagamento, {lado.chave, lado.chavePagamento}, lote, QStringLiteral("X")) +
           QStringLiteral(" JOIN %1 %2 ON %2.%3 = X.K0 AND %2.%4 = X.K1")
               .arg(tabela, alias, lado.chave, lado.chavePagamento);
}

// The payment's batch key columns: ID_LOTE, ID_LOTE_RETIF, ID_LOTE_CANC.
QStringList colunasLotePagamento(const LadoLote &lado)
{
    // The order here is the order of columns 15 onward in sqlPagamento and of their reading in
    // pagamentoDaLinha.
    const EstadoLinha &e = lado.estadoPagamento;
    return {e.loteRegistro.idLote, e.loteRetificacao.idLote, e.loteCancelamento.idLote};
}

// Columns: 0–1 payment keys, 2–7 payment fields, 8–13 the record's identity, parties and the
// client's CNPJ_CPF, 14 the record key from R (null when the record is missing), 15–17 the batch
// columns. Without a lot, ":a0" and ":p0" pick one payment.
QString sqlPagamento(const LadoLote &lado, int lote)
{
    return QStringLiteral("SELECT G.%1, G.%2, G.ID_EXTERNO, G.DOCUMENTO, G.%3, G.%4, "
                          "G.CANCELADO, G.RETIFICACAO, R.REFERENCIA, R.ENV_REFCLI, "
                          "R.ID_EXTERNO, R.%5, R.%6, P.CNPJ_CPF, R.%1, %10 FROM %7 "
                          "LEFT JOIN %8 R ON R.%1 = G.%1 "
                          "LEFT JOIN ADQ_VEND P ON P.ID_ADQ_VEND = R.%5%9")
        .arg(lado.chave,
             lado.chavePagamento,
             lado.dataPagamento,
             lado.numeroPagamento,
             lado.parte.coluna,
             lado.contraparte.coluna,
             fontePagamento(lado, lado.pagamento, QStringLiteral("G"), lote),
             lado.registro,
             lote == 0 ? QStringLiteral(" WHERE G.%1 = :a0 AND G.%2 = :p0")
                             .arg(lado.chave, lado.chavePagamento)
                       : QString(),
             QStringLiteral("G.") + colunasLotePagamento(lado).join(QStringLiteral(", G.")));
}

// The amounts as the engine's text (valorExatoSql), never through a double. Each payment's rows
// in their order.
QString sqlItensPagamento(const LadoLote &lado, int lote)
{
    // Columns: 0 operation, 1 row key, 2–3 amounts as exact text, 4 the operation number given by
    // the company, 5–6 from the operation table (null when the row's operation does not exist),
    // 7–8 the payment's two keys, used to match rows in the lot reader.
    return QStringLiteral("SELECT D.ID_OPERACAO, D.%1, %2, %3, D.NUMOPEMPRESA, "
                          "O.ID_OPERACAO, O.ADITIVO, D.%6, D.%7 FROM %4 "
                          "LEFT JOIN %5 O ON O.%6 = D.%6 AND O.ID_OPERACAO = D.ID_OPERACAO%8 "
                          "ORDER BY D.ID_OPERACAO, D.%1")
        .arg(lado.chaveLinhaPagamento,
             valorExatoSql(QStringLiteral("D.") + lado.valorLinhaPagamento),
             valorExatoSql(QStringLiteral("D.") + lado.valorLinhaExterior),
             fontePagamento(lado, lado.dadosPagamento, QStringLiteral("D"), lote),
             lado.operacao,
             lado.chave,
             lado.chavePagamento,
             lote == 0 ? QStringLiteral(" WHERE D.%1 = :a0 AND D.%2 = :p0")
                             .arg(lado.chave, lado.chavePagamento)
                       : QString());
}

// registroEncontrado follows column 14, which the LEFT JOIN leaves null when the payment's record
// is gone. The batch columns are stored by column name.
PagamentoArquivo pagamentoDaLinha(const Consulta &c, const LadoLote &lado)
{
    PagamentoArquivo p;
    p.registro.id = textoArquivo(c.valor(0));
    p.id = textoArquivo(c.valor(1));
    p.idExterno = textoArquivo(c.valor(2));
    p.documento = textoArquivo(c.valor(3));
    p.data = c.valor(4).toDate();
    p.numero = textoArquivo(c.valor(5));
    p.cancelado = c.valor(6);
    p.retificacao = c.valor(7);
    p.registro.referencia = textoArquivo(c.valor(8));
    p.registro.enviaReferencia = enviaReferencia(c.valor(9));
    p.registro.idExterno = textoArquivo(c.valor(10));
    p.parte = c.valor(11);
    p.contraparte = c.valor(12);
    p.cnpjCpfParte = textoArquivo(c.valor(13));
    p.registroEncontrado = !c.valor(14).isNull();
    const QStringList lotes = colunasLotePagamento(lado);
    for (int i = 0; i < lotes.size(); ++i)
        p.lotes.insert(lotes.at(i), c.valor(15 + i));
    return p;
}

// Each amount throws naming its own column when malformed; a null amount stays empty.
ItemPagamentoArquivo itemDaLinha(const Consulta &linhas, const LadoLote &lado)
{
    ItemPagamentoArquivo i;
    i.operacao = linhas.valor(0).toInt();
    i.numero = linhas.valor(1).toInt();
    i.valor = centavos(linhas.valor(2), lado.valorLinhaPagamento);
    i.exterior = centavos(linhas.valor(3), lado.valorLinhaExterior);
    i.numeroOperacaoInformado = textoArquivo(linhas.valor(4));
    i.operacaoEncontrada = !linhas.valor(5).isNull();
    i.aditivo = linhas.valor(6);
    return i;
}

// Payments per statement of the set-wise reading, the last lot filled up with its last key.
constexpr int PagamentosPorLeitura = 100;

} // namespace

// The statements are created on first use, so a reader used only singly never prepares the lot
// ones.
struct LeituraPagamentos::Dados
{
    QSqlDatabase db;
    const LadoLote &lado;
    std::unique_ptr<Consulta> pagamento;
    std::unique_ptr<Consulta> itens;
    std::unique_ptr<Consulta> pagamentos;  // set-wise
    std::unique_ptr<Consulta> itensEmLote; // set-wise
};

LeituraPagamentos::LeituraPagamentos(QSqlDatabase db, const LadoLote &lado)
    : d(new Dados{std::move(db), lado, nullptr, nullptr, nullptr, nullptr})
{
}

LeituraPagamentos::~LeituraPagamentos() = default;

std::optional<PagamentoArquivo> lePagamentoArquivo(QSqlDatabase db,
                                                   const LadoLote &lado,
                                                   const QString &idRegistro,
                                                   const QString &idPagamento,
                                                   bool comItens)
{
    return LeituraPagamentos(std::move(db), lado).le(idRegistro, idPagamento, comItens);
}

// Without comItens the rows statement is never prepared or run, and the payment comes back with no
// rows.
std::optional<PagamentoArquivo>
LeituraPagamentos::le(const QString &idRegistro, const QString &idPagamento, bool comItens)
{
    const LadoLote &lado = d->lado;
    const QString id = idRegistro.trimmed();
    const QString pag = idPagamento.trimmed();
    if (!d->pagamento)
        d->pagamento = std::make_unique<Consulta>(d->db, sqlPagamento(lado, 0));
    Consulta &c = *d->pagamento;
    c.bind(QStringLiteral("a0"), id);
    c.bind(QStringLiteral("p0"), pag);
    c.executa();
    // An unknown pair of keys gives nullopt, not an empty payment.
    if (!c.proximo())
        return std::nullopt;
    PagamentoArquivo p = pagamentoDaLinha(c, lado);
    if (!comItens)
        return p;

    if (!d->itens)
        d->itens = std::make_unique<Consulta>(d->db, sqlItensPagamento(lado, 0));
    Consulta &linhas = *d->itens;
    linhas.bind(QStringLiteral("a0"), id);
    linhas.bind(QStringLiteral("p0"), pag);
    linhas.executa();
    while (linhas.proximo())
        p.itens.append(itemDaLinha(linhas, lado));
    return p;
}

// Keys are compared after trimming. Payments that find nothing are absent from the result, and
// with comItens false each payment found has no rows.
QHash<ChavePagamento, PagamentoArquivo> LeituraPagamentos::le(const QList<ChavePagamento> &lista,
                                                              bool comItens)
{
    const LadoLote &lado = d->lado;
    QHash<ChavePagamento, PagamentoArquivo> r;
    // Both lot statements are prepared together on the first call, even when comItens is false.
    if (!d->pagamentos) {
        d->pagamentos = std::make_unique<Consulta>(d->db, sqlPagamento(lado, PagamentosPorLeitura));
        d->itensEmLote =
            std::make_unique<Consulta>(d->db, sqlItensPagamento(lado, PagamentosPorLeitura));
    }
    // Each key once: a key twice in a lot would bring its rows twice.
    QList<ChavePagamento> chaves;
    for (const ChavePagamento &k : lista)
        if (const ChavePagamento t{k.first.trimmed(), k.second.trimmed()}; !chaves.contains(t))
            chaves << t;
    for (qsizetype inicio = 0; inicio < chaves.size(); inicio += PagamentosPorLeitura) {
        const auto executa = [&](Consulta &c) {
            // The last lot filled up with nulls, which find nothing.
            for (int i = 0; i < PagamentosPorLeitura; ++i) {
                const bool tem = inicio + i < chaves.size();
                // Slot i binds the record key as index 0 and the payment key as index 1, matching
                // K0 and K1 in fontePagamento.
                c.bind(nomeChaveEmLote(i, 0),
                       tem ? QVariant(chaves.at(inicio + i).first) : nuloTexto());
                c.bind(nomeChaveEmLote(i, 1),
                       tem ? QVariant(chaves.at(inicio + i).second) : nuloTexto());
            }
            c.executa();
        };
        executa(*d->pagamentos);
        while (d->pagamentos->proximo()) {
            PagamentoArquivo p = pagamentoDaLinha(*d->pagamentos, lado);
            const ChavePagamento chave{p.registro.id, p.id};
            r.insert(chave, std::move(p));
        }
        if (!comItens)
            continue;
        Consulta &linhas = *d->itensEmLote;
        executa(linhas);
        while (linhas.proximo()) {
            // Columns 7 and 8 give each row's payment; rows of payments not in the result are
            // skipped.
            const auto p = r.find({textoArquivo(linhas.valor(7)), textoArquivo(linhas.valor(8))});
            if (p != r.end())
                p->itens.append(itemDaLinha(linhas, lado));
        }
    }
    return r;
}

// ---- the company's numbers ------------------------------------------------------------------

QString numeroRegistroEmpresa(const IdentidadeRegistro &registro)
{
    // The reference when it is sent (ENV_REFCLI -1), otherwise the record key, trimmed either way.
    return registro.enviaReferencia ? registro.referencia.trimmed() : registro.id.trimmed();
}

QString idPagamentoEmpresa(const PagamentoArquivo &pagamento)
{
    // The external id wins when it is not blank; otherwise the internal payment key is used.
    const QString externo = pagamento.idExterno.trimmed();
    return externo.isEmpty() ? pagamento.id.trimmed() : externo;
}

QString finalReferencia(const QString &referencia)
{
    // The last ten characters, e.g. "REF-ABCDEFGHIJKL" gives "CDEFGHIJKL"; a reference of ten
    // characters or fewer is returned whole.
    return referencia.trimmed().right(10);
}

// Precedence: external id, then the tail of the sent reference, then the operation number. With
// idExterno blank, enviaReferencia set and reference "REF-ABCDEFGHIJKL", operation 3 is numbered
// "CDEFGHIJKL".
QString numeroOperacaoEmpresa(const IdentidadeRegistro &registro, int idOperacao)
{
    const QString externo = registro.idExterno.trimmed();
    if (!externo.isEmpty())
        return externo;
    if (registro.enviaReferencia)
        return finalReferencia(registro.referencia);
    return QString::number(idOperacao);
}

// An amendment is numbered by its own operation id whatever the record's identity, so it never
// takes the record's external id or reference.
QString numeroOperacaoArquivo(const IdentidadeRegistro &registro, const OperacaoArquivo &op)
{
    if (op.ehAditivo())
        return QString::number(op.id);
    return numeroOperacaoEmpresa(registro, op.id);
}

// Amendments whose NR_ADITIVO is blank are dropped from the record; every other operation is kept
// as it was read.
void semAditivosPendentes(RegistroArquivo &registro)
{
    registro.operacoes.removeIf([](const OperacaoArquivo &op) {
        return op.ehAditivo() && op.nrAditivo.trimmed().isEmpty();
    });
}

// The same choice as numeroOperacaoEmpresa, except that the number the company gave on the row
// (NUMOPEMPRESA) comes after the external id and before the reference tail. Amendments again use
// their own operation number.
QString numeroOperacaoItem(const IdentidadeRegistro &registro, const ItemPagamentoArquivo &item)
{
    if (item.ehAditivo())
        return QString::number(item.operacao);
    const QString externo = registro.idExterno.trimmed();
    if (!externo.isEmpty())
        return externo;
    const QString informado = item.numeroOperacaoInformado.trimmed();
    if (!informado.isEmpty())
        return informado;
    if (registro.enviaReferencia)
        return finalReferencia(registro.referencia);
    return QString::number(item.operacao);
}
