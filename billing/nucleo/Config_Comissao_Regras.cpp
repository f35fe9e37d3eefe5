/*
 * Declares the commission settings held in the single CONFIG row: four amounts at scale 2 and
 * three percentages at scale 4, each with its screen label and hint. The order of camposComissao
 * fixes the column order of the SELECT, of the UPDATE, and of the QVariantList passed in and out,
 * so callers must index values by that order. Typed text is turned into exact decimal text before
 * it is written.
 */
#include "billing/nucleo/Config_Comissao_Regras.h"

#include "base/funcoes/Logs.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"

#include <QStringList>

const QList<CampoComissao> &camposComissao()
{
    static const QList<CampoComissao> campos{
        {"VR_LCTO", "Lançamento:", "Valor dos Lançamentos", 2},
        {"VR_HOMOLOGACAO", "Homologação:", "Valor de Homologação", 2},
        {"VR_DESPESA", "Despesa Mensal:", "Valor de Despesa Mensal", 2},
        {"VR_BD", "Banco de Dados:", "Valor de Banco de Dados", 2},
        {"PERC_OPERADOR", "% Operador:", "% de Comissão do Operador", 4},
        {"PERC_GESTOR1", "% Gestor 1:", "% de Comissão do Gestor 1", 4},
        {"PERC_GESTOR2", "% Gestor 2:", "% de Comissão do Gestor 2", 4},
    };
    return campos;
}

namespace {

QStringList colunas()
{
    QStringList l;
    for (const CampoComissao &c : camposComissao())
        l << QLatin1String(c.coluna);
    return l;
}

} // namespace

QVariantList leValoresComissao(QSqlDatabase db)
{
    Consulta c(db,
               QStringLiteral("SELECT %1 FROM CONFIG").arg(colunas().join(QStringLiteral(", "))));
    c.executa();
    QVariantList v;
    // Without a CONFIG row, every value comes back null, but the list still has one entry per
    // field.
    const bool achou = c.proximo();
    for (int i = 0; i < camposComissao().size(); ++i)
        v << (achou ? c.valor(i) : QVariant());
    return v;
}

void gravaValoresComissao(QSqlDatabase db, const QVariantList &valores)
{
    const QStringList cols = colunas();
    // A list of the wrong length is refused before any transaction starts.
    if (valores.size() != cols.size())
        throw Erro(QStringLiteral("Valores de comissão incompletos."));
    QStringList sets;
    for (const QString &c : cols)
        sets << c + QStringLiteral(" = :") + c;
    Transacao t(db);
    Consulta u(db, QStringLiteral("UPDATE CONFIG SET ") + sets.join(QStringLiteral(", ")));
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant &v = valores[i];
        // Exact text for the NUMERIC columns; a null stays null.
        u.bind(cols[i], v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : v);
    }
    u.executa();
    // An UPDATE that touches no row throws before the log and the commit, so nothing is logged.
    if (u.linhasAfetadas() == 0)
        throw Erro(QStringLiteral("A tabela CONFIG não tem linha."));
    // The log is written inside the transaction, before the commit.
    gravaLogTabela(QStringLiteral("CONFIG"),
                   QString(),
                   QStringLiteral("Alteração de Configuração (Comissão)"));
    t.commit();
}

std::optional<QVariant> valorComissaoDoTexto(const QString &texto, int escala)
{
    if (texto.trimmed().isEmpty())
        return QVariant();
    const std::optional<qint64> v = leDecimal(texto.trimmed(), escala, SeparadorDecimal::Virgula);
    if (!v)
        return std::nullopt;
    // The value is kept as formatted decimal text at the field's scale rather than a double, so
    // the NUMERIC column gets exactly what was typed.
    return QVariant(formataDecimal(*v, escala));
}

QString textoComissao(const QVariant &valor)
{
    return textoDecimalAgrupado(valor, 2);
}
