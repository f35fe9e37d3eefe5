#include "reports/lotes/Relat_Lotes_Regras.h"

#include "base/dados/LadoLote.h"
#include "batches/nucleo/EstadoLote.h"
#include "platform/Erros.h"
#include "reports/base/ExecucaoRelatorio.h"

#include <QSet>
#include <QVector>

namespace {

std::array<TipoLoteRelatorio, kTiposLote> montaTipos(const LadoLote &l)
{
    const QString s = l.sigla;
    const QString p = l.siglaPagamento;
    const QString traco = QStringLiteral(" - ");
    const EstadoLinha &r = l.estadoRegistro;
    const EstadoLinha &a = l.estadoAditivo;
    const EstadoLinha &pg = l.estadoPagamento;
    return {{
        {QStringLiteral("cb") + s,
         s,
         l.estadoRegistro.loteRegistro.nomeLote,
         s + QStringLiteral(" - Registro"),
         ProcessoLote::Registro,
         r.tabela,
         r.loteRegistro.idLote},
        {QStringLiteral("cb") + s + QStringLiteral("_Retif"),
         s + QStringLiteral(" - Retificação"),
         l.estadoRegistro.loteRetificacao.nomeLote,
         s + QStringLiteral(" - Retificação"),
         ProcessoLote::Registro,
         r.tabela,
         r.loteRetificacao.idLote},
        {QStringLiteral("cbAditivo"),
         QStringLiteral("Aditivo"),
         l.estadoAditivo.loteRegistro.nomeLote,
         s + QStringLiteral(" - Aditivo"),
         ProcessoLote::Aditivo,
         a.tabela,
         a.loteRegistro.idLote},
        {QStringLiteral("cbAditivo_Retif"),
         QStringLiteral("Aditivo - Retificação"),
         l.estadoAditivo.loteRetificacao.nomeLote,
         s + QStringLiteral(" - Retif. Aditivo"),
         ProcessoLote::Aditivo,
         a.tabela,
         a.loteRetificacao.idLote},
        {QStringLiteral("cb") + p,
         p,
         l.estadoPagamento.loteRegistro.nomeLote,
         s + traco + p,
         ProcessoLote::Pagamento,
         pg.tabela,
         pg.loteRegistro.idLote},
        {QStringLiteral("cb") + p + QStringLiteral("_Retif"),
         p + QStringLiteral(" - Retificação"),
         l.estadoPagamento.loteRetificacao.nomeLote,
         s + QStringLiteral(" - Retif. ") + p,
         ProcessoLote::Pagamento,
         pg.tabela,
         pg.loteRetificacao.idLote},
        {QStringLiteral("cb") + p + QStringLiteral("_Canc"),
         p + QStringLiteral(" - Cancelamento"),
         l.estadoPagamento.loteCancelamento.nomeLote,
         s + QStringLiteral(" - Cancel. ") + p,
         ProcessoLote::Pagamento,
         pg.tabela,
         pg.loteCancelamento.idLote},
    }};
}

// The batch's kind in the batch table the query reads.
const QString kColunaTipo = QStringLiteral("ID_TIPO_LOTE");

// The empty text as a value: a null QString would be bound as SQL's null, and "<> null" holds
// for nothing.
QString textoVazio()
{
    QString s(QLatin1String(""));
    Q_ASSERT(!s.isNull());
    return s;
}

// The statement grows from left to right and each value is appended as its marker is written,
// so markers and values cannot get out of step.
class Montagem
{
public:
    Montagem &operator<<(const QString &texto)
    {
        m_c.sql += texto;
        return *this;
    }
    Montagem &valor(const QVariant &v)
    {
        m_c.sql += QLatin1Char('?');
        m_c.valores << v;
        return *this;
    }
    // "(M.LOTE IS NOT NULL AND M.LOTE <> '')": the batch has a ZIP name of that kind.
    Montagem &preenchido(const QString &alias, const QString &coluna)
    {
        *this << QStringLiteral("(%1.%2 IS NOT NULL AND %1.%2 <> ").arg(alias, coluna);
        valor(textoVazio()).m_c.sql += QLatin1Char(')');
        return *this;
    }
    // The batch table as shown (sqlTabelaLoteMostrado) with one more column, its kind
    // (kColunaTipo, the kind's place in tiposLote from 1): the first filled ZIP name column,
    // else the first kind that has a process tied to the batch by its key; null for neither.
    Montagem &tabelaComTipo(const LadoLote &lado,
                            const std::array<TipoLoteRelatorio, kTiposLote> &tipos)
    {
        const QString m = QStringLiteral("M");
        *this << QStringLiteral("(SELECT M.*, CASE");
        for (int i = 0; i < kTiposLote; ++i) {
            *this << QStringLiteral(" WHEN ");
            preenchido(m, tipos[size_t(i)].coluna) << QStringLiteral(" THEN ");
            numeroDoTipo(i);
        }
        for (int i = 0; i < kTiposLote; ++i) {
            const TipoLoteRelatorio &t = tipos[size_t(i)];
            *this << QStringLiteral(" WHEN EXISTS (SELECT 1 FROM %1 Y WHERE Y.%2 = M.ID_LOTE) "
                                    "THEN ")
                         .arg(t.tabela, t.idLote);
            numeroDoTipo(i);
        }
        *this << QStringLiteral(" END AS %1 FROM %2 M)")
                     .arg(kColunaTipo, sqlTabelaLoteMostrado(lado));
        return *this;
    }
    // One WHEN per kind, on the batch's kind.
    template<typename F>
    Montagem &
    porTipo(const std::array<TipoLoteRelatorio, kTiposLote> &tipos, const QString &nome, F entao)
    {
        *this << QStringLiteral("CASE");
        for (int i = 0; i < kTiposLote; ++i) {
            *this << QStringLiteral(" WHEN L.%1 = ").arg(kColunaTipo);
            numeroDoTipo(i) << QStringLiteral(" THEN ");
            entao(tipos[size_t(i)]);
        }
        *this << QStringLiteral(" END AS ") + nome;
        return *this;
    }
    // "CAST(? AS INTEGER)", the kind at index i of tiposLote.
    Montagem &numeroDoTipo(int i)
    {
        *this << QStringLiteral("CAST(");
        valor(i + 1) << QStringLiteral(" AS INTEGER)");
        return *this;
    }
    ConsultaLotes pronta() const { return m_c; }

private:
    ConsultaLotes m_c;
};

// The registry number of the process a kind carries: the record's, the amendment's, the
// payment's (invoicing's).
QString numeroDoProcesso(const LadoLote &lado, ProcessoLote p)
{
    switch (p) {
    case ProcessoLote::Registro:
        return QStringLiteral("R.") + lado.numero;
    case ProcessoLote::Aditivo:
        return QStringLiteral("O.NR_ADITIVO");
    case ProcessoLote::Pagamento:
        return QStringLiteral("P.") + lado.numeroPagamento;
    }
    return {};
}

// A registration batch (of a record, an amendment or a payment), as opposed to a rectification
// or cancellation one: its process is done once it has its number.
bool registroDoTipo(const LadoLote &lado, const TipoLoteRelatorio &t)
{
    return t.coluna == QLatin1String("LOTE") || t.coluna == QLatin1String("LOTE_ADITIVO") ||
           t.coluna == QStringLiteral("LOTE_") + lado.siglaPagamento;
}

QString aliasProcesso(ProcessoLote p)
{
    switch (p) {
    case ProcessoLote::Registro:
        return QStringLiteral("R");
    case ProcessoLote::Aditivo:
        return QStringLiteral("O");
    case ProcessoLote::Pagamento:
        return QStringLiteral("P");
    }
    return {};
}

} // namespace

