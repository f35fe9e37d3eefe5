/*
 * Reads, checks and writes the simplified record: its header row plus operation 1, through the
 * shared record model. leSimplificado loads both rows. decideCargaSimplificado and
 * textoCargaSimplificado turn that reading into the editor's load decision and its message.
 * gravaSimplificado converts the screen's data into model columns; it inserts the rows that were
 * not read and otherwise updates columns against what was read. importaModelo writes the record
 * before replacing operation 1's classifications, which refer to it.
 */
#include "records/nucleo/Simplificado_Regras.h"

#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "records/nucleo/GravacaoColunas.h"
#include "records/nucleo/ModeloRegistro.h"

namespace {

// The simplified record uses operation 1 only.
constexpr int kOperacao = 1;
// Mode of supply 3: commercial presence in Brazil, never on an acquisition.
constexpr int kModoPresencaComercial = 3;

std::optional<qint64> centavos(const QVariant &v)
{
    // A null value means no value. Text that is not a decimal throws ErroBanco naming the value,
    // rather than counting as zero.
    if (v.isNull())
        return std::nullopt;
    const std::optional<qint64> c = decimalDoValor(v, 2);
    if (!c)
        throw ErroBanco(QStringLiteral("Valor inválido: %1").arg(v.toString()));
    return c;
}

// The header as the one record model writes it: the screen keeps the two parties by column,
// the model by role (the client's own party and the other).
ValoresCabecalho cabecalhoSimplificado(const LadoLote &lado, const DadosSimplificado &d)
{
    // The side's client column decides the roles. When the client is the acquirer, parte is the
    // acquirer and contraparte the seller; otherwise the reverse.
    const bool clienteAdquire = lado.parte.coluna == parteAdquirente().coluna;
    return {.referencia = d.referencia,
            .parte = parteDoCodigo(clienteAdquire ? d.adquirente : d.vendedor),
            .contraparte = parteDoCodigo(clienteAdquire ? d.vendedor : d.adquirente),
            .moeda = d.moeda,
            .documento = d.documento,
            .observacoes = d.observacoes};
}

std::optional<ValoresCabecalho> cabecalhoLido(const LadoLote &lado,
                                              const std::optional<DadosSimplificado> &d)
{
    return d ? std::optional(cabecalhoSimplificado(lado, *d)) : std::nullopt;
}

// Operation 1 as the model writes it; the employer and the amendment are not the screen's.
ValoresOperacao operacaoSimplificada(const DadosSimplificado &d)
{
    // A mode of 0 or less, which is what a null MODO_PRESTACAO reads as through toInt, is passed
    // as no mode.
    return {.servico = d.servico,
            .nbs = d.nbs,
            .pais = d.pais,
            .modo = d.modo > 0 ? std::optional(d.modo) : std::nullopt,
            .inicio = d.inicio,
            .conclusao = d.conclusao,
            .valor = d.valor};
}

std::optional<ValoresOperacao> operacaoLidaDe(const std::optional<DadosSimplificado> &d)
{
    return d ? std::optional(operacaoSimplificada(*d)) : std::nullopt;
}

} // namespace

QString unidadeSimplificado(const LadoLote &lado)
{
    // For example, sigla "RAS" gives "uRAS_Simplificado".
    return QStringLiteral("u") + lado.sigla + QStringLiteral("_Simplificado");
}

