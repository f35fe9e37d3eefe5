/*
 * Reads a side's records with their operations and payments, keeps those with an operation that
 * counts for the filter, sorts them by earliest deadline and shapes them into master and detail
 * rows. preenchePrazos does the reading, filtering and ordering. vinculaPrazos hands its two row
 * sets to DadosRelatorio and links them by the record key. The small name functions give each
 * side's layout, file name and variable.
 */
#include "reports/prazos/Relat_Prazos_Regras.h"

#include "base/dados/LadoLote.h"
#include "platform/Progresso.h"
#include "records/nucleo/Prazos.h"
#include "reports/base/ExecucaoRelatorio.h"

#include <QVector>

#include <algorithm>

namespace {

// An empty date stays a date column: a converted null then reads as empty text, never 0.
QVariant data(const Prazo &d)
{
    if (d && temData(*d))
        return *d;
    return QVariant(QMetaType::fromType<QDate>());
}

} // namespace

QString textoProgressoPrazos(int posicao, int total)
{
    int p = 0;
    // A total of zero or less shows 0%.
    if (total > 0) {
        // qint64 keeps posicao times 100 from overflowing int.
        const qint64 n = qint64(posicao) * 100;
        p = int(n / total);
        const qint64 resto = n % total;
        // Ties round to even. For 1 of 8: n is 100, p is 12 and resto is 4; 2*4 equals 8 and 12 is
        // even, so the result stays 12%. For 3 of 8: p is 37 and resto is 4, and 37 is odd, so the
        // result is 38%.
        if (2 * resto > total || (2 * resto == total && p % 2 != 0))
            ++p;
    }
    return QStringLiteral("Gerando Relatório - %1%").arg(p);
}

LinhasPrazos preenchePrazos(QSqlDatabase db, const LadoLote &lado, const FiltroPrazos &f)
{
    std::optional<EtapaProgresso> etapa;
    const QList<PrazosListados> lidos = lePrazosListados(db, lado, f.parte, [&](int n) {
        // The callback receives the record count, and the progress stage exists only after it has
        // run.
        etapa.emplace(n, QStringLiteral("Gerando Relatório, aguarde..."));
    });

    const auto conta = [&](const PrazoOperacaoLida &o) {
        if (!f.temPeriodo())
            return true;
        // Once a period is set, an operation without a start date never counts.
        return temData(o.inicio) && o.inicio >= f.inicial && o.inicio <= f.final;
    };

    struct Listado
    {
        // Points into lidos, which outlives this list.
        const PrazosListados *p;
        Prazo limite;
    };
    QList<Listado> listados;
    const int total = int(lidos.size());
    for (int i = 0; i < total; ++i) {
        if (etapa)
            etapa->avanca(i + 1, textoProgressoPrazos(i + 1, total));
        const PrazosListados &p = lidos[i];
        bool algumaConta = false;
        Prazo limite;
        for (const PrazoOperacaoLida &o : p.operacoes) {
            if (!conta(o))
                continue;
            algumaConta = true;
            limite = prazoMaisCedo(limite, o.limite);
        }
        if (algumaConta)
            listados << Listado{&p, limite};
    }
    // stable_sort keeps records with equal deadlines in the order they were read.
    std::stable_sort(listados.begin(), listados.end(), [](const Listado &a, const Listado &b) {
        // When either deadline is missing, a precedes b only if a lacks one and b has one, so
        // records without a deadline come first.
        if (!a.limite || !b.limite)
            return !a.limite && b.limite;
        return *a.limite < *b.limite;
    });

    LinhasPrazos r;
    r.registros.campos = {lado.chave,
                          QStringLiteral("REFERENCIA"),
                          QStringLiteral("ID_MOEDA"),
                          QStringLiteral("DESCR_MOEDA"),
                          QStringLiteral("VR_TOTAL"),
                          lado.numero,
                          lado.listaDataRegistro,
                          QStringLiteral("DATA_LIMITE")};
    r.pagamentos.campos = {lado.chave,
                           QStringLiteral("DOCUMENTO"),
                           lado.dataPagamento,
                           lado.dataRegistroPagamento,
                           QStringLiteral("DATA_LIMITE_") + lado.siglaPagamento};
    for (const Listado &l : std::as_const(listados)) {
        const PrazosListados &p = *l.p;
        r.registros.linhas << QVector<QVariant>{p.chave,
                                                p.referencia,
                                                p.moeda,
                                                p.descricaoMoeda,
                                                p.valorTotal,
                                                p.numero,
                                                data(p.dataRegistro),
                                                data(l.limite)};
        // Every payment of each kept record is listed, whatever the period.
        for (const PrazoPagamentoLido &g : p.pagamentos)
            r.pagamentos.linhas << QVector<QVariant>{
                p.chave, g.documento, data(g.dataPagamento), data(g.dataRegistro), data(g.limite)};
    }
    // Every record read belongs to the party given, so the last one names it as well as any.
    if (f.parte && !lidos.isEmpty())
        r.parte =
            QString::number(*f.parte) + QStringLiteral(" - ") + lidos.last().nomeParte.trimmed();
    return r;
}

QString layoutPrazos(const LadoLote &lado)
{
    return lado.sigla + QStringLiteral("_Prazos");
}

QString arquivoPrazos(const LadoLote &lado)
{
    return lado.sigla + QStringLiteral("_PRAZOS");
}

QString variavelPartePrazos(const LadoLote &lado)
{
    return lado.parte.lista;
}

QString nomeArquivoPrazos(const LadoLote &lado, const FiltrosRelatorio &f)
{
    return nomeArquivoDePecas(
        {arquivoPrazos(lado), semPontuacaoArquivo(f.parte), digitosPeriodo(f.inicial, f.final)});
}

QString vinculaPrazos(DadosRelatorio &dados, const LadoLote &lado, const FiltroPrazos &f)
{
    LinhasPrazos l = preenchePrazos(dados.banco(), lado, f);
    const QString mestre = DadosRelatorio::ponte(1);
    const QString detalhe = DadosRelatorio::ponte(2);
    dados.linhas(mestre, std::move(l.registros));
    dados.linhas(detalhe, std::move(l.pagamentos));
    // The detail links to the master on the side's record key, which is the first field of both
    // lists.
    dados.ligaDetalhe(detalhe, mestre, {lado.chave}, {lado.chave});
    // Only the two row sets were moved out, so l.parte is still intact.
    return l.parte;
}
