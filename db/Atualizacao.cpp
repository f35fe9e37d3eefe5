/*
 * Finds the versioned upgrade scripts in a folder, orders them by numeric version and runs those
 * newer than the database's recorded version. scriptsAtualizacao reads the folder, rejects
 * unversioned or duplicate names and sorts with comparaVersoes. aplicaAtualizacoes splits each
 * script with separaComandos and commits before each definition statement. It groups the data
 * statements in a transaction that ends with the version stamp. Its three lambdas share one flag,
 * aberta, that tracks whether a transaction is pending, so rollback and commit are issued only
 * when one is.
 */
#include "db/Atualizacao.h"

#include "db/Banco.h"
#include "platform/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Splits on dots into numbers: " 1..2" trims to "1..2" and gives [1, 0, 2]. An empty string gives
// [0], because split yields one empty piece.
QList<int> partes(const QString &versao)
{
    QList<int> numeros;
    const QStringList pedacos = versao.trimmed().split('.');
    for (const QString &p : pedacos) {
        if (p.isEmpty()) {
            numeros << 0;
            continue;
        }
        bool ok = false;
        const int n = p.toInt(&ok);
        // A sign or letter, as in "1.a" or "1.-2", stops the comparison with an exception rather
        // than ordering it somewhere.
        if (!ok || n < 0)
            throw Erro(QStringLiteral("Versão inválida: %1").arg(versao));
        numeros << n;
    }
    return numeros;
}

bool ehDefinicao(const QString &comando)
{
    // Matches only the first word, so a data statement that contains one of these words later is
    // not taken as a definition.
    static const QRegularExpression inicio(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|COMMENT|GRANT|REVOKE|SET)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return inicio.match(comando).hasMatch();
}

QString textoErro(const QSqlQuery &q)
{
    return q.lastError().text().trimmed();
}

} // namespace

int comparaVersoes(const QString &a, const QString &b)
{
    const QList<int> pa = partes(a);
    const QList<int> pb = partes(b);
    // Pads the shorter list with zeros: "1.2" against "1.2.0" compares 1=1, 2=2 and 0=0 and
    // returns 0, so they count as the same version.
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < pa.size() ? pa[i] : 0;
        const int y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QList<ScriptAtualizacao> scriptsAtualizacao(const QString &pasta)
{
    // The whole base name must be digits and dots: "1.2.0.sql" passes, while "1.2-beta.sql"
    // throws.
    static const QRegularExpression nomeVersao(QStringLiteral("^\\d+(\\.\\d+)*$"));
    QList<ScriptAtualizacao> scripts;
    const QFileInfoList arquivos =
        QDir(pasta).entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : arquivos) {
        const QString versao = fi.completeBaseName();
        if (!nomeVersao.match(versao).hasMatch())
            throw ErroArquivo(
                QStringLiteral("Script de atualização sem versão no nome: %1").arg(fi.fileName()));
        scripts.append({versao, fi.filePath()});
    }
    // QDir::Name orders "1.10" before "1.9" as text, so the list is sorted again by numeric
    // version.
    std::sort(scripts.begin(), scripts.end(), [](const auto &x, const auto &y) {
        return comparaVersoes(x.versao, y.versao) < 0;
    });
    // After sorting, equal versions sit next to each other, so one pass over neighbours finds
    // every duplicate.
    for (qsizetype i = 1; i < scripts.size(); ++i) {
        if (comparaVersoes(scripts[i - 1].versao, scripts[i].versao) == 0)
            throw ErroArquivo(QStringLiteral("Scripts de atualização com a mesma versão: %1 e %2")
                                  .arg(QFileInfo(scripts[i - 1].caminho).fileName(),
                                       QFileInfo(scripts[i].caminho).fileName()));
    }
    return scripts;
}

QStringList aplicaAtualizacoes(QSqlDatabase db, const QString &versaoBanco, const QString &pasta)
{
    // A blank stored version counts as "0", so every script whose version is above 0 runs.
    const QString atual =
        versaoBanco.trimmed().isEmpty() ? QStringLiteral("0") : versaoBanco.trimmed();
    QStringList aplicadas;
    for (const ScriptAtualizacao &s : scriptsAtualizacao(pasta)) {
        // Each script is compared with the starting version only; this is enough because the list
        // is in ascending order.
        if (comparaVersoes(s.versao, atual) <= 0)
            continue;
        QFile f(s.caminho);
        if (!f.open(QIODevice::ReadOnly))
            throw ErroArquivo(QStringLiteral("Script de atualização ilegível: %1").arg(s.caminho));
        const QStringList comandos = separaComandos(QString::fromUtf8(f.readAll()));

        bool aberta = false;
        // Rolls back only a transaction that this loop opened, then throws; definitions already
        // committed stay in the database.
        auto falha = [&](const QString &texto, const QString &sql) {
            if (aberta)
                db.rollback();
            throw ErroBanco(QStringLiteral("Atualização %1: %2").arg(s.versao, texto), sql);
        };
        auto abre = [&] {
            if (!aberta && !db.transaction())
                falha(db.lastError().text().trimmed(), {});
            aberta = true;
        };
        auto confirma = [&] {
            if (aberta && !db.commit())
                falha(db.lastError().text().trimmed(), {});
            aberta = false;
        };

        // INSERT, INSERT, ALTER, INSERT runs as: open, two inserts, commit, then ALTER with no
        // transaction, then open and insert, and that last transaction stays open for the stamp.
        for (const QString &c : comandos) {
            if (ehDefinicao(c))
                confirma(); // the driver commits a statement run outside a transaction
            else
                abre();
            QSqlQuery q(db);
            if (!q.exec(c))
                falha(textoErro(q), c);
        }
        // Opens a transaction even when the script ended with a definition, so the stamp is always
        // committed as a unit.
        abre();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE CONFIG SET VERSAO = :v"));
        q.bindValue(QStringLiteral(":v"), s.versao);
        if (!q.exec())
            falha(textoErro(q), q.lastQuery());
        // No row updated means CONFIG has no row yet, so the version is inserted instead.
        if (q.numRowsAffected() == 0) {
            q.prepare(QStringLiteral("INSERT INTO CONFIG (VERSAO) VALUES (:v)"));
            q.bindValue(QStringLiteral(":v"), s.versao);
            if (!q.exec())
                falha(textoErro(q), q.lastQuery());
        }
        // Commits the pending data and the stamp together; if this fails, both are rolled back and
        // the version stays at the previous script.
        confirma();
        aplicadas << s.versao;
    }
    return aplicadas;
}
