#include "platform/LogArquivo.h"

#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"
#include "platform/TextoArquivo.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSet>

namespace {

// A log that cannot be written (a read-only program folder) fails on every line: the user is
// told once per run and log file, not once per line.
bool primeiraFalha(const QString &arquivo)
{
    static QMutex trava;
    static QSet<QString> avisados;
    const QMutexLocker l(&trava);
    const QString caminho = caminhoPrograma(arquivo);
    if (avisados.contains(caminho))
        return false;
    avisados.insert(caminho);
    return true;
}

} // namespace

void gravaLinhaLog(const QString &arquivo, const QString &texto)
{
    const QString caminho = caminhoPrograma(arquivo);
    const QDateTime momento = agora();
    if (QFile::exists(caminho) && ContaLinhas(caminho) > LimiteLinhasLog) {
        // QFile::rename never replaces an existing file: when the log was already moved aside
        // today the move fails and the entry goes to the long log, so no line is ever lost.
        QFile::rename(caminho, caminhoPrograma(nomeLogRotacionado(arquivo, momento.date())));
    }
    QFile f(caminho);
    // Logs tell the database's structure and the users' work: a new one is its owner's only.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ErroArquivo(f.errorString());
    const QByteArray linha = (linhaLog(texto, momento) + QStringLiteral("\r\n")).toUtf8();
    if (f.write(linha) != linha.size() || !f.flush())
        throw ErroArquivo(f.errorString());
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw ErroArquivo(f.errorString());
}

void GravaLogArquivo(const QString &arquivo, const QString &texto, bool terminar)
{
    const QString falha = QStringLiteral("NA GERAÇÃO/GRAVAÇÃO DO ARQUIVO DE LOG");
    try {
        gravaLinhaLog(arquivo, texto);
        if (terminar && QCoreApplication::instance())
            QCoreApplication::quit();
    } catch (const std::exception &e) {
        const QString erro = textoErro(e);
        const QString erroLog = QStringLiteral("ERRO.LOG");
        if (primeiraFalha(arquivo)) {
            mensagens().erro(textoSuporte(falha, erro), TituloFalhaLog);
            // Noted in ERRO.LOG; when that fails too, the box above has said that the logs
            // cannot be written, and ERRO.LOG counts as reported.
            if (arquivo != erroLog) {
                try {
                    gravaLinhaLog(erroLog,
                                  QStringLiteral("Erro na gravação do arquivo de LOG - Erro: ") +
                                      erro);
                } catch (const std::exception &) {
                    primeiraFalha(erroLog);
                }
            }
        }
    }
    progresso().atende();
}

QString linhaLog(const QString &texto, const QDateTime &momento)
{
    // The text as it was shown: each of its line breaks ("\r", the system's, "\n" or "\r\n")
    // starts a new line of the file, ended as every line of the log is.
    QString t = texto.trimmed();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t + QStringLiteral(" | ") +
           momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).trimmed();
}

QString nomeLogRotacionado(const QString &arquivo, const QDate &dia)
{
    // Every log has a three-letter extension.
    return arquivo.left(arquivo.size() - 4) + QLatin1Char('_') +
           dia.toString(QStringLiteral("dd/MM/yyyy")).replace(QLatin1Char('/'), QLatin1Char('_')) +
           arquivo.right(4);
}
