#pragma once

// Operating-system routines of the shared function library: names, versions, files, windows
// and child processes.

#include "platform/TextoArquivo.h" // ContaLinhas

#include <QString>
#include <QStringList>

// Version of a file as major.minor.release.build, each part in decimal cut to its first two
// digits. An empty path (or the running executable) gives the program's own version, taken
// from the build; other files carry no version on this platform and give empty text.
QString VersaoArquivo(const QString &arquivo = {});
QString FormataVersao(int maior, int menor, int revisao, int compilacao);

// The platform name ("Windows NT" family only on Windows; empty here) and the kernel's major,
// minor and build numbers.
QString VersaoWindows(int &maior, int &menor, int &compilacao);
// The Windows folder of the Wine prefix ($WINEPREFIX, default ~/.wine), where the maker's INI
// lies.
QString DiretorioWindows();
// A folder as the maker's INI or CONFIG gives it ("C:\Quilom\") as a path of this machine: a
// drive letter goes through the Wine prefix's dosdevices, backslashes become slashes; the result
// ends in "/". Empty stays empty.
QString pastaLocalDoWindows(const QString &caminho);
// The login name of the user running the program (at most 20 characters); empty text, after
// an error box, when it cannot be read.
QString UsuarioWindows();
// The computer's name (at most 255 characters), empty when it cannot be read.
QString NomeComputador();

// Deletes every file of the folder matching the mask (case-insensitive, as on Windows); a
// leading "\" or "/" of the mask is dropped. Files that cannot be deleted stay, silently.
// Returns how many were deleted.
int ApagaArquivos(const QString &mascara, const QString &pasta);

// Outcome of ExecutaEsperando. (Not ResultadoExecucao: that is a batch run's, and one program
// holds both.)
struct ResultadoPrograma
{
    bool iniciou = false;  // the program could be started
    bool terminou = false; // it ended within the time limit (otherwise it was killed)
    bool normal = false;   // it ended by itself, not by a signal
    int codigoSaida = -1;
    QString erro; // why it failed, for the caller's message or log

    bool ok() const { return iniciou && terminou && normal && codigoSaida == 0; }
};

// Runs the program with its arguments as a list (no shell, so no argument is ever read as a
// command), in the program's own folder, and waits for it to end, at most limiteMs
// milliseconds: a tool that hangs is killed and reported instead of freezing the program.
ResultadoPrograma
ExecutaEsperando(const QString &programa, const QStringList &argumentos, int limiteMs = 120000);
