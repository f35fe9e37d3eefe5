/*
 * Builds the month's commission workbook from the database. notasDoMes picks the month's numbered
 * invoices, and extraiComissao turns each invoice's RAS, RP, RVS and RF records and its entries
 * into fee rows. montaComissao orders and lists those rows, gathers the value pairs and their net
 * values, and writes a summary and a commission matrix below the listing. Everything goes into a
 * PlanilhaMontada, and montaComissao returns nothing when the month has no counted item.
 */
#include "billing/nucleo/Relat_Comissao_Regras.h"

#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "platform/planilha/Planilha.h"

namespace {

constexpr quint32 AzulComissao = 15773696;
constexpr quint32 VermelhoComissao = 255;
constexpr int Fino = 2;
constexpr int Grosso = 4;
constexpr int Esquerda = 2;
constexpr int Centro = 3;
constexpr int Direita = 4;

// Null becomes an empty string and anything else its trimmed text, so keys and numbers go into
// registry keys without padding.
QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The two sides' registry sections, one description each.
struct SecaoRegistro
{
    const char *tipo;         // "RAS"
    // Read by position: column 0 is the record key, 1 its number, 2 the client passed to
    // LeitorClientes.
    const char *sqlRegistros; // key, number, client
    // Bound as :id to the record key as text; one fee row is made for each returned operation.
    const char *sqlOperacoes; // operation numbers of one record
    const char *titulo;
    const char *progresso;
};

struct SecaoPagamento
{
    const char *tipo; // "RP"
    const char *pai;  // "RAS": the record kind of the key
    // Read by position: p[0] is the parent record key, p[1] the payment's key, p[2] its number and
    // p[3] the client from the joined record.
    const char *sql;  // record key, own key, number, client
    const char *titulo;
    const char *progresso;
};

const SecaoRegistro secaoRAS = {
    "RAS",
    "SELECT ID_RAS, NR_RAS, ID_ADQUIRENTE FROM RAS WHERE ID_NF = :nf ORDER BY ID_RAS",
    "SELECT ID_OPERACAO FROM RAS_OPERACAO WHERE ID_RAS = :id ORDER BY ID_OPERACAO",
    "Iniciando Geração do Relatório, Aguarde...",
    "Extraindo Dados de RAS - "};
const SecaoRegistro secaoRVS = {
    "RVS",
    "SELECT ID_RVS, NR_RVS, ID_VENDEDOR FROM RVS WHERE ID_NF = :nf ORDER BY ID_RVS",
    "SELECT ID_OPERACAO FROM RVS_OPERACAO WHERE ID_RVS = :id ORDER BY ID_OPERACAO",
    "Extraindo Dados de RVS, Aguarde...",
    "Extraindo Dados de RVS - "};
const SecaoPagamento secaoRP = {
    "RP",
    "RAS",
    "SELECT P.ID_RAS, P.ID_RP, P.NR_RP, R.ID_ADQUIRENTE FROM RAS_RP P "
    "LEFT JOIN RAS R ON R.ID_RAS = P.ID_RAS WHERE P.ID_NF = :nf ORDER BY P.ID_RAS, P.ID_RP",
    "Extraindo Dados de RP, Aguarde...",
    "Extraindo Dados de RP - "};
const SecaoPagamento secaoRF = {
    "RF",
    "RVS",
    "SELECT P.ID_RVS, P.ID_RF, P.NR_RF, R.ID_VENDEDOR FROM RVS_RF P "
    "LEFT JOIN RVS R ON R.ID_RVS = P.ID_RVS WHERE P.ID_NF = :nf ORDER BY P.ID_RVS, P.ID_RF",
    "Extraindo Dados de RF, Aguarde...",
    "Extraindo Dados de RF - "};

QList<QVariantList>
linhasDe(QSqlDatabase db, const char *sql, const QString &nome, const QVariant &valor, int colunas)
{
    // Runs one query with a single named parameter and returns its rows, read with the given
    // column count.
    Consulta c(db, QString::fromUtf8(sql));
    c.bind(nome, valor);
    c.executa();
    return c.linhas(colunas);
}

void extraiRegistros(QSqlDatabase db,
                     LeitorClientes &clientes,
                     qint64 nf,
                     const SecaoRegistro &s,
                     QList<LinhaTaxa> &saida)
{
    const QList<QVariantList> registros = linhasDe(db, s.sqlRegistros, QStringLiteral("nf"), nf, 3);
    SecaoProgresso progresso(
        int(registros.size()), QString::fromUtf8(s.titulo), QString::fromUtf8(s.progresso));
    const QString tipo = QLatin1String(s.tipo);
    for (int i = 0; i < registros.size(); ++i) {
        progresso.avanca(i + 1);
        const QVariantList &r = registros[i];
        const QString chave = texto(r[0]);
        QList<QVariantList> operacoes =
            linhasDe(db, s.sqlOperacoes, QStringLiteral("id"), chave, 1);
        // A record without operations is charged on the invoice all the same: one line with
        // no operation number, so that the month's total is the sum of its invoices.
        if (operacoes.isEmpty())
            operacoes << QVariantList{QVariant()};
        for (const QVariantList &op : operacoes) {
            // A record whose client the reader does not return produces no rows at all.
            const std::optional<ClienteTaxa> c = clientes.cliente(r[2]);
            if (!c)
                continue;
            // Every operation of a record carries the same key "RAS|<ID_RAS>", so a per-record fee
            // is charged on the first operation only.
            saida << linhaRegistro(
                tipo, texto(r[1]), tipo + QLatin1Char('|') + chave, *c, nf, op[0]);
        }
    }
}

void extraiPagamentos(QSqlDatabase db,
                      LeitorClientes &clientes,
                      qint64 nf,
                      const SecaoPagamento &s,
                      QList<LinhaTaxa> &saida)
{
    const QList<QVariantList> pagamentos = linhasDe(db, s.sql, QStringLiteral("nf"), nf, 4);
    SecaoProgresso progresso(
        int(pagamentos.size()), QString::fromUtf8(s.titulo), QString::fromUtf8(s.progresso));
    const QString tipo = QLatin1String(s.tipo);
    for (int i = 0; i < pagamentos.size(); ++i) {
        progresso.avanca(i + 1);
        const QVariantList &p = pagamentos[i];
        const std::optional<ClienteTaxa> c = clientes.cliente(p[3]);
        if (!c)
            continue;
        // The record key as the invoice's value counts it.
        const QString registro =
            tipo + QLatin1Char('|') + texto(p[0]) + QLatin1Char('|') + texto(p[1]);
        saida << linhaRegistro(tipo, texto(p[2]), registro, *c, nf);
    }
}

// Adds the entries of the invoice; false when it has none.
bool extraiLancamentos(QSqlDatabase db,
                       LeitorClientes &clientes,
                       qint64 nf,
                       QList<LinhaTaxa> &saida)
{
    const QList<QVariantList> lctos = linhasDe(
        db,
        "SELECT L.ID_LCTO, L.ID_ADQ_VEND, L.DESCRICAO, L.VALOR, L.CLASSIFICADOR, D.VR_COMISSAO "
        "FROM LANCAMENTO L LEFT JOIN DESPESA D ON D.ID_DESPESA = L.ID_DESPESA "
        "WHERE L.ID_NF = :nf ORDER BY L.ID_LCTO",
        QStringLiteral("nf"),
        nf,
        6);
    SecaoProgresso progresso(
        int(lctos.size()),
        QStringLiteral("Extraindo Dados de Lançamentos Adicionais, Aguarde..."),
        QStringLiteral("Extraindo Dados de Lançamentos Adicionais - "));
    for (int i = 0; i < lctos.size(); ++i) {
        progresso.avanca(i + 1);
        const QVariantList &l = lctos[i];
        const std::optional<ClienteTaxa> c = clientes.cliente(l[1]);
        if (!c)
            continue;
        // The value (column 3) and the expense type's commission value (column 5) are passed as
        // cents; the classifier is column 4.
        saida << linhaLancamento(
            texto(l[0]), texto(l[2]), centavosDe(l[3]), centavosDe(l[5]), texto(l[4]), *c, nf);
    }
    // True when the invoice has entry rows, even if every one of them was skipped for an unknown
    // client.
    return !lctos.isEmpty();
}

QString letra(int coluna)
{
    return ColunaPlanilha(coluna);
}

void caixasFK(PlanilhaMontada &p, int linha, int k)
{
    // Puts a thin box on each cell from column 6 to column k of one row, so the matrix's empty
    // cells stay gridded.
    for (int c = 6; c <= k; ++c)
        p.caixa(linha, c, linha, c, Fino);
}

} // namespace

