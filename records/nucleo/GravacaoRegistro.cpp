#include "records/nucleo/GravacaoRegistro.h"

#include "base/funcoes/Chaves.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "records/nucleo/GravacaoColunas.h"

namespace {

QVariant opcional(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

std::optional<int> inteiroLido(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

QVariant dataOuNula(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant valorOuNulo(const std::optional<qint64> &v)
{
    return v ? QVariant(formataDecimal(*v, 2)) : QVariant();
}

QList<ColunaGravada> colunasRegistro(const LadoLote &lado,
                                     const RegistroDados &d,
                                     const std::optional<RegistroDados> &lido)
{
    const RegistroDados l = lido.value_or(RegistroDados{});
    return {
        {QStringLiteral("REFERENCIA"),
         TipoColuna::Texto,
         textoOuNulo(d.referencia),
         textoOuNulo(l.referencia)},
        {lado.parte.coluna, TipoColuna::Valor, inteiroOuNulo(d.parte), inteiroOuNulo(l.parte)},
        {lado.contraparte.coluna,
         TipoColuna::Valor,
         inteiroOuNulo(d.contraparte),
         inteiroOuNulo(l.contraparte)},
        {QStringLiteral("ID_MOEDA"),
         TipoColuna::Texto,
         textoOuNulo(d.moeda.trimmed()),
         textoOuNulo(l.moeda.trimmed())},
        {QStringLiteral("DOCUMENTO"),
         TipoColuna::Texto,
         textoOuNulo(d.documento),
         textoOuNulo(l.documento)},
        {QStringLiteral("OBSERVACOES"),
         TipoColuna::Blob,
         textoOuNulo(d.observacoes),
         textoOuNulo(l.observacoes)},
        {QStringLiteral("OBS_INTERNA"),
         TipoColuna::Blob,
         textoOuNulo(d.obsInterna),
         textoOuNulo(l.obsInterna)},
        {QStringLiteral("VINCULO_EMPRESA"),
         TipoColuna::Valor,
         opcional(d.vinculoEmpresa),
         opcional(l.vinculoEmpresa)},
    };
}

QList<ColunaGravada> colunasOperacao(const OperacaoDados &d,
                                     const std::optional<OperacaoDados> &lido)
{
    const OperacaoDados l = lido.value_or(OperacaoDados{});
    const auto codigo = [](const QString &t) {
        return textoOuNulo(t.trimmed());
    };
    const auto marca = [](bool m) {
        return m ? QVariant(-1) : QVariant();
    };
    return {
        {QStringLiteral("ID_SERVICO"), TipoColuna::Texto, codigo(d.servico), codigo(l.servico)},
        {QStringLiteral("ID_NBS"), TipoColuna::Texto, codigo(d.nbs), codigo(l.nbs)},
        {QStringLiteral("ID_PAIS"), TipoColuna::Texto, codigo(d.pais), codigo(l.pais)},
        {QStringLiteral("MODO_PRESTACAO"), TipoColuna::Valor, opcional(d.modo), opcional(l.modo)},
        {QStringLiteral("DATA_INICIO"),
         TipoColuna::Valor,
         dataOuNula(d.inicio),
         dataOuNula(l.inicio)},
        {QStringLiteral("DATA_CONCLUSAO"),
         TipoColuna::Valor,
         dataOuNula(d.conclusao),
         dataOuNula(l.conclusao)},
        {QStringLiteral("VALOR"), TipoColuna::Exata, valorOuNulo(d.valor), valorOuNulo(l.valor)},
        {QStringLiteral("CNPJ_EMPREGADOR"),
         TipoColuna::Texto,
         codigo(d.cnpjEmpregador),
         codigo(l.cnpjEmpregador)},
        {QStringLiteral("EXCL_EMPREGADOR"),
         TipoColuna::Marca,
         marca(d.empregadorExcluido),
         marca(l.empregadorExcluido)},
    };
}

// Rectification mode changes what the registry already took: it adds nothing.
void recusaInclusaoEmRetificacao(bool nova, bool retificacao, const QString &aviso)
{
    if (nova && retificacao)
        throw Erro(aviso);
}

QString chaveObrigatoria(const QString &id)
{
    if (id.trimmed().isEmpty())
        throw Erro(QStringLiteral("Referência vazia."));
    return id;
}

// A query's current row as a LinhaLida.
LinhaLida linhaDe(const Consulta &c)
{
    return [&c](const QString &coluna) {
        return c.valor(coluna);
    };
}

} // namespace

RegistroDados registroDaLinha(const LadoLote &lado, const LinhaLida &coluna)
{
    RegistroDados d;
    d.id = textoDoValor(coluna(lado.chave));
    d.referencia = textoDoValor(coluna(QStringLiteral("REFERENCIA")));
    d.parte = textoDoValor(coluna(lado.parte.coluna));
    d.contraparte = textoDoValor(coluna(lado.contraparte.coluna));
    d.moeda = textoDoValor(coluna(QStringLiteral("ID_MOEDA")));
    d.documento = textoDoValor(coluna(QStringLiteral("DOCUMENTO")));
    d.observacoes = textoDoValor(coluna(QStringLiteral("OBSERVACOES")));
    d.obsInterna = textoDoValor(coluna(QStringLiteral("OBS_INTERNA")));
    d.vinculoEmpresa = inteiroLido(coluna(QStringLiteral("VINCULO_EMPRESA")));
    return d;
}

std::optional<RegistroDados> leRegistro(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Consulta c(db,
               QStringLiteral("SELECT %1, REFERENCIA, %2, %3, ID_MOEDA, DOCUMENTO, OBSERVACOES, "
                              "OBS_INTERNA, VINCULO_EMPRESA FROM %4 WHERE %1 = :id")
                   .arg(lado.chave, lado.parte.coluna, lado.contraparte.coluna, lado.registro));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return registroDaLinha(lado, linhaDe(c));
}

TotaisRegistro gravaRegistro(QSqlDatabase db,
                             const LadoLote &lado,
                             const RegistroDados &d,
                             const std::optional<RegistroDados> &lido,
                             bool retificacao)
{
    const QString id = chaveObrigatoria(d.id);
    recusaInclusaoEmRetificacao(!lido,
                                retificacao,
                                lado.sigla + QLatin1Char(' ') + id +
                                    QStringLiteral(" não pode ser incluído em retificação."));
    const QList<ColunaGravada> colunas = colunasRegistro(lado, d, lido);
    TotaisRegistro totais;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        if (!lido) {
            insereLinha(db, lado.registro, {{lado.chave, id}}, colunas);
        } else {
            atualizaAlteradas(
                db,
                lado.registro,
                {lado.chave + QStringLiteral(" = :id"), {{QStringLiteral(":id"), id}}},
                colunas,
                lado.simplificado + QStringLiteral(" = NULL"));
        }
        // The marks in a statement of their own: the operation and classification saves write
        // them too, so they are never matched against the values read.
        if (retificacao)
            marcaRetificacao(db, lado, id);
        totais = gravaTotais(db, lado, id);
        t.commit();
    });
    return totais;
}

void excluiRegistro(QSqlDatabase db, const LadoLote &lado, const QString &id)
{
    Transacao t(db);
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(lado.registro, lado.chave);
    Consulta c(db, sql);
    c.bind(QStringLiteral("id"), chaveObrigatoria(id));
    c.executa();
    if (c.linhasAfetadas() == 0)
        throw ErroBanco(textoAlteradoPorOutro(), sql);
    t.commit();
}

OperacaoDados operacaoDaLinha(const LinhaLida &coluna)
{
    OperacaoDados d;
    d.numero = coluna(QStringLiteral("ID_OPERACAO")).toInt();
    d.servico = textoDoValor(coluna(QStringLiteral("ID_SERVICO")));
    d.nbs = textoDoValor(coluna(QStringLiteral("ID_NBS")));
    d.pais = textoDoValor(coluna(QStringLiteral("ID_PAIS")));
    d.modo = inteiroLido(coluna(QStringLiteral("MODO_PRESTACAO")));
    d.inicio = coluna(QStringLiteral("DATA_INICIO")).toDate();
    d.conclusao = coluna(QStringLiteral("DATA_CONCLUSAO")).toDate();
    const QVariant valor = coluna(QStringLiteral("VALOR"));
    if (!valor.isNull()) {
        d.valor = decimalDoValor(valor, 2);
        if (!d.valor)
            throw ErroBanco(QStringLiteral("Valor inválido: %1").arg(valor.toString()));
    }
    d.cnpjEmpregador = textoDoValor(coluna(QStringLiteral("CNPJ_EMPREGADOR")));
    d.empregadorExcluido = coluna(QStringLiteral("EXCL_EMPREGADOR")).toInt() == -1;
    return d;
}

std::optional<OperacaoDados>
leOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_OPERACAO, ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                              "DATA_INICIO, DATA_CONCLUSAO, VALOR, CNPJ_EMPREGADOR, "
                              "EXCL_EMPREGADOR FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                   .arg(lado.operacao, lado.chave));
    c(QStringLiteral("id"), idRegistro)(QStringLiteral("op"), numero);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return operacaoDaLinha(linhaDe(c));
}

