#include "db/dataset/DataSet.h"

#include "db/Catalogo.h"
#include "db/Transacao.h"
#include "db/dataset/ClientDataSet_Tabela.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

// How a client dataset applies its changes: the insert, update and delete of the edited row on
// its table, each checked against the row as it was read.

namespace {

// The parameter as the statement writes it: exact numbers arrive as text and the engine turns
// them into the column's type, so the driver never converts them through a double.
QString
marcador(const QHash<QString, QString> &exatas, const QString &coluna, const QString &parametro)
{
    const auto it = exatas.constFind(coluna);
    if (it == exatas.constEnd())
        return parametro;
    return QStringLiteral("CAST(CAST(%1 AS VARCHAR(40)) AS %2)").arg(parametro, *it);
}

QVariant paraGravacao(const QVariant &v, const QHash<QString, int> &escalas, const QString &coluna)
{
    if (v.isNull())
        return v;
    const auto it = escalas.constFind(coluna);
    if (it == escalas.constEnd())
        return v;
    const std::optional<qint64> escalado =
        v.typeId() == QMetaType::QString ? leDecimal(v.toString(), *it) : decimalDoValor(v, *it);
    // Text that is no number goes as typed: the engine refuses it with its own message.
    return escalado ? formataDecimal(*escalado, *it) : v.toString();
}

} // namespace

void ClientDataSet::registraRecarga()
{
    const QString conexao = m_sql->banco().connectionName();
    const quint64 id = Transacao::atual(conexao);
    if (id == 0 || id == m_recargaRegistrada)
        return;
    m_recargaRegistrada = id;
    QPointer<ClientDataSet> eu(this);
    Transacao::aoDesfazer(conexao, [eu] {
        if (eu)
            eu->recarregaAposDesfazer();
    });
}

void ClientDataSet::recarregaAposDesfazer()
{
    // The rows shown were written by a transaction that is gone: show what the database holds.
    if (!ativo() || m_emMemoria || !m_sql)
        return;
    const bool editava = m_estado != Estado::Navegando;
    m_estado = Estado::Navegando;
    m_original.clear();
    const int onde = m_atual;
    m_estado = Estado::Inativo; // reload without the close events of a user close
    carregaDoBanco();
    m_estado = Estado::Navegando;
    m_atual = m_linhas.isEmpty() ? -1 : qBound(0, onde, int(m_linhas.size()) - 1);
    m_bof = m_atual <= 0;
    m_eof = m_linhas.isEmpty();
    emit dadosRecarregados();
    emit registroAtualMudou(m_atual);
    if (editava)
        emit estadoMudou();
    reabreDetalhes();
}

void ClientDataSet::aplicaInsercao()
{
    const InfoTabela &info = infoTabela();
    const QVector<QVariant> &linha = m_linhas[m_atual];
    QStringList colunas, marcadores;
    QList<int> indices;
    for (int i = 0; i < m_campos.size(); ++i) {
        if (linha[i].isNull() || !info.colunas.contains(m_campos[i].nome))
            continue;
        colunas << m_campos[i].nome;
        marcadores << marcador(info.exatas, m_campos[i].nome, QStringLiteral(":p%1").arg(i));
        indices << i;
    }
    const QString tabela = tabelaAtualizacao();
    QString sql;
    if (colunas.isEmpty())
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabela);
    else
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, colunas.join(','), marcadores.join(','));
    QSqlDatabase db = m_sql->banco();
    const bool junta = Transacao::ativa(db.connectionName());
    Transacao t(db);
    // Rows of one form insert the same columns over and over: keep the prepared statement, but
    // only within one transaction, since the driver ties the statement to it.
    const quint64 transacao = Transacao::atual(db.connectionName());
    if (transacao != m_transacaoPreparadas) {
        m_preparadas.clear();
        m_transacaoPreparadas = transacao;
    }
    auto it = m_preparadas.find(sql);
    if (it == m_preparadas.end()) {
        QSqlQuery q(db);
        preparaSql(q, sql);
        it = m_preparadas.insert(sql, q);
    }
    QSqlQuery &q = *it;
    for (int i : std::as_const(indices))
        q.bindValue(QStringLiteral(":p%1").arg(i),
                    paraGravacao(linha[i], info.escalas, m_campos[i].nome));
    executaSql(q);
    t.commit();
    if (junta)
        registraRecarga();
}

