/*
 * Lays out the monthly listing in a PlanilhaMontada. Row 1 holds the title and row 3 the headers.
 * From row 4 there is one row per LinhaTaxa with the charge cobraLinhas gives it, and a totals row
 * where a group of adjacent rows ends. The month total goes two rows below the last. Group sums
 * gather in TotaisGrupo and feed the month figures returned in ResultadoListagem. The file also
 * holds the helpers for file names and numbers, a per-key cache of ADQ_VEND rows (LeitorClientes)
 * and a progress section that shows percentages (SecaoProgresso).
 */
#include "billing/nucleo/ListagemMensal.h"

#include "base/funcoes/FuncoesTexto.h"
#include "billing/nucleo/JanelaMes.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "platform/Progresso.h"

#include <QHash>
#include <QSqlDatabase>

#include <cmath>

namespace {

constexpr quint32 Azul = 15773696; // the program's BGR numbers
constexpr quint32 Vermelho = 255;
constexpr quint32 Amarelo = 65535;

// Rows are compared only with the next one, so each group must be contiguous in linhas. The
// commission form compares trimmed operator and client name; otherwise the charge's client key is
// compared.
bool mesmoGrupo(const LinhaTaxa &a, const LinhaTaxa &b, const OpcoesListagem &o)
{
    if (o.porOperadorENome)
        return a.operador.trimmed() == b.operador.trimmed() &&
               a.cliente.trimmed() == b.cliente.trimmed();
    return a.cobranca.cliente == b.cobranca.cliente;
}

} // namespace

QString maiusculasAZ(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return r;
}

QString nomeArquivoMensal(const QString &prefixo, int ano, int mes)
{
    // ("PREFIXO", 2024, 3) gives "PREFIXO_MARçO_2024.xlsx". A month outside 1..12 gives
    // "PREFIXO__2024.xlsx".
    return QStringLiteral("%1_%2_%3.xlsx").arg(prefixo, maiusculasAZ(nomeDoMes(mes))).arg(ano);
}

QString pontuaCnpjCpf(const QString &t)
{
    // p takes 1-based inclusive positions. "12345678000195" gives "12.345.678/0001-95" and
    // "12345678901" gives "123.456.789-01". Shorter text yields empty pieces, but the punctuation
    // stays.
    const auto p = [&t](int de, int ate) {
        return t.mid(de - 1, ate - de + 1);
    };
    if (t.size() == 11)
        return p(1, 3) + QLatin1Char('.') + p(4, 6) + QLatin1Char('.') + p(7, 9) +
               QLatin1Char('-') + p(10, 11);
    return p(1, 2) + QLatin1Char('.') + p(3, 5) + QLatin1Char('.') + p(6, 8) + QLatin1Char('/') +
           p(9, 12) + QLatin1Char('-') + p(13, 14);
}

QString numeroRegistro(const QString &tipoProc, const QString &nrProc)
{
    // "RAS", "RVS", "RP" and "RF" lines carry a registry number: text as the registry gave it,
    // leading zeros kept, shown as every screen and report shows it. Other lines: as written.
    const auto tipo = tipoNumero(tipoProc);
    // Kinds that tipoNumero does not recognise, and kind texts longer than three characters,
    // return the number exactly as written.
    if (!tipo || tipoProc.size() > 3)
        return nrProc;
    return FormataNumero(*tipo, nrProc);
}