LeituraSimplificado leSimplificado(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    LeituraSimplificado l;
    l.dados.id = id;
    // A blank id returns "not found" without a query, keeping the id as given.
    if (id.trimmed().isEmpty())
        return l;
    Consulta r(db,
               QStringLiteral("SELECT REFERENCIA, DOCUMENTO, OBSERVACOES, ID_ADQUIRENTE, "
                              "ID_VENDEDOR, ID_MOEDA, %1, %2 FROM %3 WHERE %4 = :id")
                   .arg(lado.simplificado, lado.numero, lado.registro, lado.chave));
    r.bind(QStringLiteral("id"), id);
    r.executa();
    if (!r.proximo())
        return l;
    l.encontrado = true;
    DadosSimplificado &d = l.dados;
    d.referencia = textoDoValor(r.valor(0));
    d.documento = textoDoValor(r.valor(1));
    d.observacoes = textoDoValor(r.valor(2));
    d.adquirente = textoDoValor(r.valor(3));
    d.vendedor = textoDoValor(r.valor(4));
    d.moeda = textoDoValor(r.valor(5)).trimmed();
    // Only -1 marks a simplified record; a null or any other value does not.
    l.simplificado = !r.valor(6).isNull() && r.valor(6).toInt() == -1;
    l.numero = textoDoValor(r.valor(7)).trimmed();

    Consulta o(db,
               QStringLiteral("SELECT ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO, DATA_INICIO, "
                              "DATA_CONCLUSAO, VALOR FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                   .arg(lado.operacao, lado.chave));
    o.bind(QStringLiteral("id"), id);
    o.bind(QStringLiteral("op"), kOperacao);
    o.executa();
    // Without operation 1 the record is still found: temOperacao stays false and the operation
    // fields keep their defaults.
    if (o.proximo()) {
        l.temOperacao = true;
        d.servico = textoDoValor(o.valor(0)).trimmed();
        d.nbs = textoDoValor(o.valor(1)).trimmed();
        d.pais = textoDoValor(o.valor(2)).trimmed();
        d.modo = o.valor(3).toInt();
        d.inicio = o.valor(4).toDate();
        d.conclusao = o.valor(5).toDate();
        // Throws ErroBanco when VALOR is not a decimal.
        d.valor = centavos(o.valor(6));
    }
    return l;
}

CargaSimplificado decideCargaSimplificado(const QString &referencia, const LeituraSimplificado &l)
{
    // The record editors' load decision in inclusion mode, asking before a new record; a record
    // of the full editor is refused before its registration is looked at.
    switch (decideCarga(referencia, false, l.encontrado, l.numero, false)) {
    case CargaRegistro::Reinicia:
        return CargaSimplificado::Reinicia;
    case CargaRegistro::PerguntaInclusao:
        return CargaSimplificado::PerguntaInclusao;
    case CargaRegistro::JaRegistrada:
        // A registered record is changed only through rectification, which this editor lacks.
        return l.simplificado ? CargaSimplificado::JaRegistrado
                              : CargaSimplificado::NaoSimplificado;
    default:
        // The remaining outcomes load the record only when it is simplified.
        return l.simplificado ? CargaSimplificado::Carrega : CargaSimplificado::NaoSimplificado;
    }
}

QString textoCargaSimplificado(const LadoLote &lado, CargaSimplificado c, const QString &referencia)
{
    // \r separates the message lines. Reinicia and Carrega have no text.
    switch (c) {
    case CargaSimplificado::PerguntaInclusao:
        return lado.sigla + QStringLiteral(" não encontrado!\rDeseja incluir?");
    case CargaSimplificado::NaoSimplificado:
        return lado.sigla + QStringLiteral(" ") + referencia + QStringLiteral(" não é um ") +
               lado.sigla + QStringLiteral(" Simplificado!\rPor favor altere este ") + lado.sigla +
               QStringLiteral(" através do Menu ") + lado.sigla +
               QStringLiteral(" -> Inclusão / Alteração");
    case CargaSimplificado::JaRegistrado:
        return avisoCarga(lado, CargaRegistro::JaRegistrada, referencia);
    default:
        return {};
    }
}

TotaisRegistro gravaSimplificado(QSqlDatabase db,
                                 const LadoLote &lado,
                                 const DadosSimplificado &d,
                                 const std::optional<SimplificadoLido> &lido)
{
    // Checked before anything is built, so a blank reference writes nothing.
    if (d.id.trimmed().isEmpty())
        throw Erro(QStringLiteral("Referência vazia."));
    const std::optional<DadosSimplificado> registroLido =
        lido ? std::optional(lido->dados) : std::nullopt;
    // A header read without operation 1 still inserts the operation row rather than updating it.
    const std::optional<DadosSimplificado> operacaoLida =
        lido && lido->temOperacao ? std::optional(lido->dados) : std::nullopt;
    const QList<ColunaGravada> cabecalho =
        colunasCabecalho(lado, cabecalhoSimplificado(lado, d), cabecalhoLido(lado, registroLido));
    const QList<ColunaGravada> operacao =
        colunasOperacao(operacaoSimplificada(d), operacaoLidaDe(operacaoLida));
    TotaisRegistro totais;
    // The transaction and the totals are inside the lambda, so each run made by repeteEmConflito
    // starts afresh, and totais holds the last run's result.
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // A new record carries the simplified mark; a stored one keeps its mark, registry
        // columns and totals, and is written only while it holds what was read.
        if (!lido)
            insereLinha(
                db, lado.registro, {{lado.chave, d.id}, {lado.simplificado, -1}}, cabecalho);
        else
            atualizaAlteradas(db, lado.registro, chaveCabecalho(lado, d.id), cabecalho);
        if (!operacaoLida)
            insereLinha(db,
                        lado.operacao,
                        {{lado.chave, d.id}, {QStringLiteral("ID_OPERACAO"), kOperacao}},
                        operacao);
        else
            atualizaAlteradas(db, lado.operacao, chaveOperacao(lado, d.id, kOperacao), operacao);
        // Totals are computed after both rows are written, inside the same transaction.
        totais = gravaTotais(db, lado, d.id);
        t.commit();
    });
    return totais;
}