void ClientDataSet::aplicaAlteracao()
{
    const InfoTabela &info = infoTabela();
    const QVector<QVariant> &linha = m_linhas[m_atual];
    QStringList sets;
    QList<QPair<QString, QVariant>> valores;
    QList<int> alterados;
    for (int i = 0; i < m_campos.size(); ++i) {
        const QString &c = m_campos[i].nome;
        if (!info.colunas.contains(c))
            continue;
        const QVariant &novo = linha[i];
        const QVariant &velho = m_original.value(i);
        const bool mudou = novo.isNull() != velho.isNull() ||
                           (!novo.isNull() && novo != velho && novo.toString() != velho.toString());
        if (mudou) {
            sets << QStringLiteral("%1 = %2").arg(
                c, marcador(info.exatas, c, QStringLiteral(":n%1").arg(i)));
            valores << qMakePair(QStringLiteral(":n%1").arg(i),
                                 paraGravacao(novo, info.escalas, c));
            alterados << i;
        }
    }
    if (sets.isEmpty())
        return;
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2").arg(tabelaAtualizacao(), sets.join(QLatin1String(", ")));
    aplicaNaLinhaOriginal(
        sql,
        valores,
        [&](int i) {
            return info.chave.contains(m_campos[i].nome) || m_modo == ModoAtualizacao::WhereAll ||
                   (m_modo == ModoAtualizacao::WhereChanged && alterados.contains(i)) ||
                   (info.chave.isEmpty() && alterados.contains(i));
        },
        QStringLiteral("Mais de um registro seria alterado"));
}

void ClientDataSet::aplicaExclusao()
{
    const InfoTabela &info = infoTabela();
    const bool todas = m_modo == ModoAtualizacao::WhereAll || info.chave.isEmpty();
    aplicaNaLinhaOriginal(
        QStringLiteral("DELETE FROM %1").arg(tabelaAtualizacao()),
        {},
        [&](int i) { return todas || info.chave.contains(m_campos[i].nome); },
        QStringLiteral("Mais de um registro seria excluído"));
}

void ClientDataSet::aplicaNaLinhaOriginal(const QString &comando,
                                          QList<QPair<QString, QVariant>> valores,
                                          const std::function<bool(int)> &comparaCampo,
                                          const QString &textoMaisDeUma)
{
    // The row is found by the values it had when it was read: a row changed or deleted since
    // then matches nothing, and that is how another user's change is told.
    const InfoTabela &info = infoTabela();
    QStringList condicoes;
    for (int i = 0; i < m_campos.size(); ++i) {
        const QString &c = m_campos[i].nome;
        if (!info.colunas.contains(c) || info.blobs.contains(c) || !comparaCampo(i))
            continue;
        const QVariant &velho = m_original.value(i);
        if (velho.isNull()) {
            condicoes << c + QStringLiteral(" IS NULL");
        } else {
            condicoes << QStringLiteral("%1 = %2").arg(
                c, marcador(info.exatas, c, QStringLiteral(":o%1").arg(i)));
            valores << qMakePair(QStringLiteral(":o%1").arg(i),
                                 paraGravacao(velho, info.escalas, c));
        }
    }
    QString sql = comando;
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QLatin1String(" AND "));
    QSqlDatabase db = m_sql->banco();
    const bool junta = Transacao::ativa(db.connectionName());
    Transacao t(db);
    QSqlQuery q(db);
    preparaSql(q, sql);
    for (const auto &[nomeParam, v] : std::as_const(valores))
        q.bindValue(nomeParam, v);
    executaSql(q);
    const int n = q.numRowsAffected();
    if (n == 0)
        throw ErroBanco(textoAlteradoPorOutro(), sql);
    if (n > 1)
        throw ErroBanco(textoMaisDeUma, sql);
    t.commit();
    if (junta)
        registraRecarga();
}