ResultadoListagem montaListagem(
    PlanilhaMontada &p, const QList<LinhaTaxa> &linhas, int ano, int mes, const OpcoesListagem &o)
{
    const QString nome = nomeDoMes(mes);
    p.aba = nome + QString::number(ano);
    p.texto(1,
            1,
            QStringLiteral("%1/%2 - Serviços de Assessoria e Consultoria SISCOSERV")
                .arg(nome)
                .arg(ano));
    p.negrito(1, 1, 1, 1);
    p.tamanhoFonte(1, 1, 1, 1, 14);
    static const char *const titulos[] = {"CLIENTE",
                                          "CNPJ/CPF",
                                          "OPERADOR",
                                          "TIPO PROCESSO",
                                          "NÚMERO REGISTRO",
                                          "OPERAÇÃO",
                                          "VALOR",
                                          "CLASSIFICADOR",
                                          "GESTOR 1",
                                          "GESTOR 2"};
    for (int c = 0; c < 10; ++c)
        p.texto(3, c + 1, QString::fromUtf8(titulos[c]));
    p.negrito(3, 1, 3, 10);

    ResultadoListagem r;
    // cobrancas runs parallel to linhas: r.cobrancas[i] is the charge of linhas[i].
    r.cobrancas = cobraLinhas(linhas);
    TotaisGrupo grupo;
    // Row 3 holds the headers; the pre-increment puts the first data row at 4.
    int linha = 3;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaTaxa &l = linhas[i];
        const Cobranca &c = r.cobrancas[i];
        ++linha;
        p.texto(linha, 1, l.cliente);
        p.texto(linha, 2, pontuaCnpjCpf(l.cnpjCpf));
        p.texto(linha, 3, l.operador);
        p.texto(linha, 4, l.tipoProc);
        p.texto(linha, 5, numeroRegistro(l.tipoProc, l.nrProc));
        if (l.idOperacao.isValid() && !l.idOperacao.isNull())
            p.numero(linha, 6, l.idOperacao.toDouble());
        p.formato(linha, 7, linha, 7);
        // Charges are in cents, so 150000 shows as 1500.00. Period charges show a text instead,
        // and any other nature leaves the value cell empty.
        if (c.natureza == NaturezaCobranca::PorItem || c.natureza == NaturezaCobranca::Lancamento)
            p.numero(linha, 7, double(c.valor) / 100.0);
        else if (c.natureza == NaturezaCobranca::Periodo)
            p.texto(linha, 7, QStringLiteral("VALOR FECHADO POR PERÍODO"));
        p.texto(linha, 8, l.classificador);
        p.texto(linha, 9, l.gestor1);
        p.texto(linha, 10, l.gestor2);
        grupo.soma(l, c);

        const bool fim = i + 1 == linhas.size() || !mesmoGrupo(l, linhas[i + 1], o);
        // The totals row is written only at the end of a group. With totaisSoComContagem set, it
        // is also written only when the group counted something.
        if (!fim || (o.totaisSoComContagem && !grupo.contou()))
            continue;
        // The totals row sits directly under the group's last row, and the next group starts right
        // below it.
        ++linha;
        p.negrito(linha, 1, linha, 10);
        p.formato(linha, 7, linha, 7);
        p.texto(linha, 4, QStringLiteral("TOTAIS"));
        p.preenche(linha, 5, linha, 5, Azul);
        p.texto(linha, 5, QStringLiteral("CLASSIFICAÇÕES: %1").arg(grupo.classificacoes));
        p.preenche(linha, 6, linha, 6, Vermelho);
        p.texto(linha, 6, QStringLiteral("LANÇAMENTOS: %1").arg(grupo.lancamentos));
        p.numero(linha, 7, double(grupo.total) / 100.0);
        // The month figures add only the groups that got a totals row.
        r.totalMes += grupo.total;
        r.lancamentos += grupo.lancamentos;
        r.classificacoes += grupo.classificacoes;
        grupo = {};
    }

    // One blank row separates the month total from the last row. Its row number is returned to the
    // caller in linhaTotalMes.
    linha += 2;
    r.linhaTotalMes = linha;
    p.negrito(linha, 1, linha, 6);
    p.tamanhoFonte(linha, 1, linha, 6, 18);
    p.preenche(linha, 1, linha, 6, Amarelo);
    p.mescla(linha, 1, linha, 6);
    p.alinha(linha, 1, linha, 1, 3);
    p.texto(linha, 1, QStringLiteral("TOTAL RECEBIDO EM %1:").arg(maiusculasAZ(nome)));
    p.negrito(linha, 7, linha, 10);
    p.tamanhoFonte(linha, 7, linha, 10, 18);
    p.preenche(linha, 7, linha, 10, Amarelo);
    p.mescla(linha, 7, linha, 10);
    p.alinha(linha, 7, linha, 7, 2);
    p.formato(linha, 7, linha, 7);
    p.numero(linha, 7, double(r.totalMes) / 100.0);
    return r;
}

