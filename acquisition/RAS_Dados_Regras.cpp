#include "acquisition/RAS_Dados_Regras.h"

#include "app/dados/LadoLote.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "records/dados/DadosRegistro.h"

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
    return moedaTravada(db, ladoRAS(), idRas, idOperacao);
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

bool limitaDataPagamento(const QString &valorLimdtpg)
{
    return valorLimdtpg.trimmed().toUpper() == QLatin1String("TRUE");
}

QString avisoDataInicio(const QDate &inicio, const QDate &hoje, bool limita)
{
    if (limita && inicio.isValid() && inicio > hoje)
        return QStringLiteral("Data de Início deve ser MENOR ou IGUAL à data de hoje!");
    return {};
}

QString avisoDataConclusao(const QDate &inicio, const QDate &conclusao)
{
    if (conclusao.isValid() && inicio.isValid() && inicio > conclusao)
        return QStringLiteral("Data de Conclusão deve ser MAIOR ou IGUAL à Data de Início!");
    return {};
}

std::optional<PagamentoUnico> pagamentoUnico(QSqlDatabase db, const QString &idRas, int idOperacao)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_RP, ID_PAGTO FROM RAS_RP_DADOS "
                              "WHERE ID_RAS = :ras AND ID_OPERACAO = :op"));
    c(QStringLiteral("ras"), idRas)(QStringLiteral("op"), idOperacao);
    c.executa();
    std::optional<PagamentoUnico> p;
    int n = 0;
    while (c.proximo()) {
        if (++n > 1)
            return std::nullopt;
        p = PagamentoUnico{c.valor(0).toString(), c.valor(1).toInt()};
    }
    return p;
}

bool atualizaPagamentoUnico(QSqlDatabase db,
                            const QString &idRas,
                            int idOperacao,
                            const PagamentoUnico &p,
                            qint64 valorCentavos)
{
    Transacao t(db);
    Consulta c(db,
               QStringLiteral("SELECT D.VR_PAGO, D.VR_PAGO_EXT, R.NR_RP FROM RAS_RP_DADOS D "
                              "JOIN RAS_RP R ON R.ID_RAS = D.ID_RAS AND R.ID_RP = D.ID_RP "
                              "WHERE D.ID_RAS = :ras AND D.ID_RP = :rp "
                              "AND D.ID_OPERACAO = :op AND D.ID_PAGTO = :pg"));
    c(QStringLiteral("ras"), idRas)(QStringLiteral("rp"), p.idRp)(QStringLiteral("op"), idOperacao)(
        QStringLiteral("pg"), p.idPagto);
    c.executa();
    if (!c.proximo())
        return false;
    const qint64 pago = decimalDoValor(c.valor(0), 2).value_or(0);
    const qint64 exterior = decimalDoValor(c.valor(1), 2).value_or(0);
    const bool registrado = !c.valor(2).toString().trimmed().isEmpty();
    QString coluna;
    if (pago > 0)
        coluna = QStringLiteral("VR_PAGO");
    else if (exterior > 0)
        coluna = QStringLiteral("VR_PAGO_EXT");
    else
        return false;
    // The column comes from the two names above, never from input.
    Consulta u(db,
               QStringLiteral("UPDATE RAS_RP_DADOS SET %1 = :v WHERE ID_RAS = :ras AND ID_RP = :rp "
                              "AND ID_OPERACAO = :op AND ID_PAGTO = :pg")
                   .arg(coluna));
    u(QStringLiteral("v"), formataDecimal(valorCentavos, 2))(QStringLiteral("ras"), idRas)(
        QStringLiteral("rp"), p.idRp)(QStringLiteral("op"), idOperacao)(QStringLiteral("pg"),
                                                                        p.idPagto);
    u.executa();
    if (registrado) {
        // A registered RP whose amount changes has to be rectified at the registry.
        Consulta r(db,
                   QStringLiteral("UPDATE RAS_RP SET RETIFICACAO = -1, DATA_RETIFICACAO = NULL, "
                                  "ID_LOTE_RETIF = NULL, DH_XML_RETIFICACAO = NULL, "
                                  "ARQ_XML_RETIF = NULL WHERE ID_RAS = :ras AND ID_RP = :rp"));
        r(QStringLiteral("ras"), idRas)(QStringLiteral("rp"), p.idRp);
        r.executa();
    }
    t.commit();
    return true;
}
