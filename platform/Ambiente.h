#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Mensagens;
class Progresso;

// The lookup dialog as the filter and the configuration form call it: the table, its key
// column and the search options (caption, column) in order. Returns the chosen key, empty
// text when the user leaves without choosing.
using PesquisaChave = std::function<QString(
    const QString &tabela, const QString &chave, const QList<QPair<QString, QString>> &opcoes)>;

// A certificate the user picked: its PKCS#12 file and the password that opens it.
struct CertificadoEscolhido
{
    QString arquivo;
    QString senha;
};

// Everything the program reaches outside itself that a test must be able to replace: the
// dialogs, the progress display, the clock, the desktop, and the few services of the shell that
// lower areas call without linking the shell. An empty part means the program's own default
// (noted per part); the main program fills the others at start. Tests change parts inside a
// RestauraAmbiente, which puts the whole of it back.
struct Ambiente
{
    Mensagens *mensagens = nullptr;               // not owned; null: Qt's standard dialogs
    Progresso *progresso = nullptr;               // not owned; null: nothing shown
    std::function<QDateTime()> relogio;           // empty: the system clock
    std::function<bool(const QUrl &)> abridorUrl; // empty: the desktop's default program
    PesquisaChave pesquisaChave;                  // empty: the lookup dialog
    std::function<std::optional<CertificadoEscolhido>()> escolheCertificado; // empty: the folder
    std::function<void(const QString &)> painelStatus; // main window's status panel; empty: none
    std::function<void()> abreConfigComissao; // commission-values form, modal; empty: skipped
};

Ambiente &ambiente();

// Keeps the environment as it is and puts all of it back when it goes out of scope.
class RestauraAmbiente
{
public:
    RestauraAmbiente();
    ~RestauraAmbiente();
    RestauraAmbiente(const RestauraAmbiente &) = delete;
    RestauraAmbiente &operator=(const RestauraAmbiente &) = delete;

private:
    Ambiente m_anterior;
};

// The current moment by the environment's clock: logs and the once-a-day clean-up ask here.
QDateTime agora();

// Without TZ the C library looks at the system's zone file again at every local time asked
// (a file status call each time): a batch run that names thousands of files spends a good part
// of its time there. Called once at start, before any thread: TZ unset is set to that same file,
// which the library then reads once. A TZ the user set is kept.
void ajustaFusoDoProcesso();

// Opens a folder, file or address with the desktop's default program; false when that fails.
bool abreUrl(const QUrl &url);
