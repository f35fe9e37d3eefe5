#include "records/nucleo/GravacaoRegistro.h"

#include "app/funcoes/Chaves.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"
#include "db/dataset/ValoresCampo.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/Enquadramento_Regras.h"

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

// How a column is written and how its value as read is matched.
enum class Tipo {
    Valor, // integers and dates: null matches IS NULL
    Texto, // a blank value read matches null or blank text
    Blob,  // never matched: the engine compares no text blobs
    Exata, // NUMERIC(18,2): the decimal text cast exactly, never through a double
    Marca  // -1 set; anything else (null, 0) reads as not set
};

struct Coluna
{
    QString nome; // from the side descriptor or a fixed list
    Tipo tipo;
    QVariant novo;  // as written
    QVariant velho; // the value read, in the form it would be written
};

QString marcador(const Coluna &c, const QString &parametro)
{
    return c.tipo == Tipo::Exata
               ? QStringLiteral("CAST(CAST(%1 AS VARCHAR(40)) AS NUMERIC(18,2))").arg(parametro)
               : parametro;
}

bool mudou(const Coluna &c)
{
    return c.novo.isNull() != c.velho.isNull() ||
           (!c.novo.isNull() && c.novo.toString() != c.velho.toString());
}

// The row's key: "ID_RAS = :id" (and "ID_OPERACAO = :op"), bound by the caller.
struct Chave
{
    QString onde;
    QList<QPair<QString, QVariant>> valores;
};

void bindTodos(Consulta &c, const QList<QPair<QString, QVariant>> &valores)
{
    for (const auto &[nome, v] : valores)
        c.bind(nome, v);
}

void insere(QSqlDatabase db,
            const QString &tabela,
            const QList<QPair<QString, QVariant>> &chave,
            const QList<Coluna> &colunas)
{
    QStringList nomes, marcadores;
    QList<QPair<QString, QVariant>> valores;
    for (const auto &[nome, v] : chave) {
        nomes << nome;
        marcadores << QStringLiteral(":k%1").arg(valores.size());
        valores << qMakePair(marcadores.last(), v);
    }
    for (const Coluna &c : colunas) {
        nomes << c.nome;
        const QString p = QStringLiteral(":n%1").arg(valores.size());
        marcadores << marcador(c, p);
        valores << qMakePair(p, c.novo);
    }
    Consulta i(
        db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, nomes.join(QLatin1String(", ")), marcadores.join(QLatin1String(", "))));
    bindTodos(i, valores);
    i.executa();
}

// Writes the columns whose value changed (and `fixas`, e.g. "X = NULL") on the row of `chave`
// that still holds, in each of them, the value read or the one being written; no such row:
// changed by another user.
void atualizaAlteradas(QSqlDatabase db,
                       const QString &tabela,
                       const Chave &chave,
                       const QList<Coluna> &colunas,
                       const QString &fixas = {})
{
    QStringList sets, condicoes{chave.onde};
    QList<QPair<QString, QVariant>> valores = chave.valores;
    for (const Coluna &c : colunas) {
        if (!mudou(c))
            continue;
        const QString n = QStringLiteral(":n%1").arg(valores.size());
        sets << c.nome + QStringLiteral(" = ") + marcador(c, n);
        valores << qMakePair(n, c.novo);
        if (c.tipo == Tipo::Blob)
            continue;
        // As read, or already as this save writes it: no change of someone else is lost.
        const auto igual = [&](const QVariant &v) {
            if (c.tipo == Tipo::Marca)
                return v.isNull() ? QStringLiteral("(%1 IS NULL OR %1 <> -1)").arg(c.nome)
                                  : QStringLiteral("%1 = -1").arg(c.nome);
            if (v.isNull())
                return c.tipo == Tipo::Texto
                           ? QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(c.nome)
                           : QStringLiteral("%1 IS NULL").arg(c.nome);
            const QString o = QStringLiteral(":o%1").arg(valores.size());
            valores << qMakePair(o, v);
            return c.nome + QStringLiteral(" = ") + marcador(c, o);
        };
        const QString lido = igual(c.velho);
        condicoes << QStringLiteral("(%1 OR %2)").arg(lido, igual(c.novo));
    }
    if (!fixas.isEmpty())
        sets << fixas;
    if (sets.isEmpty())
        return;
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(tabela, sets.join(QLatin1String(", ")), condicoes.join(QLatin1String(" AND ")));
    Consulta u(db, sql);
    bindTodos(u, valores);
    u.executa();
    if (u.linhasAfetadas() == 0)
        throw ErroBanco(textoAlteradoPorOutro(), sql);
}

