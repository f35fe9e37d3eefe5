#include "sales/rpc/RPC_Dados_Regras.h"

#include "base/funcoes/FuncoesTexto.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "records/nucleo/LinhasVivas.h"

namespace {

QVariant textoOuNulo(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// ADQ_VEND keys are integers; a box that holds no number stores none.
QVariant codigoOuNulo(const QString &t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

QVariant decimalOuNulo(const std::optional<qint64> &v, int escala)
{
    return v ? QVariant(formataDecimal(*v, escala)) : QVariant();
}

QString textoDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

CargaRPC
decideCargaRPC(const QString &referencia, bool retificacao, bool encontrado, const QString &nrRpc)
{
    if (referencia.trimmed().isEmpty())
        return CargaRPC::Reinicia;
    if (!encontrado)
        return CargaRPC::PerguntaInclusao;
    const bool registrado = rpcRegistrado(nrRpc);
    if (registrado && !retificacao)
        return CargaRPC::JaRegistrado;
    if (!registrado && retificacao)
        return CargaRPC::AindaNaoRegistrado;
    return CargaRPC::Carrega;
}

QString textoCargaRPC(CargaRPC c, const QString &referencia)
{
    const QString rpc = QStringLiteral("RPC ") + referencia;
    switch (c) {
    case CargaRPC::PerguntaInclusao:
        return rpc + QStringLiteral(" não existe!") + QStringLiteral("\r") +
               QStringLiteral("Deseja Incluir?");
    case CargaRPC::JaRegistrado:
        return rpc + QStringLiteral(" já registrado!");
    case CargaRPC::AindaNaoRegistrado:
        return rpc + QStringLiteral(" ainda não registrado!");
    case CargaRPC::Reinicia:
    case CargaRPC::Carrega:
        break;
    }
    return {};
}

QStringList validaValoresRPC(const QString &receitaTotal, const QString &participacao)
{
    QStringList problemas;
    for (const QString &p :
         {problemaValorDigitado(QStringLiteral("Receita Total"), receitaTotal, 2),
          // PARTICIPACAO is a percentage kept at four places: 100 % is 1000000.
          problemaValorDigitado(QStringLiteral("Participação (%)"), participacao, 4, 1000000)})
        if (!p.isEmpty())
            problemas << p;
    return problemas;
}

QString problemaValorFaturadoRPC(const QString &valorFaturado)
{
    return problemaValorDigitado(QStringLiteral("Valor Faturado em Dólar"), valorFaturado, 2);
}

bool rpcCancelado(const QVariant &cancelado)
{
    return !pagamentoVivo(cancelado); // an RPC's CANCELADO reads as an RP's
}

QString rotuloRetificacaoRPC(bool cancelado, bool retificacao)
{
    if (cancelado)
        return QStringLiteral("RPC CANCELADO!");
    return retificacao ? QStringLiteral("RETIFICAÇÃO") : QString();
}

CondicaoSql filtroPesquisaRPC(bool retificacao)
{
    // Both conditions must hold: with OR a null number would pass the second half.
    if (!retificacao)
        return {};
    return CondicaoSql{QStringLiteral("NR_RPC IS NOT NULL AND NR_RPC <> ''"), {}};
}

QString gravaRPC(QSqlDatabase db, const RegistroRPC &r, bool novo, bool retificacao)
{
    Transacao t(db);
    Consulta log(db,
                 QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = 'RPC' AND "
                                "ID_PROC = :id"));
    log.bind(QStringLiteral("id"), r.id);
    const bool jaGravado = log.escalar().toInt() > 0;

    Consulta q(
        db,
        novo ? QStringLiteral(
                   "INSERT INTO RPC (ID_RPC, ID_VENDEDOR, ID_PRESENCA, TIPO_EMPRESA, "
                   "ANO_APURACAO, VR_TOTAL, PARTICIPACAO, OBSERVACOES, RETIFICACAO) VALUES (:id, "
                   ":vend, :pres, :tipo, :ano, :total, :part, :obs, :retif)")
             : QStringLiteral(
                   "UPDATE RPC SET ID_VENDEDOR = :vend, ID_PRESENCA = :pres, TIPO_EMPRESA = "
                   ":tipo, ANO_APURACAO = :ano, VR_TOTAL = :total, PARTICIPACAO = :part, "
                   "OBSERVACOES = :obs, RETIFICACAO = COALESCE(:retif, RETIFICACAO) "
                   "WHERE ID_RPC = :id"));
    q(QStringLiteral("id"), r.id)(QStringLiteral("vend"), codigoOuNulo(r.idVendedor))(
        QStringLiteral("pres"), codigoOuNulo(r.idPresenca))(QStringLiteral("tipo"), r.tipoEmpresa);
    q(QStringLiteral("ano"), codigoOuNulo(r.anoApuracao))(QStringLiteral("total"),
                                                          decimalOuNulo(r.vrTotal, 2));
    q(QStringLiteral("part"), decimalOuNulo(r.participacao, 4))(QStringLiteral("obs"),
                                                                textoOuNulo(r.observacoes));
    q(QStringLiteral("retif"), retificacao ? QVariant(-1) : QVariant(QMetaType(QMetaType::Int)));
    q.executa();
    t.commit();
    return jaGravado ? QStringLiteral("Alteração de RPC") : QStringLiteral("Inclusão de RPC");
}

namespace {

// Sets one of the RPC's marks (a fixed column name) to -1.
void marcaRPC(QSqlDatabase db, QLatin1String coluna, const QString &id)
{
    Consulta q(db, QStringLiteral("UPDATE RPC SET %1 = -1 WHERE ID_RPC = :id").arg(coluna));
    q.bind(QStringLiteral("id"), id);
    q.executa();
}

} // namespace

void cancelaRPC(QSqlDatabase db, const QString &id)
{
    marcaRPC(db, QLatin1String("CANCELADO"), id);
}

void excluiRPC(QSqlDatabase db, const QString &id)
{
    // The children go by the tables' cascade; the statements name them anyway, so that a
    // database without the cascade keeps no orphan rows.
    Transacao t(db);
    for (const char *tabela : {"RPC_ENQUADRAMENTO", "RPC_OPERACAO", "RPC"}) {
        Consulta q(db,
                   QStringLiteral("DELETE FROM %1 WHERE ID_RPC = :id").arg(QLatin1String(tabela)));
        q.bind(QStringLiteral("id"), id);
        q.executa();
    }
    t.commit();
}

void marcaRetificacaoRPC(QSqlDatabase db, const QString &id)
{
    marcaRPC(db, QLatin1String("RETIFICACAO"), id);
}

int proximaOperacaoRPC(QSqlDatabase db, const QString &idRpc)
{
    Consulta q(db, QStringLiteral("SELECT MAX(ID_OPERACAO) FROM RPC_OPERACAO WHERE ID_RPC = :id"));
    q.bind(QStringLiteral("id"), idRpc);
    return q.escalar().toInt() + 1;
}

const EsquemaEnquadramento &esquemaEnquadramentoRPC()
{
    static const EsquemaEnquadramento rpc{.tabela = QStringLiteral("RPC_ENQUADRAMENTO"),
                                          .chave = QStringLiteral("ID_RPC"),
                                          .sigla = QStringLiteral("RPC"),
                                          .colunaModulo = QStringLiteral("MOD_VENDA"),
                                          .tituloModulo = QStringLiteral("Venda"),
                                          .colunaRC = QStringLiteral("NUMERO_RC"),
                                          .rcPorIndicador = false,
                                          .apagaMarcadores = false,
                                          .lado = nullptr};
    return rpc;
}

AlvoEnquadramento alvoEnquadramentoRPC(const QString &idRpc, int operacao)
{
    return AlvoEnquadramento{
        .registro = idRpc, .operacao = operacao, .esquema = &esquemaEnquadramentoRPC()};
}

int tipoEmpresaDaPresenca(QSqlDatabase db, const QString &codigo)
{
    const QVariant c = codigoOuNulo(codigo);
    if (c.isNull())
        return -1;
    Consulta q(db, QStringLiteral("SELECT TIPO_EMPRESA FROM ADQ_VEND WHERE ID_ADQ_VEND = :c"));
    q.bind(QStringLiteral("c"), c);
    q.executa();
    if (!q.proximo())
        return -1;
    const int i = indiceTipoEmpresaRPC(q.valor(0));
    return i > 0 ? i : -1;
}

std::optional<QString> descricaoNBS(QSqlDatabase db, const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    Consulta q(db, QStringLiteral("SELECT DESCRICAO FROM NBS WHERE ID_NBS = :c"));
    q.bind(QStringLiteral("c"), c);
    q.executa();
    if (!q.proximo())
        return std::nullopt;
    return textoDe(q.valor(0));
}
