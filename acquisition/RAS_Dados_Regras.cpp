#include "acquisition/RAS_Dados_Regras.h"

#include "db/dataset/DataSet.h"

bool mantemCaixaReferencia(const QString &valorNoUpper)
{
    return valorNoUpper.trimmed() == QLatin1String("TRUE");
}

QString referenciaDigitada(const QString &texto, bool mantemCaixa)
{
    const QString t = texto.trimmed();
    return mantemCaixa ? t : t.toUpper();
}

CargaRAS decideCarga(const QString &referencia,
                     bool retificacao,
                     bool encontrado,
                     const QString &nrRas,
                     bool referenciaAutomatica)
{
    if (referencia.trimmed().isEmpty())
        return CargaRAS::Reinicia;
    if (!encontrado) {
        if (retificacao)
            return CargaRAS::NaoEncontrado;
        return referenciaAutomatica ? CargaRAS::Inclui : CargaRAS::PerguntaInclusao;
    }
    const bool registrada = !nrRas.trimmed().isEmpty();
    if (registrada && !retificacao)
        return CargaRAS::JaRegistrada;
    if (!registrada && retificacao)
        return CargaRAS::AindaNaoRegistrado;
    return CargaRAS::Carrega;
}

QString avisoCarga(CargaRAS c, const QString &referencia)
{
    switch (c) {
    case CargaRAS::NaoEncontrado:
        return QStringLiteral("Processo não encontrado!");
    case CargaRAS::JaRegistrada:
        return QStringLiteral("RAS ") + referencia + QStringLiteral(" já registrada!");
    case CargaRAS::AindaNaoRegistrado:
        return QStringLiteral("RAS ") + referencia + QStringLiteral(" ainda não registrado!");
    default:
        return {};
    }
}

bool moedaTravada(QSqlDatabase db, const QString &idRas, std::optional<int> idOperacao)
{
    QString sql =
        QStringLiteral("SELECT COUNT(*) FROM RAS_RP R WHERE R.ID_RAS = :ras "
                       "AND R.NR_RP IS NOT NULL AND TRIM(R.NR_RP) <> '' "
                       "AND (R.CANCELADO IS NULL OR R.CANCELADO NOT IN (-1, 1)) "
                       "AND EXISTS (SELECT 1 FROM RAS_RP_DADOS D WHERE D.ID_RAS = R.ID_RAS "
                       "AND D.ID_RP = R.ID_RP");
    if (idOperacao)
        sql += QStringLiteral(" AND D.ID_OPERACAO = :op");
    sql += QLatin1Char(')');
    Consulta c(db, sql);
    c.bind(QStringLiteral("ras"), idRas);
    if (idOperacao)
        c.bind(QStringLiteral("op"), *idOperacao);
    return c.escalar().toInt() > 0;
}

std::optional<Parte> leParte(QSqlDatabase db, const QString &codigo)
{
    bool ok = false;
    const int id = codigo.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    Consulta c(db,
               QStringLiteral("SELECT NOME, TIPO_EMPRESA FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    Parte p;
    p.nome = c.valor(0).toString();
    const int tipo = c.valor(1).toInt();
    p.tipoEmpresa = tipo >= 0 && tipo <= 4 ? tipo : 0;
    return p;
}

std::optional<Moeda> leMoeda(QSqlDatabase db, const QString &codigo)
{
    const QString id = codigo.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    Consulta c(db, QStringLiteral("SELECT DESCRICAO, SIMBOLO FROM MOEDA WHERE ID_MOEDA = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return Moeda{c.valor(0).toString(), c.valor(1).toString().trimmed()};
}