QList<Coluna> colunasRegistro(const LadoLote &lado,
                              const RegistroDados &d,
                              const std::optional<RegistroDados> &lido)
{
    const RegistroDados l = lido.value_or(RegistroDados{});
    return {
        {QStringLiteral("REFERENCIA"),
         Tipo::Texto,
         textoOuNulo(d.referencia),
         textoOuNulo(l.referencia)},
        {lado.parte.coluna, Tipo::Valor, inteiroOuNulo(d.parte), inteiroOuNulo(l.parte)},
        {lado.contraparte.coluna,
         Tipo::Valor,
         inteiroOuNulo(d.contraparte),
         inteiroOuNulo(l.contraparte)},
        {QStringLiteral("ID_MOEDA"),
         Tipo::Texto,
         textoOuNulo(d.moeda.trimmed()),
         textoOuNulo(l.moeda.trimmed())},
        {QStringLiteral("DOCUMENTO"),
         Tipo::Texto,
         textoOuNulo(d.documento),
         textoOuNulo(l.documento)},
        {QStringLiteral("OBSERVACOES"),
         Tipo::Blob,
         textoOuNulo(d.observacoes),
         textoOuNulo(l.observacoes)},
        {QStringLiteral("OBS_INTERNA"),
         Tipo::Blob,
         textoOuNulo(d.obsInterna),
         textoOuNulo(l.obsInterna)},
        {QStringLiteral("VINCULO_EMPRESA"),
         Tipo::Valor,
         opcional(d.vinculoEmpresa),
         opcional(l.vinculoEmpresa)},
    };
}

QList<Coluna> colunasOperacao(const OperacaoDados &d, const std::optional<OperacaoDados> &lido)
{
    const OperacaoDados l = lido.value_or(OperacaoDados{});
    const auto codigo = [](const QString &t) {
        return textoOuNulo(t.trimmed());
    };
    const auto marca = [](bool m) {
        return m ? QVariant(-1) : QVariant();
    };
    return {
        {QStringLiteral("ID_SERVICO"), Tipo::Texto, codigo(d.servico), codigo(l.servico)},
        {QStringLiteral("ID_NBS"), Tipo::Texto, codigo(d.nbs), codigo(l.nbs)},
        {QStringLiteral("ID_PAIS"), Tipo::Texto, codigo(d.pais), codigo(l.pais)},
        {QStringLiteral("MODO_PRESTACAO"), Tipo::Valor, opcional(d.modo), opcional(l.modo)},
        {QStringLiteral("DATA_INICIO"), Tipo::Valor, dataOuNula(d.inicio), dataOuNula(l.inicio)},
        {QStringLiteral("DATA_CONCLUSAO"),
         Tipo::Valor,
         dataOuNula(d.conclusao),
         dataOuNula(l.conclusao)},
        {QStringLiteral("VALOR"), Tipo::Exata, valorOuNulo(d.valor), valorOuNulo(l.valor)},
        {QStringLiteral("CNPJ_EMPREGADOR"),
         Tipo::Texto,
         codigo(d.cnpjEmpregador),
         codigo(l.cnpjEmpregador)},
        {QStringLiteral("EXCL_EMPREGADOR"),
         Tipo::Marca,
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
    Transacao t(db);
    const QList<Coluna> colunas = colunasRegistro(lado, d, lido);
    if (!lido) {
        insere(db, lado.registro, {{lado.chave, id}}, colunas);
    } else {
        atualizaAlteradas(db,
                          lado.registro,
                          {lado.chave + QStringLiteral(" = :id"), {{QStringLiteral(":id"), id}}},
                          colunas,
                          lado.simplificado + QStringLiteral(" = NULL"));
    }
    // The marks in a statement of their own: the operation and classification saves write them
    // too, so they are never matched against the values read.
    if (retificacao)
        marcaRetificacao(db, lado, id);
    const TotaisRegistro totais = gravaTotais(db, lado, id);
    t.commit();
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
    Transacao t(db);
    const QList<Coluna> colunas = colunasOperacao(d, lido);
    OperacaoGravada r;
    if (!lido) {
        r.numero = InsereComNovoCod(
            db, lado.operacao, QStringLiteral("ID_OPERACAO"), {{lado.chave, id}}, [&](int numero) {
                insere(db,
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
    return r;
}

TotaisRegistro
excluiOperacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int numero)
{
    const QString id = chaveObrigatoria(idRegistro);
    Transacao t(db);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                            .arg(lado.operacao, lado.chave);
    Consulta c(db, sql);
    c(QStringLiteral("id"), id)(QStringLiteral("op"), numero);
    c.executa();
    if (c.linhasAfetadas() == 0)
        throw ErroBanco(textoAlteradoPorOutro(), sql);
    const TotaisRegistro totais = gravaTotais(db, lado, id);
    t.commit();
    return totais;
}
