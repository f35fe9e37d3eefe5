#include "platform/LogArquivo.h"

#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <sys/stat.h>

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

// What is known of a log's lines: the file (device and inode) and the size when they were
// counted, its line breaks, and whether it ends with one. A log grows by whole entries, so the
// count of a file that only grew since is brought up to date from the bytes added; a file that
// is new, shrank, or was replaced (moved aside by another process) is counted anew.
struct ContagemLog
{
    dev_t dispositivo = 0;
    ino_t inode = 0;
    qint64 tamanho = 0;
    qint64 quebras = 0;
    bool terminaEmQuebra = true;
    // The last bytes counted: a file rewritten in place (same inode, as long or longer) no
    // longer holds them there, and is counted anew.
    QByteArray cauda;

    qint64 linhas() const { return quebras + (tamanho > 0 && !terminaEmQuebra ? 1 : 0); }
};

constexpr qsizetype TamanhoCauda = 64;

QMutex travaContagens;
QHash<QString, ContagemLog> contagens;

// Counts the breaks of f from its current position to its end into c.
void contaAteOFim(QFile &f, ContagemLog &c)
{
    while (!f.atEnd()) {
        const QByteArray bloco = f.read(1 << 16);
        if (bloco.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                throw ErroArquivo(f.errorString());
            break;
        }
        c.quebras += bloco.count('\n');
        c.terminaEmQuebra = bloco.back() == '\n';
        c.cauda = (c.cauda + bloco).right(TamanhoCauda);
    }
}

// The lines of the log at caminho (0 when there is none), read only where the file changed since
// this process last counted or wrote it. Called with travaContagens held.
qint64 linhasDoLog(const QString &caminho)
{
    struct stat st;
    const QByteArray nome = QFile::encodeName(caminho);
    if (::stat(nome.constData(), &st) != 0) {
        contagens.remove(caminho);
        return 0;
    }
    ContagemLog &c = contagens[caminho];
    bool mesmo = c.dispositivo == st.st_dev && c.inode == st.st_ino && c.tamanho > 0 &&
                 st.st_size >= c.tamanho;
    if (mesmo && st.st_size == c.tamanho)
        return c.linhas();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(f.errorString());
    if (mesmo) {
        // Grown: only the bytes added are read, once the known end is found where it was.
        if (!f.seek(c.tamanho - c.cauda.size()))
            throw ErroArquivo(f.errorString());
        mesmo = f.read(c.cauda.size()) == c.cauda;
    }
    if (!mesmo) {
        c = ContagemLog{st.st_dev, st.st_ino, 0, 0, true, {}};
        if (!f.seek(0))
            throw ErroArquivo(f.errorString());
    }
    contaAteOFim(f, c);
    c.tamanho = st.st_size;
    return c.linhas();
}

// The count after this process appended `linha` to the log it has just counted.
void acrescentouAoLog(const QString &caminho, const QByteArray &linha)
{
    struct stat st;
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) {
        contagens.remove(caminho);
        return;
    }
    const auto it = contagens.find(caminho);
    if (it == contagens.end()) {
        // The entry started the file.
        if (st.st_size == linha.size())
            contagens.insert(caminho,
                             ContagemLog{st.st_dev,
                                         st.st_ino,
                                         st.st_size,
                                         linha.count('\n'),
                                         linha.endsWith('\n'),
                                         linha.right(TamanhoCauda)});
        return;
    }
    ContagemLog &c = *it;
    if (c.dispositivo != st.st_dev || c.inode != st.st_ino ||
        st.st_size != c.tamanho + linha.size()) {
        // A new file, or another process wrote too: counted again at the next entry.
        contagens.remove(caminho);
        return;
    }
    c.tamanho = st.st_size;
    c.quebras += linha.count('\n');
    c.terminaEmQuebra = linha.endsWith('\n');
    c.cauda = (c.cauda + linha).right(TamanhoCauda);
}

} // namespace

void gravaLinhaLog(const QString &arquivo, const QString &texto)
{
    const QString caminho = caminhoPrograma(arquivo);
    const QDateTime momento = agora();
    // The lines are counted once and then kept, not read again for every entry.
    const QMutexLocker trava(&travaContagens);
    if (linhasDoLog(caminho) > LimiteLinhasLog) {
        // QFile::rename never replaces an existing file: when the log was already moved aside
        // today the move fails and the entry goes to the long log, so no line is ever lost.
        if (QFile::rename(caminho, caminhoPrograma(nomeLogRotacionado(arquivo, momento.date()))))
            contagens.remove(caminho);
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
    acrescentouAoLog(caminho, linha);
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
