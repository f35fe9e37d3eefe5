#pragma once

// Form and input helpers of the shared function library: window style, locking of input
// controls, grid alignment, status-bar panels, refused characters, the state list, the path
// history HISTDIGIT.SYS and the permission test.

#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTableWidget;
class QWidget;

// Window style code sTipoComp: "1" lowered, "2" raised; anything else leaves the form as
// designed. Called by every form's constructor.
void AplicaEstilo(QWidget *form, const QString &codigo);

// Greys and disables the form's input controls except those whose object name is an entry of
// the list "name;name;" (exact and case-sensitive; a name after the last ";" does not count).
void BloqueiaCampos(QWidget *form, const QString &excecoes);
// Enables all of them again with the window colours.
void LiberaCampos(QWidget *form);
// The colour of a locked control.
QColor corBloqueado();

// Alignment of every column's title and cells.
void AlinhaGrade(QTableView *grade, Qt::Alignment titulos, Qt::Alignment celulas);
// Each label panel of the status bar (at most five) gets its text's width plus 10 pixels.
void AjustaStatusBar(QStatusBar *barra);

// The one or two characters a key press produces, or empty text.
QString TeclaParaTexto(const QKeyEvent *evento);
// True when the key press types one of the characters record references refuse.
bool CaractereInvalido(const QKeyEvent *evento);
// Makes the field drop those characters as they are typed (record-reference fields).
void RecusaCaracteresInvalidos(QWidget *campo);

// Controls the record and register windows build in code.
// A line edit named nome; a read-only one is a display box (see CaixaLeitura).
QLineEdit *CaixaTexto(QWidget *pai, const QString &nome, bool somenteLeitura = false);
// A display box: read-only, in the window colour, and the focus passes it by. The declarations
// in estilo (a text colour, "color: red; ") are added to its look.
QLineEdit *CaixaLeitura(QWidget *pai, const QString &nome, const QString &estilo = {});
// A display box shows the start of its text: every text set into it (the same text again
// included) leaves the cursor at its first character, so a description longer than the box is
// read from its first words. A selection or a click the user makes in it is left as it is.
// CaixaLeitura's boxes have it; a display box built otherwise calls it once.
void InicioVisivel(QLineEdit *caixa);
// Typed letters become capitals, the cursor kept where it was.
void MaiusculasAoDigitar(QLineEdit *campo);
// A push button named nome.
QPushButton *BotaoTexto(QWidget *pai, const QString &nome, const QString &texto);
// A register window's button: at least altura pixels high, never pressed by Enter in a field.
QPushButton *BotaoCadastro(QWidget *pai, const QString &nome, const QString &texto, int altura);
// A label in bold red (the rectification mark of the record windows).
QLabel *RotuloDestaque(QWidget *pai, const QString &nome, const QString &texto = {});
// Shows a warning (when there is one) and puts the focus back in the field it is about. True
// when there was one.
bool AvisaNoCampo(const QString &aviso, QWidget *campo);
// A grid's keys: Insert presses incluir and Delete excluir, as a click would (nothing while the
// button is disabled). True when the key was one of them, which the grid then does not see.
bool TeclaDeBotoes(const QKeyEvent *evento, QPushButton *incluir, QPushButton *excluir);
// A list grid: whole rows, one at a time, nothing edited in place, centred titles, no row
// numbers.
QTableWidget *
GradeLista(QWidget *pai, const QString &nome, const QString &dica, const QStringList &titulos);