const std::array<TipoLoteRelatorio, kTiposLote> &tiposLote(const LadoLote &lado)
{
    static const std::array<TipoLoteRelatorio, kTiposLote> ras = montaTipos(ladoRAS());
    static const std::array<TipoLoteRelatorio, kTiposLote> rvs = montaTipos(ladoRVS());
    return lado.venda ? rvs : ras;
}

QStringList itensSituacaoLote()
{
    return {QString(),
            QStringLiteral("Não Enviado"),
            QStringLiteral("Em Processamento"),
            QStringLiteral("Processado"),
            QStringLiteral("Falha / Não Recebido")};
}

SituacaoLoteRelatorio situacaoDoItem(int indice)
{
    switch (indice) {
    case 1:
        return SituacaoLoteRelatorio::NaoEnviado;
    case 2:
        return SituacaoLoteRelatorio::EmProcessamento;
    case 3:
        return SituacaoLoteRelatorio::Processado;
    case 4:
        return SituacaoLoteRelatorio::Falha;
    default:
        return SituacaoLoteRelatorio::Qualquer;
    }
}

bool todosAposClique(const std::array<bool, kTiposLote> &tipos, bool todos)
{
    for (bool t : tipos)
        if (!t)
            return false;
    return todos;
}

ConsultaLotes consultaLotes(const LadoLote &lado, const FiltroLotes &f)
{
    const auto &tipos = tiposLote(lado);
    const QString &k = lado.chave;
    const QString &sp = lado.siglaPagamento;
    Montagem m;
    m << QStringLiteral("SELECT DISTINCT L.*, ");
    m.porTipo(tipos, QStringLiteral("TIPO_LOTE"), [&](const TipoLoteRelatorio &t) {
        m << QStringLiteral("CAST(");
        m.valor(t.descricao) << QStringLiteral(" AS VARCHAR(30))");
    });
    m << QStringLiteral(", ");
    m.porTipo(tipos, QStringLiteral("ARQ_LOTE"), [&](const TipoLoteRelatorio &t) {
        m << QStringLiteral("L.") + t.coluna;
    });
    m << QStringLiteral(", ");
    m.porTipo(tipos, QStringLiteral("TIPO_PROC"), [&](const TipoLoteRelatorio &t) {
        m << QStringLiteral("CAST(");
        m.valor(t.processo == ProcessoLote::Pagamento ? sp : lado.sigla)
            << QStringLiteral(" AS VARCHAR(3))");
    });
    m << QStringLiteral(", ");
    m.porTipo(
        tipos, k, [&](const TipoLoteRelatorio &t) { m << aliasProcesso(t.processo) + '.' + k; });
    // The record's ID_LOTE would take the batch's name: renamed, ID_LOTE_RAS (ID_LOTE_RVS).
    m << QStringLiteral(", R.REFERENCIA, R.%1, R.%2, R.ID_LOTE AS ID_LOTE_%3, R.ID_LOTE_RETIF, ")
             .arg(lado.parte.coluna, lado.numero, lado.sigla);
    // A process without a status of its own: one of a registration batch whose registry
    // number was typed by hand is processed; any other tied to a batch with a state shows that
    // state, as the upload would have stamped it (a protocol typed by hand stamps no process).
    // Either way the report says so instead of "Não Enviado".
    m.porTipo(tipos, QStringLiteral("STATUS_PROC"), [&](const TipoLoteRelatorio &t) {
        const QString a = aliasProcesso(t.processo);
        m << QStringLiteral("CASE WHEN TRIM(COALESCE(%1.STATUS, '')) <> '' THEN %1.STATUS").arg(a);
        if (registroDoTipo(lado, t)) {
            m << QStringLiteral(" WHEN TRIM(COALESCE(%1, '')) <> '' THEN CAST(")
                     .arg(numeroDoProcesso(lado, t.processo));
            m.valor(QStringLiteral("PS")) << QStringLiteral(" AS VARCHAR(2))");
        }
        m << QStringLiteral(" WHEN %1.%2 IS NOT NULL AND TRIM(COALESCE(L.STATUS, '')) <> '' THEN "
                            "L.STATUS ELSE %1.STATUS END")
                 .arg(a, k);
    });
    m << QStringLiteral(", A.ID_ADQ_VEND, A.NOME AS %1, ").arg(lado.parte.lista)
      << QStringLiteral("O.%1 AS %1_OPER, O.ID_OPERACAO, O.ID_LOTE_ADITIVO, "
                        "O.ID_LOTE_ADITIVO_RETIF, ")
             .arg(k)
      << QStringLiteral(
             "P.%1 AS %1_%2, P.ID_LOTE AS ID_LOTE_%2, P.ID_LOTE_CANC AS ID_LOTE_%2_CANC, "
             "P.ID_LOTE_RETIF AS ID_LOTE_%2_RETIF, P.NR_%2, ")
             .arg(k, sp)
      << QStringLiteral("D.%1 AS %1_%2_DADOS, D.%3 AS %3_DADOS, D.ID_OPERACAO AS "
                        "ID_OPERACAO_%2_DADOS ")
             .arg(k, sp, lado.chavePagamento);
    // A payment row belongs to its payment by both keys: a payment key is unique only among
    // live records, and one brought back from the archive may share it.
    // The batch with its kind and its state as shown: a batch registered by hand shows
    // processed.
    m << QStringLiteral("FROM ");
    m.tabelaComTipo(lado, tipos);
    m << QStringLiteral(" L ")
      << QStringLiteral("LEFT JOIN %1 P ON (P.ID_LOTE = L.ID_LOTE OR P.ID_LOTE_CANC = L.ID_LOTE "
                        "OR P.ID_LOTE_RETIF = L.ID_LOTE) ")
             .arg(lado.pagamento)
      << QStringLiteral("LEFT JOIN %1 D ON (D.%2 = P.%2 AND D.%3 = P.%3) ")
             .arg(lado.dadosPagamento, lado.chavePagamento, k)
      << QStringLiteral("LEFT JOIN %1 O ON (O.ID_LOTE_ADITIVO = L.ID_LOTE OR "
                        "O.ID_LOTE_ADITIVO_RETIF = L.ID_LOTE OR (O.%2 = D.%2 AND O.ID_OPERACAO "
                        "= D.ID_OPERACAO)) ")
             .arg(lado.operacao, k)
      << QStringLiteral("LEFT JOIN %1 R ON (R.ID_LOTE = L.ID_LOTE OR R.ID_LOTE_RETIF = L.ID_LOTE "
                        "OR R.%2 = O.%2 OR R.%2 = P.%2) ")
             .arg(lado.registro, k)
      << QStringLiteral("LEFT JOIN ADQ_VEND A ON (A.ID_ADQ_VEND = R.%1) ").arg(lado.parte.coluna);

    m << QStringLiteral("WHERE (L.ID_LOTE IS NOT NULL AND L.ID_LOTE > ");
    m.valor(0) << QStringLiteral(") AND L.%1 IN (").arg(kColunaTipo);
    bool algum = false;
    for (bool t : f.tipos)
        algum = algum || t;
    bool primeiro = true;
    for (int i = 0; i < kTiposLote; ++i) {
        if (algum && !f.tipos[size_t(i)])
            continue;
        if (!primeiro)
            m << QStringLiteral(", ");
        primeiro = false;
        m.numeroDoTipo(i);
    }
    m << QStringLiteral(")");
    if (f.parte) {
        m << QStringLiteral(" AND R.%1 = ").arg(lado.parte.coluna);
        m.valor(*f.parte);
    }
    if (f.temPeriodo()) {
        m << QStringLiteral(" AND L.DATA_PROCESSAMENTO BETWEEN ");
        m.valor(f.inicial) << QStringLiteral(" AND ");
        m.valor(f.final);
    }
    // The state as shown, by the batch state's rules.
    const QString status = QStringLiteral("L.STATUS");
    switch (f.situacao) {
    case SituacaoLoteRelatorio::Qualquer:
        break;
    case SituacaoLoteRelatorio::NaoEnviado:
        m << QStringLiteral(" AND ") + sqlLoteNaoEnviado(status);
        break;
    case SituacaoLoteRelatorio::EmProcessamento:
        m << QStringLiteral(" AND ") + sqlLoteAcompanhavel(status);
        break;
    case SituacaoLoteRelatorio::Processado:
        m << QStringLiteral(" AND ") + sqlLoteFechado(status);
        break;
    case SituacaoLoteRelatorio::Falha:
        m << QStringLiteral(" AND ") + sqlLoteRecusado(status);
        break;
    }
    // The first row of a batch decides its line: the process with the lowest key.
    m << QStringLiteral(" ORDER BY L.ID_LOTE, %1, O.ID_OPERACAO, %2_DADOS, P.NR_%3")
             .arg(k, lado.chavePagamento, sp);
    return m.pronta();
}