QList<qint64> notasDoMes(QSqlDatabase db, const JanelaMes &janela)
{
    // BETWEEN keeps invoices dated on either end of the window. Invoices without a number are left
    // out.
    Consulta c(db,
               QStringLiteral("SELECT ID_NF FROM NF WHERE NR_NF IS NOT NULL AND NR_NF <> '' "
                              "AND DATA_NF BETWEEN :inicio AND :fim ORDER BY NR_NF"));
    c.bind(QStringLiteral("inicio"), janela.inicio);
    c.bind(QStringLiteral("fim"), janela.fim);
    c.executa();
    QList<qint64> r;
    while (c.proximo())
        r << c.valor(0).toLongLong();
    return r;
}

QList<LinhaTaxa> extraiComissao(QSqlDatabase db, const QList<qint64> &notas)
{
    LeitorClientes clientes(db);
    QList<LinhaTaxa> linhas;
    bool temLancamento = false;
    // Within each invoice the rows come in the order RAS, RP, RVS, RF, entries. ordenaLinhas is
    // stable, so this order survives among rows with equal sort keys.
    for (qint64 nf : notas) {
        extraiRegistros(db, clientes, nf, secaoRAS, linhas);
        extraiPagamentos(db, clientes, nf, secaoRP, linhas);
        extraiRegistros(db, clientes, nf, secaoRVS, linhas);
        extraiPagamentos(db, clientes, nf, secaoRF, linhas);
        // The call sits before the ||, so every invoice's entries are extracted even after an
        // earlier invoice already had some.
        temLancamento = extraiLancamentos(db, clientes, nf, linhas) || temLancamento;
    }
    // When no invoice has entries, one marker LCT row is added so the entry side is still listed.
    // cobraLinhas never charges it, and its client fields stay empty.
    if (!temLancamento) {
        LinhaTaxa marcador;
        marcador.tipoProc = QStringLiteral("LCT");
        marcador.marcador = true;
        linhas << marcador;
    }
    return linhas;
}

