/*
 * Builds the registration data report's two queries, its date variables and its file name from the
 * filters. Both queries share one WHERE text and its bound values. The payments query wraps that
 * text in a subquery and may add its own period condition after it.
 */
#include "reports/registro/Relat_Registro_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/Calendario.h"

#include <QStringList>

ConsultasRegistro consultasRegistro(const LadoLote &lado, const FiltrosRelatorio &f)
{
    const QString &k = lado.chave;
    QStringList condicoes;
    QVariantList valores;
    // A party code wins over a reference: when both are given, only the code filters.
    if (!f.parte.isEmpty()) {
        condicoes << QStringLiteral("R.%1 = ?").arg(lado.parte.coluna);
        // The form runs nothing for a code that is not a whole number.
        valores << QVariant::fromValue(codigoParte(f.parte).value_or(0));
    } else if (!f.referencia.isEmpty()) {
        condicoes << QStringLiteral("R.%1 = ?").arg(k);
        valores << f.referencia;
    }
    if (f.temPeriodo()) {
        // Here the period filters records by their registration date, not operations by their
        // start date.
        condicoes << QStringLiteral("R.%1 BETWEEN ? AND ?").arg(lado.dataRegistro);
        valores << f.inicial << f.final;
    }
    const QString onde = condicoes.isEmpty()
                             ? QString()
                             : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));

    ConsultasRegistro r;
    r.registros = QStringLiteral("SELECT R.%1, R.REFERENCIA, R.%2, R.%3, A.ID_ADQ_VEND AS ADQ_ID, "
                                 "A.NOME AS ADQ_NOME, MIN(O.DATA_INICIO) AS MIN_DATA_INICIO "
                                 "FROM %4 R LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.%5 "
                                 "INNER JOIN %6 O ON R.%1 = O.%1%7 "
                                 "GROUP BY R.%1, R.REFERENCIA, R.%2, R.%3, A.ID_ADQ_VEND, A.NOME "
                                 "ORDER BY R.%1")
                      .arg(k,
                           lado.numero,
                           lado.dataRegistro,
                           lado.registro,
                           lado.parte.coluna,
                           lado.operacao,
                           onde);
    r.valoresRegistros = valores;

    // Through the inner join to operations, only records with at least one operation yield
    // payments, as in the records query.
    r.pagamentos =
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (SELECT R.%2 FROM %3 R INNER JOIN %4 O ON "
                       "R.%2 = O.%2%5)")
            .arg(lado.pagamento, k, lado.registro, lado.operacao, onde);
    r.valoresPagamentos = valores;
    if (f.temPeriodo()) {
        // This condition sits outside the subquery, so its two values bind after the shared ones.
        r.pagamentos += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(lado.dataRegistroPagamento);
        r.valoresPagamentos << f.inicial << f.final;
    }
    r.pagamentos += QStringLiteral(" ORDER BY %1, %2").arg(k, lado.chavePagamento);
    return r;
}

QList<QPair<QString, QString>> variaveisRegistro(const FiltrosRelatorio &f)
{
    const bool periodo = f.temPeriodo();
    // Without both dates, both variables stay empty rather than showing a partial period.
    return {{QStringLiteral("DATA_INICIAL"), periodo ? DataTexto(f.inicial) : QString()},
            {QStringLiteral("DATA_FINAL"), periodo ? DataTexto(f.final) : QString()}};
}

QString nomeArquivoRegistro(const FiltrosRelatorio &f)
{
    // Uses the party code when one is given, otherwise the reference.
    return nomeArquivoDePecas({semPontuacaoArquivo(f.parte.isEmpty() ? f.referencia : f.parte),
                               digitosPeriodo(f.inicial, f.final)});
}
