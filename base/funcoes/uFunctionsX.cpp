/*
 * Opens, closes and empties datasets, checks the catalogue for a table, and reads and writes INI
 * files. The lower-case routines throw; the capitalised ones catch and either report the failure
 * or turn it into a default. LeIniWindows looks for the maker's file inside a Wine prefix, and
 * caminhoQuilom reads one key through it.
 */
#include "base/funcoes/uFunctionsX.h"

#include "db/Catalogo.h"
#include "platform/Aviso.h"
#include "platform/CursorEspera.h"
#include "platform/Erros.h"
#include "platform/IniArquivo.h"
#include "platform/PastaPrograma.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>

void AbreTabela(ClientDataSet &cds, SqlDataSet &sqlDs)
{
    CursorEspera cursor;
    if (!cds.ativo())
        cds.open();
    // The statement is activated even when the client dataset was already open.
    sqlDs.setAtivo(true);
}

void FechaTabela(ClientDataSet &cds, SqlDataSet &sqlDs)
{
    // A pending insert or edit is cancelled first, so closing never meets an unsaved row.
    if (cds.estado() == ClientDataSet::Estado::Editando ||
        cds.estado() == ClientDataSet::Estado::Inserindo)
        cds.cancel();
    cds.close();
    sqlDs.setAtivo(false);
}

void limpaTabela(ClientDataSet &cds)
{
    // A closed dataset with a provider is opened, which loads its rows. One without a provider is
    // created as an empty in-memory set.
    if (!cds.ativo()) {
        if (cds.provider())
            cds.open();
        else
            cds.criaDataSet();
    }
    // Drops any pending edit before deleting, so no half-edited row is left behind.
    cds.cancel();
    if (!cds.provider()) {
        cds.criaDataSet(); // an in-memory list: nothing to write back
        return;
    }
    // Rows are deleted from the first one until none are left; each remove moves to the next row.
    cds.first();
    while (!cds.isEmpty())
        cds.remove();
}

void LimpaTabela(ClientDataSet &cds)
{
    // The only box of the library titled with the old product name, and it writes no log line.
    executaComAviso(
        QStringLiteral("LIMPAR A TABELA TEMPORÁRIA"),
        QString(),
        [&] { limpaTabela(cds); },
        FormaAviso{QStringLiteral("Pravex")});
}

bool ExisteTabela(QSqlDatabase db, const QString &tabela)
{
    try {
        return existeTabela(db, tabela);
    } catch (...) {
        // catch (...) also turns errors that are not std::exception into false.
        return false;
    }
}

QString LeIni(const QString &arquivo, const QString &secao, const QString &chave)
{
    return IniArquivo(caminhoPrograma(arquivo)).le(secao, chave);
}

void GravaIni(const QString &arquivo,
              const QString &secao,
              const QString &chave,
              const QString &valor)
{
    IniArquivo(caminhoPrograma(arquivo)).grava(secao, chave, valor);
}

QString LeIniWindows(const QString &arquivo, const QString &secao, const QString &chave)
{
    // With no WINEPREFIX and a home folder /home/ana, the first path tried is
    // /home/ana/.wine/drive_c/windows/DRAVO.INI.
    QString prefixo = QString::fromLocal8Bit(qgetenv("WINEPREFIX"));
    if (prefixo.isEmpty())
        prefixo = QDir::home().filePath(QStringLiteral(".wine"));
    const QDir c(QDir(prefixo).filePath(QStringLiteral("drive_c")));
    QString caminho = c.filePath(QStringLiteral("windows/") + arquivo);
    if (!QFileInfo::exists(caminho)) {
        // The fallback is the user's VirtualStore copy under drive_c/users/<user>. The user comes
        // from $USER, or else from the home folder's name.
        QString usuario = QString::fromLocal8Bit(qgetenv("USER"));
        if (usuario.isEmpty())
            usuario = QDir::home().dirName();
        caminho = c.filePath(
            QStringLiteral("users/%1/AppData/Local/VirtualStore/Windows/%2").arg(usuario, arquivo));
    }
    return IniArquivo(caminho).le(secao, chave);
}

QString caminhoQuilom()
{
    // Blanks around the stored path are removed, so a key holding only blanks reads as empty.
    return LeIniWindows(
               QStringLiteral("DRAVO.INI"), QStringLiteral("QUILOM"), QStringLiteral("CAMINHO"))
        .trimmed();
}