QString nomeArquivoComissao(int ano, int mes)
{
    return nomeArquivoMensal(QStringLiteral("COMISSAO"), ano, mes);
}

namespace {

// The counts, the month's costs and one value block per pair with a net value, in columns A to
// D from row S.
void escreveResumo(PlanilhaMontada &p,
                   const ResultadoComissao &r,
                   const ParametrosComissao &par,
                   const CustosMes &custos,
                   int S)
{
    const int L = r.lancamentos;
    const int C = r.classificacoes;
    // Counts.
    p.texto(S, 1, QStringLiteral("Lançamentos"));
    p.numero(S, 2, L);
    p.texto(S + 1, 1, QStringLiteral("Classificações"));
    p.numero(S + 1, 2, C);
    p.texto(S + 2, 1, QStringLiteral("Total"));
    // The formula carries its computed value: with S at 20 it reads "=SUM(B20:B21)" and holds L +
    // C.
    p.formula(S + 2, 2, QStringLiteral("=SUM(B%1:B%2)").arg(S).arg(S + 1), L + C);
    p.negrito(S, 1, S + 2, 1);
    p.corFonte(S, 1, S + 2, 1, VermelhoComissao);
    p.bordaEsquerda(S, 2, S + 2, 2, Fino);
    p.alinha(S, 2, S + 2, 2, Centro);
    p.caixa(S, 1, S + 2, 2, Grosso);

    // Costs.
    const struct
    {
        const char *rotulo;
        double valor;
    } custosLinhas[] = {{"Despesa Mensal", custos.despesa},
                        {"Lançamentos", par.vrLcto * L},
                        {"Banco de Dados", custos.bd},
                        {"Homologação", par.vrHomologacao}};
    // Rows S+4 to S+7 hold the per-item expense and database shares, the entry cost times L, and
    // the homologation cost, each as a plain number.
    for (int i = 0; i < 4; ++i) {
        p.texto(S + 4 + i, 1, QString::fromUtf8(custosLinhas[i].rotulo));
        p.numero(S + 4 + i, 2, custosLinhas[i].valor);
    }
    p.negrito(S + 4, 1, S + 7, 1);
    p.alinha(S + 4, 2, S + 7, 2, Direita);
    p.formato(S + 4, 2, S + 7, 2);
    p.bordaEsquerda(S + 4, 2, S + 7, 2, Fino);
    p.caixa(S + 4, 1, S + 7, 2, Grosso);

    // One value block per pair with a net value.
    int contador = S + 7;
    for (const ParValores &v : std::as_const(r.pares)) {
        // contador is the last row used. With S at 20, the first block takes rows 29 to 32 and the
        // next starts at 34. A pair without a net value still moves contador on by 2, leaving two
        // more blank rows.
        contador += 2;
        if (!v.liquido)
            continue;
        const int l = contador;
        const PartesComissao partes = partesComissao(*v.liquido, par);
        // Entry pairs are titled Classificação and registry pairs Lançamentos, followed by the
        // pair's fee value turned from cents into grouped two-decimal text.
        p.texto(l,
                1,
                (v.lancamento() ? QStringLiteral("Classificação - R$ ")
                                : QStringLiteral("Lançamentos - R$ ")) +
                    formataDecimalAgrupado(v.valor, 2));
        p.negrito(l, 1, l, 1);
        p.corFonte(l, 1, l, 1, v.lancamento() ? AzulComissao : VermelhoComissao);
        p.numero(l, 2, *v.liquido);
        p.alinha(l, 2, l, 2, Direita);
        p.formato(l, 2, l, 2);
        // Column C holds the operator, manager 1 and manager 2 shares and their total in four
        // rows, with the role names in D.
        const double cs[] = {partes.operador, partes.gestor1, partes.gestor2, partes.total()};
        const char *const quem[] = {"Operador", "Gestor 1", "Gestor 2", "Total"};
        for (int i = 0; i < 4; ++i) {
            p.numero(l + i, 3, cs[i]);
            p.texto(l + i, 4, QLatin1String(quem[i]));
        }
        p.formato(l, 3, l + 3, 3);
        p.bordaEsquerda(l, 3, l + 3, 3, Fino);
        p.bordaEsquerda(l, 4, l + 3, 4, Fino);
        p.alinha(l, 3, l + 3, 3, Direita);
        p.caixa(l, 1, l + 3, 4, Grosso);
        contador = l + 3;
    }
}

// The commission matrix from column F of row S: the pairs' columns, one row per person of each
// role, the totals.
void escreveMatriz(PlanilhaMontada &p, ResultadoComissao &r, const ParametrosComissao &par, int S)
{
    const int L = r.lancamentos;
    const int C = r.classificacoes;
    // The matrix: entry pairs from G, registry pairs after them, commission in K.
    int E = 0;
    for (const ParValores &v : std::as_const(r.pares))
        E += v.lancamento() ? 1 : 0;
    const int R = int(r.pares.size()) - E;
    E = qMax(E, 1);
    const int K = E + R + 7;
    r.ultimaColuna = K;
    {
        int entrada = 7;
        int registro = E + 7;
        // Columns follow the order ordenaPares gave the pairs, each side counting on from its
        // first column. Every pair's row is the value header row S+1.
        for (ParValores &v : r.pares) {
            v.coluna = v.lancamento() ? entrada++ : registro++;
            v.linha = S + 1;
        }
    }

    p.caixa(S, 6, S, 6, Fino);
    p.preenchePaleta(S, 6, S, 6, 15);
    p.texto(S, 6, QStringLiteral("Operador"));
    p.caixa(S, 7, S, E + 6, Fino);
    p.preenche(S, 7, S, E + 6, AzulComissao);
    p.mescla(S, 7, S, E + 6);
    p.texto(S, 7, QStringLiteral("Classificações"));
    // With no registry pairs, the Lançamentos header is left out and K follows the entry columns
    // directly.
    if (R > 0) {
        p.caixa(S, E + 7, S, E + R + 6, Fino);
        p.preenche(S, E + 7, S, E + R + 6, VermelhoComissao);
        p.mescla(S, E + 7, S, E + R + 6);
        p.texto(S, E + 7, QStringLiteral("Lançamentos"));
    }
    p.caixa(S, K, S, K, Fino);
    p.preenchePaleta(S, K, S, K, 44);
    p.texto(S, K, QStringLiteral("Comissão R$"));
    p.negrito(S, 6, S, K);
    p.alinha(S, 6, S, K, Centro);

    p.caixa(S + 1, 6, S + 1, 6, Fino);
    for (const ParValores &v : std::as_const(r.pares)) {
        // Only pairs with a fee above 0 show their value; a period-only pair keeps an empty boxed
        // header cell.
        if (v.valor > 0) {
            p.formato(S + 1, v.coluna, S + 1, v.coluna);
            p.negrito(S + 1, v.coluna, S + 1, v.coluna);
            p.alinha(S + 1, v.coluna, S + 1, v.coluna, Centro);
            p.numero(S + 1, v.coluna, double(v.valor) / 100.0);
        }
        p.caixa(S + 1, v.coluna, S + 1, v.coluna, Fino);
    }
    // Row S+2 stays blank, so person rows start at S+3, the first row the total formulas cover.
    caixasFK(p, S + 2, K);

    int linha = S + 2;
    // Writes one block per role. Each time the person changes a new sheet row starts, with the
    // running commission kept in K. Operators keep the listing order, which is already sorted by
    // operator; other roles are stably sorted by name, so each person forms one run.
    const auto bloco = [&](Papel papel, const char *antes, const char *depois, bool separa) {
        QList<int> ordem;
        for (int i = 0; i < r.linhas.size(); ++i)
            ordem << i;
        if (papel != Papel::Operador)
            std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
                return pessoaDaLinha(r.linhas[a], papel)
                           .compare(pessoaDaLinha(r.linhas[b], papel)) < 0;
            });
        QString atual;
        double soma = 0;
        for (int i : std::as_const(ordem)) {
            const LinhaTaxa &l = r.linhas[i];
            // The registry rows have no classifier and add nothing to the classifiers.
            if (papel == Papel::Classificador && !l.lancamento())
                continue;
            const QString quem = pessoaDaLinha(l, papel);
            // A row is opened for each person in the role, even when none of their rows earn.
            if (quem != atual) {
                ++linha;
                caixasFK(p, linha, K);
                p.texto(linha, 6, QString::fromUtf8(antes) + quem + QString::fromUtf8(depois));
                soma = 0;
                atual = quem;
            }
            const int ip = parDaComissao(r.pares, l, r.cobrancas[i]);
            // Rows that earn nothing, such as a period charge or a fee of 0, add neither a count
            // nor commission.
            if (l.vrProcesso <= 0 || (r.cobrancas[i].natureza != NaturezaCobranca::PorItem &&
                                      r.cobrancas[i].natureza != NaturezaCobranca::Lancamento))
                continue;
            if (ip >= 0) {
                soma += comissaoDaLinha(r.pares, l, r.cobrancas[i], par, papel);
                if (papel == Papel::Operador) {
                    const int col = r.pares[ip].coluna;
                    p.alinha(linha, col, linha, col, Centro);
                    // The count cell is read back and raised by 1, so three matched rows of one
                    // operator and pair leave 3.
                    p.numero(linha, col, p.valor(linha, col) + 1);
                }
            }
            // K is formatted on every earning row but written only while the sum is above 0. Each
            // write replaces the last, so K ends with the person's total.
            p.formato(linha, K, linha, K);
            p.negrito(linha, K, linha, K);
            p.alinha(linha, K, linha, K, Centro);
            if (soma > 0)
                p.numero(linha, K, soma);
        }
        // A boxed blank row follows each block except the classifiers'.
        if (separa) {
            ++linha;
            caixasFK(p, linha, K);
        }
    };
    bloco(Papel::Operador, "", "", true);
    bloco(Papel::Gestor1, "Gestão (", ")", true);
    bloco(Papel::Gestor2, "Gestão (", ")", true);
    bloco(Papel::Classificador, "Classificação (", ")", false);

    ++linha;
    p.texto(linha, 6, QStringLiteral("Total"));
    // Each column from 7 to K gets a SUM over rows S+3 to the row above, caching the same sum read
    // back from the cells; p.valor gives 0 for empty cells.
    for (int c = 6; c <= K; ++c) {
        p.caixa(linha, c, linha, c, Grosso);
        if (c == 6)
            continue;
        double soma = 0;
        for (int l = S + 3; l < linha; ++l)
            soma += p.valor(l, c);
        p.alinha(linha, c, linha, c, Centro);
        p.formula(linha,
                  c,
                  QStringLiteral("=SUM(%1%2:%1%3)").arg(letra(c)).arg(S + 3).arg(linha - 1),
                  soma);
    }
    p.formato(linha, K, linha, K);
    p.negrito(linha, 6, linha, K);
    p.caixa(S, 6, linha, K, Grosso);

    // Below the totals, C is merged under the entry columns and L under the registry columns.
    ++linha;
    p.caixa(linha, 6, linha, 6, Grosso);
    p.caixa(linha, 7, linha, E + 6, Grosso);
    p.negrito(linha, 7, linha, E + 6);
    p.alinha(linha, 7, linha, E + 6, Centro);
    p.mescla(linha, 7, linha, E + 6);
    p.numero(linha, 7, C);
    if (R > 0) {
        p.caixa(linha, E + 7, linha, E + R + 6, Grosso);
        p.negrito(linha, E + 7, linha, E + R + 6);
        p.alinha(linha, E + 7, linha, E + R + 6, Centro);
        p.mescla(linha, E + 7, linha, E + R + 6);
        p.numero(linha, E + 7, L);
    }
    p.caixa(linha, K, linha, K, Grosso);

    for (int c = 7; c <= K; ++c)
        p.largura(c, 16);
}

} // namespace

