/*
 * Records log entries in two ways: as lines appended to text files in the program folder, and as
 * audit rows inserted into the LOG table. Every file write goes through gravaLinha. It moves an
 * oversized file aside, appends one UTF-8 line ending in CR LF, and throws ErroArquivo on any
 * failure. Both public writers catch std::exception, show the message through mensagens() and try
 * to record the failure in ERRO.LOG. A failed table write falls back to GravaLogArquivo.
 */
#include "app/funcoes/Logs.h"

#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "app/dados/uDM.h"
#include "app/funcoes/FuncoesSistema.h"
#include "app/dados/Sessao.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Erro subclasses carry their own text. Any other exception falls back to what(), read as UTF-8.
QString textoDoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const Erro *>(&e))
        return erro->texto();
    return QString::fromUtf8(e.what());
}

void gravaLinha(const QString &arquivo, const QString &texto)
{
    const QString caminho = caminhoPrograma(arquivo);
    // The line count is taken before each write, and only a count above the limit moves the file.
    // With a limit of 5000, a file grows to 5001 lines and the next entry starts a new file.
    if (QFile::exists(caminho) && ContaLinhas(caminho) > LimiteLinhasLog) {
        // QFile::rename never replaces an existing file: when the log was already moved aside
        // today the move fails and the entry goes to the long log, so no line is ever lost.
        QFile::rename(caminho, caminhoPrograma(nomeLogRotacionado(arquivo, QDate::currentDate())));
    }
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ErroArquivo(f.errorString());
    const QByteArray linha =
        (linhaLog(texto, QDateTime::currentDateTime()) + QStringLiteral("\r\n")).toUtf8();
    // A short write, a failed flush or an error reported after close each throw. That sends the
    // caller into its fallback path.
    if (f.write(linha) != linha.size() || !f.flush())
        throw ErroArquivo(f.errorString());
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw ErroArquivo(f.errorString());
}

void processaEventos()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

const QString suporte =
    QStringLiteral("\rPor favor entre em contato com o suporte técnico\rERRO: ");
const QString tituloFalha = QStringLiteral("Erro na gravação");

} // namespace

QString linhaLog(const QString &texto, const QDateTime &momento)
{
    return texto.trimmed() + QStringLiteral(" | ") +
           momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).trimmed();
}

QString nomeLogRotacionado(const QString &arquivo, const QDate &dia)
{
    // Every log has a three-letter extension.
    return arquivo.left(arquivo.size() - 4) + QLatin1Char('_') +
           dia.toString(QStringLiteral("dd/MM/yyyy")).replace(QLatin1Char('/'), QLatin1Char('_')) +
           arquivo.right(4);
}

// The application is asked to quit only after the entry was written. When writing fails, terminar
// is ignored and the program keeps running.
void GravaLogArquivo(const QString &arquivo, const QString &texto, bool terminar)
{
    const QString aviso =
        QStringLiteral("OCORREU UM ERRO NA GERAÇÃO/GRAVAÇÃO DO ARQUIVO DE LOG") + suporte;
    try {
        gravaLinha(arquivo, texto);
        if (terminar && QCoreApplication::instance())
            QCoreApplication::quit();
    } catch (const std::exception &e) {
        const QString erro = textoDoErro(e);
        mensagens().erro(aviso + erro.trimmed(), tituloFalha);
        // The failure itself goes to ERRO.LOG. If that second write also fails, a second message
        // is shown and nothing more is attempted.
        try {
            gravaLinha(QStringLiteral("ERRO.LOG"),
                       QStringLiteral("Erro na gravação do arquivo de LOG - Erro: ") + erro);
        } catch (const std::exception &e2) {
            mensagens().erro(aviso + textoDoErro(e2).trimmed(), tituloFalha);
        }
    }
    // Pending events are processed after every call, whether the write succeeded or not.
    processaEventos();
}

void GravaLogTabela(const QString &tipo, const QString &chave, const QString &acao)
{
    try {
        TDM *dm = TDM::instancia();
        // A missing data module or a closed connection is turned into an ErroBanco. It then takes
        // the same message and ERRO.LOG path as a failed insert.
        if (!dm || !dm->sqlCon.conectado())
            throw ErroBanco(QStringLiteral("Sem conexão com o banco de dados"));
        // A private statement: the LOG dataset may be open in a form (the process export).
        Consulta c(
            dm->sqlCon.banco(),
            QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO, USUARIO, TERMINAL, DH_LOG) "
                           "VALUES (:tipo, :id, :acao, :usuario, :terminal, :momento)"));
        c.bind(QStringLiteral("tipo"), tipo.trimmed());
        c.bind(QStringLiteral("id"), chave.trimmed());
        c.bind(QStringLiteral("acao"), acao.trimmed());
        c.bind(QStringLiteral("usuario"), sessao().sUsuario.trimmed());
        c.bind(QStringLiteral("terminal"), NomeComputador().trimmed());
        c.bind(QStringLiteral("momento"), QDateTime::currentDateTime());
        c.executa();
    } catch (const std::exception &e) {
        const QString erro = textoDoErro(e);
        mensagens().erro(QStringLiteral("OCORREU UM ERRO NA GRAVAÇÃO DA TABELA DE LOG") + suporte +
                             erro.trimmed(),
                         tituloFalha);
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        QStringLiteral("Erro na gravação da tabela de LOG - Erro: ") + erro);
    }
}