OperacaoGravada gravaOperacao(QSqlDatabase db,
                              const LadoLote &lado,
                              const QString &idRegistro,
                              const OperacaoDados &d,
                              const std::optional<OperacaoDados> &lido,
                              bool retificacao)
{
    const QString id = chaveObrigatoria(idRegistro);
    recusaInclusaoEmRetificacao(!lido,
                                retificacao,
                                QStringLiteral("Operação do ") + lado.sigla + QLatin1Char(' ') +
                                    id + QStringLiteral(" não pode ser incluída em retificação."));
    const QList<ColunaGravada> colunas = colunasOperacao(d, lido);
    OperacaoGravada r;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        if (!lido) {
            r.numero = InsereComNovoCod(
                db,
                lado.operacao,
                QStringLiteral("ID_OPERACAO"),
                {{lado.chave, id}},
                [&](int numero) {
                    insereLinha(db,
                                lado.operacao,
                                {{lado.chave, id}, {QStringLiteral("ID_OPERACAO"), numero}},
                                colunas);
                });
        } else {
            r.numero = lido->numero;
            atualizaAlteradas(db,
                              lado.operacao,
                              {lado.chave + QStringLiteral(" = :id AND ID_OPERACAO = :op"),
                               {{QStringLiteral(":id"), id}, {QStringLiteral(":op"), r.numero}}},
                              colunas);
        }
        if (retificacao)
            marcaRetificacao(db, lado, id);
        r.totais = gravaTotais(db, lado, id);
        t.commit();
    });
    return r;
}