// Texts of the boxes and grids. Dates are written dd/mm/yyyy: the date a box holds (an invalid
// one for empty or unreadable text), the text of a date (none for an invalid date).
QDate DataDaCaixa(const QLineEdit *caixa);
QString TextoDaData(const QDate &data);
// Every masked box of the program gets its mask here (again whenever the mask changes): typing
// into an empty masked box starts at its first position wherever the click into it lands.
void CaixaMascarada(QLineEdit *caixa, const QString &mascara);
// A box the form fills with a value the user is expected to change: while the value is the
// form's (not edited since the program set it) the box selects it whole when it takes the focus
// and when it is clicked, so that what is typed replaces it.
void SelecionaAoEntrar(QLineEdit *caixa);
// The lookup button "..." beside a code: the mouse reaches it, Tab passes it by, going from the
// code to the next field the user types into. Every lookup button of the program is made here.
void BotaoDePesquisa(QAbstractButton *botao);
QPushButton *BotaoPesquisa(QWidget *pai, const QString &nome);
// Every form types a date the same way: dd/mm/yyyy through the mask 99/99/9999.
void CaixaDeData(QLineEdit *caixa);
// The date a box holds as typed: an invalid QDate when nothing is typed, nullopt when what is
// typed is no date (31/02/2024, a date half typed), which a save refuses with TextoDataInvalida.
std::optional<QDate> DataDigitada(const QLineEdit *caixa);
inline const QString TextoDataInvalida =
    QStringLiteral("Data inválida, por favor faça a correção.");
// Widens every shown column narrower than its title, so that no title is cut.
void TitulosInteiros(QTableView *grade);
// A nine-digit NBS code as 9.9999.99.99; any other text as it is, trimmed.
QString TextoNBS(const QString &nbs);

// The 27 state codes and "EX" for a foreign address.
QStringList codigosUF();
void EncheComboUF(QComboBox *combo);

// Path history shared by every path combo box: HISTDIGIT.SYS in the program folder, one path
// per line. Loading appends its lines (trimmed) to the items and creates the file when absent.
void CarregaHistorico(QComboBox *combo);
// Rewrites the history from the combo's non-blank items, then appends the current text when
// no line of the previous history is that very path.
void SalvaHistorico(QComboBox *combo);
// The path box of a spreadsheet import. ProcuraPlanilha: "&Procurar..." puts the file chosen
// into the box (trimmed); a cancelled dialog leaves the path as it was and the focus goes there.
void ProcuraPlanilha(QComboBox *caminho);
// A path typed where no file exists: "Arquivo não encontrado!" and the focus back in the box.
// Nothing for a blank path. True when the path may stay.
bool ConfereCaminhoPlanilha(QComboBox *caminho);
// Runs `aoSair` whenever the user leaves the box (focus taken by another window or a pop-up
// does not count).
void AoSairDoCaminho(QComboBox *caminho, std::function<void()> aoSair);
// The lines SalvaHistorico writes, from the combo's items, its current text and the lines the
// file held before.
QStringList
historicoAtualizado(const QStringList &itens, const QString &atual, const QStringList &anteriores);

// A run that lets input through (an import) holds its window for its length: the window's
// enabled input controls (edits, combos, buttons, check boxes, date and number boxes) are
// switched off and the window refuses to close (its closeEvent asks ExecucaoEmCurso); the same
// controls come back when the guard ends, however the run ends.
class TravaExecucao
{
public:
    explicit TravaExecucao(QWidget *janela);
    ~TravaExecucao();
    TravaExecucao(const TravaExecucao &) = delete;
    TravaExecucao &operator=(const TravaExecucao &) = delete;

private:
    QWidget *m_janela;
    QList<QPointer<QWidget>> m_desligados;
};
bool ExecucaoEmCurso(const QWidget *janela);

// True when the permission string is "TOTAL" or holds the id as one whole entry ("1;" is not
// granted by "11;").
bool TemPermissao(const QString &id, const QString &permissoes);

// How many windows of a form class are open. Every instance counts: a second click on a menu
// item opens a second window, and a form that acts "when X is open" must see all of them.
int InstanciasAbertas(const char *classe);

// Fourth panel of the main window's status bar, written through Ambiente::painelStatus (the
// main window sets it; until then the calls do nothing).
inline const QString TextoPadraoStatus = QStringLiteral("Dravo Informática LTDA EPP");
void MostraStatus(const QString &texto);
// Puts the maker's name back, as every task form does when it closes.
void RestauraPainelStatus();

// Appends the years from the current one down to 1900 (existing items stay).
void EncheComboAno(QComboBox *combo);
// Appends the four texts to the combo's items (existing items stay).
void EncheComboModoPrestacao(QComboBox *xCombo);
// The first top-level window of the program whose caption, upper-cased, contains the text
// upper-cased; null when none.
QWidget *AchaJanela(const QString &texto);