qint64 centavosDe(const QVariant &valor)
{
    // "1500.00" gives 150000 cents.
    return decimalDoValor(valor, 2).value_or(0);
}

struct LeitorClientes::Dados
{
    QSqlDatabase db;
    // The cache is keyed by the trimmed key text and also stores nullopt, so a key that has no
    // client is never queried twice.
    QHash<QString, std::optional<ClienteTaxa>> lidos;
};

LeitorClientes::LeitorClientes(QSqlDatabase db)
    : d(std::make_unique<Dados>())
{
    d->db = db;
}

LeitorClientes::~LeitorClientes() = default;

std::optional<ClienteTaxa> LeitorClientes::cliente(const QVariant &chave)
{
    // A null key becomes empty text. Empty text fails toLongLong, so it reaches no query and its
    // nullopt is cached.
    const QString texto = chave.isNull() ? QString() : chave.toString().trimmed();
    if (auto it = d->lidos.constFind(texto); it != d->lidos.constEnd())
        return *it;
    std::optional<ClienteTaxa> r;
    bool ok = false;
    const qint64 id = texto.toLongLong(&ok);
    if (ok) {
        Consulta c(d->db,
                   QStringLiteral("SELECT NOME, CNPJ_CPF, VALOR_PROCESSO, VALOR_PERIODO, "
                                  "VALOR_PROCESSO_PAGTO, VALOR_PERIODO_PAGTO, OPERADOR, GESTOR1, "
                                  "GESTOR2 FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
        c.bind(QStringLiteral("id"), id);
        c.executa();
        if (c.proximo()) {
            ClienteTaxa t;
            t.chave = texto;
            t.nome = c.valor(0).toString();
            t.cnpjCpf = c.valor(1).toString();
            // The four rates are in cents, in column order: VALOR_PROCESSO, VALOR_PERIODO,
            // VALOR_PROCESSO_PAGTO, VALOR_PERIODO_PAGTO.
            t.taxas = {centavosDe(c.valor(2)),
                       centavosDe(c.valor(3)),
                       centavosDe(c.valor(4)),
                       centavosDe(c.valor(5))};
            t.operador = c.valor(6).toString();
            t.gestor1 = c.valor(7).toString();
            t.gestor2 = c.valor(8).toString();
            r = t;
        }
    }
    // Both outcomes are stored, the found client and the nullopt.
    d->lidos.insert(texto, r);
    return r;
}

struct SecaoProgresso::Dados
{
    std::optional<EtapaProgresso> etapa;
    int total = 0;
    QString texto;
};

SecaoProgresso::SecaoProgresso(int total, const QString &titulo, const QString &texto)
    : d(std::make_unique<Dados>())
{
    d->total = total;
    d->texto = texto;
    // The progress step exists only when total > 0. Without it avanca returns at once, so the
    // division by total never runs with zero.
    if (total > 0)
        d->etapa.emplace(total, titulo);
}

SecaoProgresso::~SecaoProgresso() = default;

void SecaoProgresso::avanca(int posicao)
{
    if (!d->etapa)
        return;
    // Halves to the even number, as the percentage was always shown.
    const double pct = std::nearbyint(double(posicao) / d->total * 100.0);
    // The percentage follows the section's text directly: a text of "Clientes: " at item 3 of 8
    // shows "Clientes: 38%".
    d->etapa->avanca(posicao, d->texto + QString::number(qint64(pct)) + QLatin1Char('%'));
}
