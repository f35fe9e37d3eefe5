/*
 * Gathers the closing month's fee lines and hands them to the monthly listing. extraiFechamento
 * fills one Contexto per run. extraiLado runs for the acquisition side and then the sale side, and
 * each run adds record operations, then amendments of records it has not listed, then payments.
 * The entries come last. Each line goes through the client register and is dropped when its client
 * has no row there. montaFechamento then sorts the lines and builds the worksheet, so the
 * extraction order is not the listing's order.
 */
#include "billing/nucleo/Relat_Fechamento_Regras.h"

#include "db/dataset/DataSet.h"
#include "records/nucleo/LinhasVivas.h"

#include <QSet>

#include <optional>

namespace {

// Null becomes an empty text and anything else its trimmed text, so keys compare the same whatever
// the column's type or padding.
QString textoFechamento(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// One side of the registry (acquisition or sale): its tables and texts.
struct LadoFechamento
{
    const char *tipo;      // "RAS"
    const char *tipoPag;   // "RP"
    const char *registros; // key, number, client; :cli optional
    // Appended only when one client is asked for, and it binds :cli.
    const char *filtroCliente;
    const char *ordem;
    const char *operacoes;  // operation numbers of one record
    const char *aditivos;   // record key, operation number
    const char *registro;   // number, client of one record
    // Ends in "AND ": extraiLado appends the condition sqlPagamentoVivo builds for alias P, then
    // the ORDER BY.
    const char *pagamentos; // record key, own key, number, client
    // Progress title and text of the record, amendment and payment sections, in that order.
    const char *tituloReg, *textoReg, *textoAditivo, *tituloPag, *textoPag;
};

const LadoFechamento fechamentoRAS = {
    "RAS",
    "RP",
    "SELECT ID_RAS, NR_RAS, ID_ADQUIRENTE FROM RAS WHERE NR_RAS IS NOT NULL AND NR_RAS <> '' "
    "AND DATA_REGISTRO_RAS BETWEEN :inicio AND :fim",
    " AND ID_ADQUIRENTE = :cli",
    " ORDER BY NR_RAS",
    "SELECT ID_OPERACAO FROM RAS_OPERACAO WHERE ID_RAS = :id ORDER BY ID_OPERACAO",
    "SELECT ID_RAS, ID_OPERACAO FROM RAS_OPERACAO WHERE ADITIVO = -1 "
    "AND DATA_ADITIVO BETWEEN :inicio AND :fim ORDER BY ID_RAS, ID_OPERACAO",
    "SELECT NR_RAS, ID_ADQUIRENTE FROM RAS WHERE ID_RAS = :id",
    "SELECT P.ID_RAS, P.ID_RP, P.NR_RP, R.ID_ADQUIRENTE FROM RAS_RP P "
    "LEFT JOIN RAS R ON R.ID_RAS = P.ID_RAS WHERE P.NR_RP IS NOT NULL AND P.NR_RP <> '' "
    "AND P.DATA_RP BETWEEN :inicio AND :fim AND ",
    "Iniciando Geração do Relatório, Aguarde...",
    "Extraindo Dados de RAS - ",
    "Extraindo Dados de Aditivo / RAS - ",
    "Extraindo Dados de RP, Aguarde...",
    "Extraindo Dados de RP - "};

const LadoFechamento fechamentoRVS = {
    "RVS",
    "RF",
    "SELECT ID_RVS, NR_RVS, ID_VENDEDOR FROM RVS WHERE NR_RVS IS NOT NULL AND NR_RVS <> '' "
    "AND DATA_REGISTRO_RVS BETWEEN :inicio AND :fim",
    " AND ID_VENDEDOR = :cli",
    " ORDER BY NR_RVS",
    "SELECT ID_OPERACAO FROM RVS_OPERACAO WHERE ID_RVS = :id ORDER BY ID_OPERACAO",
    "SELECT ID_RVS, ID_OPERACAO FROM RVS_OPERACAO WHERE ADITIVO = -1 "
    "AND DATA_ADITIVO BETWEEN :inicio AND :fim ORDER BY ID_RVS, ID_OPERACAO",
    "SELECT NR_RVS, ID_VENDEDOR FROM RVS WHERE ID_RVS = :id",
    "SELECT P.ID_RVS, P.ID_RF, P.NR_RF, R.ID_VENDEDOR FROM RVS_RF P "
    "LEFT JOIN RVS R ON R.ID_RVS = P.ID_RVS WHERE P.NR_RF IS NOT NULL AND P.NR_RF <> '' "
    "AND P.DATA_RF BETWEEN :inicio AND :fim AND ",
    "Extraindo Dados de RVS, Aguarde...",
    "Extraindo Dados de RVS - ",
    "Extraindo Dados de Aditivo / RVS - ",
    "Extraindo Dados de RF, Aguarde...",
    "Extraindo Dados de RF - "};

// State shared by every step of one extraction. The window binds :inicio and :fim, the optional
// client narrows the rows, and linhas collects all lines in extraction order.
struct Contexto
{
    QSqlDatabase db;
    JanelaMes janela;
    std::optional<qint64> cliente; // the one client asked for
    LeitorClientes clientes;
    QList<LinhaTaxa> linhas;
};

// Runs one query with only the bindings asked for and returns its rows cut to colunas values. Pass
// cliente as true only when x.cliente is set, because it is dereferenced.
QList<QVariantList> consulta(Contexto &x,
                             const QString &sql,
                             int colunas,
                             const QVariant &id = {},
                             bool janela = false,
                             bool cliente = false)
{
    Consulta c(x.db, sql);
    if (id.isValid())
        c.bind(QStringLiteral("id"), id);
    if (janela) {
        c.bind(QStringLiteral("inicio"), x.janela.inicio);
        c.bind(QStringLiteral("fim"), x.janela.fim);
    }
    if (cliente)
        c.bind(QStringLiteral("cli"), *x.cliente);
    c.executa();
    return c.linhas(colunas);
}

// With no client asked for, every row passes. Otherwise the row's trimmed client key must equal
// the client's decimal text, so client 42 matches "42" or " 42 " but not "042".
bool doCliente(const Contexto &x, const QVariant &chave)
{
    return !x.cliente || textoFechamento(chave) == QString::number(*x.cliente);
}

void linhaDe(Contexto &x,
             const QString &tipo,
             const QString &nr,
             const QString &registro,
             const QVariant &cliente,
             const QVariant &operacao = {})
{
    // The closing month has no invoice: a period fee is charged once per client and fee kind.
    if (const std::optional<ClienteTaxa> c = x.clientes.cliente(cliente))
        x.linhas << linhaRegistro(tipo, nr, registro, *c, 0, operacao);
}

// Three sections, each with its own progress: records registered in the window with one line per
// operation, then amendments dated in the window, then payments. listados holds the keys of the
// records that already have lines, so the amendments add nothing for them.
void extraiLado(Contexto &x, const LadoFechamento &lado)
{
    const QString tipo = QLatin1String(lado.tipo);
    QSet<QString> listados;

    // The client filter goes into the record query itself. The amendment and payment queries are
    // filtered row by row with doCliente instead.
    QString sql = QString::fromUtf8(lado.registros);
    if (x.cliente)
        sql += QLatin1String(lado.filtroCliente);
    sql += QLatin1String(lado.ordem);
    const QList<QVariantList> registros = consulta(x, sql, 3, {}, true, x.cliente.has_value());
    {
        SecaoProgresso pr(int(registros.size()),
                          QString::fromUtf8(lado.tituloReg),
                          QString::fromUtf8(lado.textoReg));
        for (int i = 0; i < registros.size(); ++i) {
            pr.avanca(i + 1);
            const QString chave = textoFechamento(registros[i][0]);
            const QList<QVariantList> ops =
                consulta(x, QString::fromUtf8(lado.operacoes), 1, chave);
            // A record with no operation stays out of listados, so an amendment of it can still
            // list it below.
            if (!ops.isEmpty())
                listados.insert(chave);
            for (const QVariantList &op : ops)
                linhaDe(x,
                        tipo,
                        textoFechamento(registros[i][1]),
                        tipo + QLatin1Char('|') + chave,
                        registros[i][2],
                        op[0]);
        }
    }

    // Sorted by record and operation. A record with several amendments therefore gets a line only
    // for its first operation, because its key goes into listados after that line.
    const QList<QVariantList> aditivos = consulta(x, QString::fromUtf8(lado.aditivos), 2, {}, true);
    {
        SecaoProgresso pr(int(aditivos.size()),
                          QStringLiteral("Continuando Geração do Relatório, Aguarde..."),
                          QString::fromUtf8(lado.textoAditivo));
        for (int i = 0; i < aditivos.size(); ++i) {
            pr.avanca(i + 1);
            const QString chave = textoFechamento(aditivos[i][0]);
            const QList<QVariantList> reg = consulta(x, QString::fromUtf8(lado.registro), 2, chave);
            // Skips records that no longer exist, that belong to another client or that are
            // already listed.
            if (reg.isEmpty() || !doCliente(x, reg[0][1]) || listados.contains(chave))
                continue;
            listados.insert(chave);
            linhaDe(x,
                    tipo,
                    textoFechamento(reg[0][0]),
                    tipo + QLatin1Char('|') + chave,
                    reg[0][1],
                    aditivos[i][1]);
        }
    }

    // The ordering column follows the payment kind: NR_RP for RP, NR_RF for RF.
    const QString tipoPag = QLatin1String(lado.tipoPag);
    const QList<QVariantList> pagamentos =
        consulta(x,
                 QString::fromUtf8(lado.pagamentos) + sqlPagamentoVivo(QStringLiteral("P")) +
                     QStringLiteral(" ORDER BY P.") +
                     QLatin1String(tipoPag == QLatin1String("RP") ? "NR_RP" : "NR_RF"),
                 4,
                 {},
                 true);
    SecaoProgresso pr(int(pagamentos.size()),
                      QString::fromUtf8(lado.tituloPag),
                      QString::fromUtf8(lado.textoPag));
    for (int i = 0; i < pagamentos.size(); ++i) {
        pr.avanca(i + 1);
        const QVariantList &p = pagamentos[i];
        // The record's client comes through a LEFT JOIN. With a client asked for, a payment whose
        // record is missing reads as empty and is skipped.
        if (!doCliente(x, p[3]))
            continue;
        // A payment's line is keyed by record and payment, as "RP|10|7", and carries no operation.
        linhaDe(x,
                tipoPag,
                textoFechamento(p[2]),
                tipoPag + QLatin1Char('|') + textoFechamento(p[0]) + QLatin1Char('|') +
                    textoFechamento(p[1]),
                p[3]);
    }
}

} // namespace

// The code is trimmed, and an empty code means every client. A code that is no number, as "12a",
// returns no line before any query runs. RAS lines come before RVS lines, and the entries come
// last.
QList<LinhaTaxa> extraiFechamento(QSqlDatabase db, const JanelaMes &janela, const QString &cliente)
{
    Contexto x{db, janela, std::nullopt, LeitorClientes(db), {}};
    const QString codigo = cliente.trimmed();
    if (!codigo.isEmpty()) {
        bool ok = false;
        x.cliente = codigo.toLongLong(&ok);
        if (!ok)
            return {};
    }
    extraiLado(x, fechamentoRAS);
    extraiLado(x, fechamentoRVS);

    // The expense join brings the commission value; for an entry without an expense, VR_COMISSAO
    // is null.
    QString sql = QStringLiteral(
        "SELECT L.ID_LCTO, L.ID_ADQ_VEND, L.DESCRICAO, L.VALOR, L.CLASSIFICADOR, D.VR_COMISSAO "
        "FROM LANCAMENTO L LEFT JOIN DESPESA D ON D.ID_DESPESA = L.ID_DESPESA "
        "WHERE L.DATA BETWEEN :inicio AND :fim");
    if (x.cliente)
        sql += QStringLiteral(" AND L.ID_ADQ_VEND = :cli");
    sql += QStringLiteral(" ORDER BY L.ID_LCTO");
    const QList<QVariantList> lctos = consulta(x, sql, 6, {}, true, x.cliente.has_value());
    SecaoProgresso pr(int(lctos.size()),
                      QStringLiteral("Extraindo Dados de Lançamentos Adicionais, Aguarde..."),
                      QStringLiteral("Extraindo Dados de Lançamentos Adicionais - "));
    for (int i = 0; i < lctos.size(); ++i) {
        pr.avanca(i + 1);
        const QVariantList &l = lctos[i];
        // An entry whose client has no register row is dropped, like the other lines.
        if (const std::optional<ClienteTaxa> c = x.clientes.cliente(l[1]))
            x.linhas << linhaLancamento(textoFechamento(l[0]),
                                        textoFechamento(l[2]),
                                        centavosDe(l[3]),
                                        centavosDe(l[5]),
                                        textoFechamento(l[4]),
                                        *c,
                                        0);
    }
    return x.linhas;
}

// Sorts the lines with ordenaLinhas and builds the listing with both options off. The sorted lines
// are returned, so callers see the worksheet's order, and the month total comes from the listing.
ResultadoFechamento montaFechamento(QList<LinhaTaxa> linhas, int ano, int mes)
{
    ordenaLinhas(linhas);
    ResultadoFechamento r;
    OpcoesListagem o;
    o.porOperadorENome = false;
    o.totaisSoComContagem = false;
    r.totalMes = montaListagem(r.planilha, linhas, ano, mes, o).totalMes;
    r.linhas = linhas;
    return r;
}

// Built by nomeArquivoMensal with the FECHAMENTO prefix.
QString nomeArquivoFechamento(int ano, int mes)
{
    return nomeArquivoMensal(QStringLiteral("FECHAMENTO"), ano, mes);
}