std::optional<ResultadoComissao>
montaComissao(QList<LinhaTaxa> linhas, const ParametrosComissao &par, int ano, int mes)
{
    // Sorts the caller's copy. The listing, the pairs and the matrix all follow this order, and
    // r.linhas keeps it for the matrix.
    ordenaLinhas(linhas);
    ResultadoComissao r;
    PlanilhaMontada &p = r.planilha;
    // The listing is written first and supplies the charges, the counts, the month's total and
    // that total's row.
    const ResultadoListagem lista = montaListagem(p, linhas, ano, mes, OpcoesListagem{});
    const std::optional<CustosMes> custos =
        custosDoMes(par, lista.lancamentos, lista.classificacoes);
    // With no counted item there is no cost spread: nullopt is returned and the workbook built so
    // far is dropped.
    if (!custos)
        return std::nullopt;
    r.linhas = linhas;
    r.cobrancas = lista.cobrancas;
    r.totalMes = lista.totalMes;
    r.lancamentos = lista.lancamentos;
    r.classificacoes = lista.classificacoes;
    // Pairs are gathered in listing order, so of two equal pairs the first row's kind stays.
    // Ordering and net values must come before both writers, which read liquido.
    for (int i = 0; i < linhas.size(); ++i)
        adicionaPar(r.pares, linhas[i], r.cobrancas[i]);
    ordenaPares(r.pares);
    for (ParValores &v : r.pares)
        v.liquido = valorLiquido(v, par, *custos);

    // The summary and the matrix start two rows below the month's total: the summary in columns 1
    // to 4, the matrix from column 6.
    const int S = lista.linhaTotalMes + 2;
    r.linhaResumo = S;

    escreveResumo(p, r, par, *custos, S);
    // escreveMatriz also records each pair's column and row and r.ultimaColuna.
    escreveMatriz(p, r, par, S);
    return r;
}
