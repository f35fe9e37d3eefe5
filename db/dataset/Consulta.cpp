#include "db/dataset/DataSet.h"

#include "db/Banco.h"
#include "db/Transacao.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Erros.h"

#include <QHash>
#include <QSqlError>

#include <optional>

namespace {

// The first word of the statement, past blanks and comments, in upper case.
QString primeiraPalavra(const QString &sql)
{
    int i = 0;
    const int n = sql.size();
    for (;;) {
        while (i < n && sql[i].isSpace())
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
        } else {
            break;
        }
    }
    int j = i;
    while (j < n && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

// A statement whose rows are read after it runs. The engine ends its cursor with the
// transaction, so it stays in the driver's own transaction; everything else (changes, DDL,
// UPDATE ... RETURNING, whose row arrives with the execution) runs in one whose commit is checked.
bool ehConsulta(const QString &palavra)
{
    return palavra == QLatin1String("SELECT") || palavra == QLatin1String("WITH");
}

// Statements that change rows; the others (DDL) have no count to ask the engine for.
bool alteraLinhas(const QString &palavra)
{
    static const QStringList palavras = {QStringLiteral("INSERT"),
                                         QStringLiteral("UPDATE"),
                                         QStringLiteral("DELETE"),
                                         QStringLiteral("MERGE"),
                                         QStringLiteral("EXECUTE")};
    return palavras.contains(palavra);
}

} // namespace

struct Consulta::Dados
{
    QSqlDatabase db;
    QSqlQuery q;
    QString sql;
    // Kept until execution: the statement may be prepared again by then.
    QList<QPair<QString, QVariant>> valores;
    QHash<QString, qsizetype> posicoes; // each marker's place in valores
    bool preparada = false;
    quint64 transacao = 0; // Transacao::atual() when it was prepared
    bool consulta = false;
    bool contaLinhas = false;
    int afetadas = -1;
};

Consulta::Consulta(QSqlDatabase db, const QString &sql)
    : d(new Dados{db, QSqlQuery(db), {}, {}, {}, false, 0, false, false, -1})
{
    if (!sql.isEmpty())
        prepara(sql);
}

Consulta::~Consulta() = default;

void Consulta::preparaAgora()
{
    // A fresh query: the driver's statement keeps the transaction it was prepared under.
    d->q = QSqlQuery(d->db);
    d->q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    d->q.setForwardOnly(true);
    d->preparada = false;
    preparaSql(d->q, d->sql);
    d->preparada = true;
    d->transacao = Transacao::atual(d->db.connectionName());
}

void Consulta::prepara(const QString &sql)
{
    d->sql = sql;
    d->valores.clear();
    d->posicoes.clear();
    d->preparada = false;
    const QString palavra = primeiraPalavra(sql);
    d->consulta = ehConsulta(palavra);
    d->contaLinhas = alteraLinhas(palavra);
    // A query is checked here where it is written, a statement of an open transaction is kept
    // for executa(); a change run on its own is prepared inside the transaction that executa()
    // opens for it.
    if (d->consulta || Transacao::ativa(d->db.connectionName()))
        preparaAgora();
}

void Consulta::bind(const QString &nome, const QVariant &valor)
{
    const QString marcador = nome.startsWith(':') ? nome : ':' + nome;
    // A statement of a lot of keys binds hundreds of markers, again for every lot.
    if (const auto i = d->posicoes.constFind(marcador); i != d->posicoes.cend()) {
        d->valores[*i].second = valor;
        return;
    }
    d->posicoes.insert(marcador, d->valores.size());
    d->valores.append({marcador, valor});
}

void Consulta::executa()
{
    const QString conexao = d->db.connectionName();
    // A definition run on its own is judged at its commit; that commit must be one whose
    // refusal can still be rolled back.
    if (!d->consulta && d->valores.isEmpty() && !Transacao::ativa(conexao) &&
        comandoDeDefinicao(d->sql)) {
        executaDefinicao(d->db, d->sql);
        d->afetadas = -1;
        return;
    }
    std::optional<Transacao> propria;
    if (!d->consulta && !Transacao::ativa(conexao))
        propria.emplace(d->db);
    // Outside a transaction the driver gives the statement one of its own from its preparation
    // on, a snapshot that would not see what was committed since: prepared again each time.
    const quint64 transacao = Transacao::atual(conexao);
    if (!d->preparada || d->transacao != transacao || transacao == 0)
        preparaAgora();
    for (const auto &[marcador, valor] : std::as_const(d->valores))
        d->q.bindValue(marcador, valor);
    if (!d->q.exec())
        lancaErroBanco(d->q.lastError(), d->sql);
    // Counted before the commit, while the statement still belongs to a live transaction.
    d->afetadas = d->contaLinhas ? d->q.numRowsAffected() : -1;
    if (propria)
        propria->commit();
}

bool Consulta::proximo()
{
    return proximaLinha(d->q);
}

QList<QVariantList> Consulta::linhas(int colunas)
{
    QList<QVariantList> r;
    while (proximo()) {
        QVariantList l;
        l.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            l << valor(i);
        r << std::move(l);
    }
    return r;
}

QVariant Consulta::valor(int coluna) const
{
    return d->q.value(coluna);
}

QVariant Consulta::valor(const QString &nome) const
{
    return d->q.value(nome);
}

int Consulta::linhasAfetadas() const
{
    return d->consulta ? d->q.numRowsAffected() : d->afetadas;
}

QVariant Consulta::escalar()
{
    executa();
    return proximo() ? valor(0) : QVariant();
}
