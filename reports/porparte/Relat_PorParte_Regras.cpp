/*
 * Derives the per-counterparty report's pieces from a side's description: the role box texts, the
 * ADQ_VEND variable, the SQL with its bound values, and the file name. The chosen role index only
 * picks the party column that joins and filters the records. The party columns that are selected
 * and grouped always stay the side's own.
 */
#include "reports/porparte/Relat_PorParte_Regras.h"

#include "base/dados/LadoLote.h"

namespace {

const ParteLote &partePapel(const LadoLote &lado, int papel)
{
    // Any index other than 1 falls back to the side's own party.
    return papel == 1 ? lado.contraparte : lado.parte;
}

// The two labels stand in one box in front of the code, padded with dots to one width:
// "Adquirente:", "Vendedor..:".
QString textoPapel(const ParteLote &p)
{
    // leftJustified pads to 10 characters and never cuts a longer title; e.g. the 8-character
    // "Vendedor" gets two dots, then the colon.
    return p.titulo.leftJustified(10, QLatin1Char('.')) + QLatin1Char(':');
}

} // namespace

QStringList itensPapel(const LadoLote &lado)
{
    return {textoPapel(lado.parte), textoPapel(lado.contraparte)};
}

QString variavelPapel(const LadoLote &lado, int papel)
{
    return textoPapel(partePapel(lado, papel)).trimmed();
}

ConsultaPorParte consultaPorParte(const LadoLote &lado,
                                  const FiltrosRelatorio &f,
                                  int papel,
                                  bool referenciaPrimeiro)
{
    // The rows' party goes by the side's own alias and prefix whatever the role: A / ADQ_ on
    // the acquisition side, V / VEND_ on the sale side.
    const QString a = lado.parte.apelido;
    // chopped(4) keeps all but the last four characters of the party's name column, and the
    // aliases below use that as their prefix.
    const QString x = lado.parte.colunaNome.chopped(4);
    const QString k = lado.chave;

    QStringList grupo{a + QStringLiteral(".ID_ADQ_VEND"),
                      a + QStringLiteral(".PESSOA"),
                      a + QStringLiteral(".NOME"),
                      a + QStringLiteral(".CNPJ_CPF"),
                      a + QStringLiteral(".NIF")};
    QStringList selecao;
    for (const QString &c : std::as_const(grupo))
        selecao << c + QStringLiteral(" AS ") + x + c.mid(a.size() + 1);
    // The key column is renamed to the prefix plus ID rather than the prefix plus ID_ADQ_VEND.
    selecao[0] = grupo[0] + QStringLiteral(" AS ") + x + QStringLiteral("ID");

    if (referenciaPrimeiro)
        selecao << QStringLiteral("R.%1 AS %2_ID").arg(k, lado.sigla)
                << QStringLiteral("R.REFERENCIA AS %1").arg(k);
    else
        selecao << QStringLiteral("R.") + k << QStringLiteral("R.REFERENCIA");
    // GROUP BY takes the plain columns, because it names columns and not aliases.
    grupo << QStringLiteral("R.") + k << QStringLiteral("R.REFERENCIA");

    for (const QString &c : {QStringLiteral("ID_ADQUIRENTE"),
                             QStringLiteral("ID_VENDEDOR"),
                             QStringLiteral("ID_MOEDA"),
                             QStringLiteral("VR_TOTAL"),
                             lado.valorPagamentos,
                             lado.numero,
                             lado.dataRegistro}) {
        selecao << QStringLiteral("R.") + c;
        grupo << QStringLiteral("R.") + c;
    }
    // The join makes P's copy of the record key equal to R's, so grouping by it adds no rows and
    // only lets it be selected.
    selecao << QStringLiteral("P.%1 AS %2_%1").arg(k, lado.siglaPagamento)
            << QStringLiteral("MIN(O.DATA_INICIO) AS MIN_DATA_INICIO");
    grupo << QStringLiteral("P.") + k;

    // The chosen role's column joins the records to ADQ_VEND and, when a code is given, also
    // filters them.
    const QString coluna = partePapel(lado, papel).coluna;
    QStringList condicoes;
    ConsultaPorParte r;
    if (!f.parte.isEmpty()) {
        condicoes << QStringLiteral("R.%1 = ?").arg(coluna);
        // The form runs nothing for a code that is not a whole number.
        r.valores << QVariant::fromValue(codigoParte(f.parte).value_or(0));
    }
    if (f.temPeriodo()) {
        condicoes << QStringLiteral("(O.DATA_INICIO BETWEEN ? AND ?)");
        r.valores << f.inicial << f.final;
    }
    // ADQ_VEND comes first and the records are left-joined to it, but the inner joins to
    // operations and payments still drop any party or record that lacks them.
    r.sql = QStringLiteral("SELECT %1 FROM ADQ_VEND %2 LEFT JOIN %3 R ON R.%4 = %2.ID_ADQ_VEND "
                           "INNER JOIN %5 O ON R.%6 = O.%6 INNER JOIN %7 P ON P.%6 = R.%6%8 "
                           "GROUP BY %9 ORDER BY %2.ID_ADQ_VEND, R.%6")
                .arg(selecao.join(QStringLiteral(", ")),
                     a,
                     lado.registro,
                     coluna,
                     lado.operacao,
                     k,
                     lado.pagamento,
                     condicoes.isEmpty()
                         ? QString()
                         : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND ")),
                     grupo.join(QStringLiteral(", ")));
    return r;
}

QString nomeArquivoPorParte(const LadoLote &lado, const FiltrosRelatorio &f)
{
    // The side's prefix comes only with a code: a period alone gives its digits alone.
    return nomeArquivoDePecas({f.parte.isEmpty()
                                   ? QString()
                                   : lado.sigla + QLatin1Char('_') + semPontuacaoArquivo(f.parte),
                               digitosPeriodo(f.inicial, f.final)});
}