QString
recusaExclusaoOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero)
{
    Consulta c(db,
               QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = :id AND ID_OPERACAO = :op "
                              "ORDER BY %1")
                   .arg(lado.chavePagamento, lado.dadosPagamento, lado.chave));
    c(QStringLiteral("id"), idRegistro)(QStringLiteral("op"), numero);
    c.executa();
    QStringList pagamentos;
    while (c.proximo())
        pagamentos << lado.siglaPagamento + QLatin1Char(' ') + textoDoValor(c.valor(0)).trimmed();
    if (pagamentos.isEmpty())
        return {};
    return QStringLiteral("A Operação ") + QString::number(numero) + QStringLiteral(" do ") +
           lado.sigla + QLatin1Char(' ') + idRegistro.trimmed() +
           QStringLiteral(" não pode ser excluída!\rEla consta ") +
           (lado.venda ? QStringLiteral("nos Faturamentos do ")
                       : QStringLiteral("nos Pagamentos do ")) +
           pagamentos.join(QStringLiteral(", ")) + QStringLiteral(".\rExclua-os antes.");
}

TotaisRegistro
excluiOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero)
{
    const QString id = chaveObrigatoria(idRegistro);
    TotaisRegistro totais;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        if (const QString recusa = recusaExclusaoOperacao(db, lado, id, numero); !recusa.isEmpty())
            throw Erro(recusa);
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                                .arg(lado.operacao, lado.chave);
        Consulta c(db, sql);
        c(QStringLiteral("id"), id)(QStringLiteral("op"), numero);
        c.executa();
        if (c.linhasAfetadas() == 0)
            throw ErroBanco(textoAlteradoPorOutro(), sql);
        totais = gravaTotais(db, lado, id);
        t.commit();
    });
    return totais;
}