QString recusaModelo(const LadoLote &lado, const ModeloServico &m)
{
    // Only the acquisition side refuses mode 3. An empty text means the model is accepted.
    if (!lado.venda && m.modo == kModoPresencaComercial)
        return QStringLiteral("O Serviço ") + m.codigo +
               QStringLiteral(" tem Modo de Prestação \"Presença Comercial no Brasil\",\r") +
               QStringLiteral("que não é permitido em um RAS!");
    return {};
}

void aplicaModelo(DadosSimplificado &d, const ModeloServico &m)
{
    // Overwrites the service, NBS, country, value, mode and currency; the id, parties, dates and
    // texts keep what they held.
    d.servico = m.codigo;
    d.nbs = m.nbs;
    d.pais = m.pais;
    d.valor = m.valor;
    d.modo = m.modo;
    d.moeda = m.moeda;
}

QStringList importaModelo(QSqlDatabase db,
                          const LadoLote &lado,
                          const DadosSimplificado &d,
                          const std::optional<SimplificadoLido> &lido)
{
    // The outer transaction spans both the write and the replacement of the classifications.
    Transacao t(db);
    gravaSimplificado(db, lado, d, lido); // the parents first: the classifications refer to them
    const AlvoEnquadramento alvo{.lado = &lado, .registro = d.id, .operacao = kOperacao};
    // The returned codes come from replacing operation 1's classifications with the service's.
    const QStringList codigos = substituiPeloServico(db, alvo, d.servico);
    t.commit();
    return codigos;
}

void excluiSimplificado(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Transacao t(db);
    // Only the header row, in the side's record table, is deleted here.
    Consulta c(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    t.commit();
}

QString avisoInicioSimplificado(const QDate &inicio, const QDate &hoje)
{
    return avisoDataInicio(inicio, hoje, true);
}

QString avisoConclusaoSimplificado(const QDate &inicio, const QDate &conclusao)
{
    return avisoDataConclusao(inicio, conclusao);
}

bool limpaServicoRecusado(const LadoLote &lado)
{
    // Same side test as recusaModelo: true on the acquisition side.
    return !lado.venda;
}

std::optional<QString> nomeParteSimplificado(QSqlDatabase db, const QString &codigo)
{
    const std::optional<Parte> p = leParte(db, codigo);
    // nullopt for an unknown party, which is distinct from a known party with an empty name.
    return p ? std::optional<QString>(p->nome) : std::nullopt;
}

std::optional<MoedaSimplificado> leMoedaSimplificado(QSqlDatabase db, const QString &codigo)
{
    return leMoeda(db, codigo);
}
