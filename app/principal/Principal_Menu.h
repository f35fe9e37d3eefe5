#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// The main window's menu tree and tool-bar drop-downs as one fixed table, so that permission
// gating, visibility and launching are decided here, without a window.

// What a menu item writes before its form opens. Each form receives it at creation and keeps
// it: a later click on another item never changes the mode of a form already open.
enum class ModoItem { Nenhum, Inclusao, Retificacao, Arquivar, Recuperar };

struct ModoForm
{
    int modoRetificacao = 0;   // 1: editor opened for rectification
    int modoArquivamento = -1; // 1: archive, 0: recovery, -1: not an archive form
};

struct ItemMenu
{
    const char *nome;    // component name, e.g. "RASRetificacao1"
    const char *pai;     // parent item; "" for a menu of the menu bar / a tool-bar drop-down
    const char *legenda; // caption with its accelerator mark
    int id;              // permission id, 0 for none
    const char *abre;    // launch key (form class or task), "" for none
    ModoItem modo;
    bool ocultoPadrao; // stored hidden; start-up may show it
    bool barra;        // belongs to the tool-bar menus (mmButtons)
    const char *gemeo; // for a tool-bar item: its main-menu twin, whose permission it obeys
};

struct BotaoBarra
{
    const char *nome;
    const char *legenda;
    const char *dica;
    const char *menu; // item whose menu drops down (or that the button runs); "" closes
    bool separadorDepois;
};

const QList<ItemMenu> &itensMenu();
const QList<BotaoBarra> &botoesBarra();
const ItemMenu *itemMenu(const QString &nome);
QStringList filhosMenu(const QString &pai, bool barra);

// Launchers: key -> factory. Items whose key has no launcher stay disabled.
using FabricaForm = std::function<QWidget *(const ModoForm &)>;
// Most forms open once: launched again, the open window comes to the front. A form that may be
// open several times at once registers with Varias.
enum class Instancias { Uma, Varias };
void registraForm(const QString &chave,
                  FabricaForm fabrica,
                  Instancias instancias = Instancias::Uma);
void removeForm(const QString &chave);
bool formRegistrado(const QString &chave);
// Every launch key with a launcher.
QStringList formsRegistrados();
FabricaForm fabricaForm(const QString &chave);
// Opens the form of a launch key with the mode given (deleted on close), or brings the open
// window of that key and mode to the front. Null when the key has no launcher or the factory
// declined. Menus, the tool bar and lookups' Insert all launch through here.
QWidget *lancaForm(const QString &chave, const ModoForm &modo = {});

// Where launched forms open: the screen below the main window's menu and tool bars. The main
// window sets it; unset (or empty), a form opens where the window system puts it.
void defineAreaForms(std::function<QRect()> area);
// The frame of a window of frame size `moldura` opened in `area`: centred in it and shrunk to
// it; a window that cannot shrink enough keeps its top-left corner in the area's.
QRect encaixaJanela(const QRect &area, const QSize &moldura);

// The enabled and visible state of every item, decided at start.
class EstadoMenu
{
public:
    EstadoMenu();

    bool habilitado(const QString &nome) const { return !m_bloqueado.value(nome); }
    bool visivel(const QString &nome) const { return m_visivel.value(nome); }
    void setVisivel(const QString &nome, bool v) { m_visivel[nome] = v; }
    // Gates by permission: an item is refused when its own id, the id of any menu above it,
    // or (for a tool-bar item) any of these of its main-menu twin is not granted. Every id of
    // the table counts, whatever PERMISSAO holds.
    void aplicaPermissoes(const QString &permissoes);
    bool permitido(const QString &nome) const { return !m_negado.value(nome); }
    // Leaves only items that launch something registered (or run a fixed task) enabled; a
    // menu or drop-down with no enabled, visible item is then disabled as well.
    void aplicaLancadores();
    // Disables every menu and drop-down none of whose items can be used.
    void desabilitaRamosVazios();

private:
    bool ramoAtivo(const QString &nome, bool barra);

    QHash<QString, bool> m_visivel;
    QHash<QString, bool> m_bloqueado;
    QHash<QString, bool> m_negado;
};

// True when the item's permission chain is granted by the permission string.
bool itemPermitido(const QString &nome, const QString &permissoes);

// The mode a launch passes to the form of the item.
ModoForm modoDoItem(const ItemMenu &item);

// Fixed tasks of the table that open no form.
inline constexpr const char *kAbreSair = "Sair";
inline constexpr const char *kAbreNada = "Nada"; // an item that runs nothing