LinhasRelatorio dobraLotes(const LadoLote &lado, const LinhasRelatorio &linhas)
{
    LinhasRelatorio r;
    r.campos = {QStringLiteral("ID_LOTE"),
                lado.parte.coluna,
                lado.parte.lista,
                QStringLiteral("ARQ_LOTE"),
                QStringLiteral("TIPO_LOTE"),
                QStringLiteral("PROTOCOLO"),
                QStringLiteral("DATA_PROCESSAMENTO"),
                QStringLiteral("STATUS"),
                QStringLiteral("ERRO_LOTE")};
    QVector<int> colunas;
    for (const QString &c : std::as_const(r.campos)) {
        int i = 0;
        while (i < linhas.campos.size() && linhas.campos[i].compare(c, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == linhas.campos.size())
            throw Erro(QStringLiteral("Relatório de lotes: coluna \"%1\" ausente").arg(c));
        colunas << i;
    }
    QSet<QString> vistos;
    for (const QVector<QVariant> &l : linhas.linhas) {
        const QVariant id = l.value(colunas[0]);
        if (id.isNull())
            continue;
        const QString chave = id.toString().trimmed().toUpper();
        if (vistos.contains(chave))
            continue;
        vistos.insert(chave);
        QVector<QVariant> nova;
        for (int c : std::as_const(colunas))
            nova << l.value(c);
        r.linhas << nova;
    }
    return r;
}

QString layoutLotes(const LadoLote &lado)
{
    return lado.sigla + QStringLiteral("_Lotes");
}

QString arquivoLotes(const LadoLote &lado)
{
    return lado.sigla + QStringLiteral("_LOTES");
}

QString nomeArquivoLotes(const LadoLote &lado, const FiltrosRelatorio &f)
{
    return nomeArquivoDePecas(
        {arquivoLotes(lado), semPontuacaoArquivo(f.parte), digitosPeriodo(f.inicial, f.final)});
}

void vinculaLotes(DadosRelatorio &dados, const LadoLote &lado, const FiltroLotes &f)
{
    const QString proc = DadosRelatorio::ponte(1);
    const QString lotes = DadosRelatorio::ponte(2);
    const ConsultaLotes c = consultaLotes(lado, f);
    dados.consulta(lotes, c.sql, c.valores);
    dados.linhas(proc, dobraLotes(lado, *dados.linhasDe(lotes)));
    dados.ligaDetalhe(lotes, proc, {QStringLiteral("ID_LOTE")}, {QStringLiteral("ID_LOTE")});
    const QString &k = lado.chave;
    const QString op = QStringLiteral("ID_OPERACAO");
    const struct
    {
        int ponte;
        QString tabela;
        QStringList campos;
    } detalhes[] = {{3, lado.registro, {k}}, {4, lado.operacao, {k, op}}, {5, lado.pagamento, {k}}};
    for (const auto &d : detalhes) {
        dados.consulta(DadosRelatorio::ponte(d.ponte), QStringLiteral("SELECT * FROM ") + d.tabela);
        dados.ligaDetalhe(DadosRelatorio::ponte(d.ponte), lotes, d.campos, d.campos);
    }
}
