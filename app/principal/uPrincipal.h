#pragma once

#include "app/principal/Login_Regras.h"
#include "app/principal/Principal_Menu.h"
#include "db/dataset/DataSet.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace Ui {
class TfrmPrincipal;
}

// The main window: menus and tool bar of the fixed item table, gated by the profile, the
// status bar, the quit question and the program-wide keyboard commands.
class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // Start-up: database preparation, login (or, on a database without users, creation of the
    // administrator), then the steps that adapt the window. False when the program must end.
    bool inicia(const QStringList &argumentos);
    // The login step; replaceable so that a caller can run it its own way.
    std::function<bool()> mostraLogin;
    // CONFIG as the login step read it (TfrmLogin::configLida), used once by inicia; empty, the
    // start-up reads it itself.
    std::optional<ConfigInicio> configLogin;

    // Opens what the item launches, as its menu click does.
    void abreItem(const QString &nome);

    QAction *acao(const QString &nome) const { return m_acoes.value(nome); }
    QToolButton *botao(const QString &nome) const { return m_botoes.value(nome); }
    const EstadoMenu &estadoMenu() const { return m_estado; }

    // Panel 3 of the status bar, shared by every form for success texts and hints.
    void mostraMensagem(const QString &texto);
    void restauraMensagem();
    QString textoPainel(int painel) const;

    static QString textoEmpresa();
    // The part of the screen below the menu and tool bars, where launched forms open.
    QRect areaForms() const;

    // The one-row period (DATA_INICIAL, DATA_FINAL) that the filter and report forms bind their
    // date edits to, so that a period typed in one shows in all.
    ClientDataSet cdsData{QStringLiteral("cdsData")};
    DataSource dsData;

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaMenus();
    void criaRamo(QMenu *menu, const QString &pai, bool barra);
    void criaBarra();
    void aplicaEstadoMenu();
    void preparaStatus();
    void AppEventsMessage(int tecla, Qt::KeyboardModifiers modificadores);

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    EstadoMenu m_estado;
    QHash<QString, QAction *> m_acoes;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QToolButton *> m_botoes;
    QList<QLabel *> m_paineis;
    bool m_atalhosAtivos = false;
};

// The main window of the run (null before it exists).
TfrmPrincipal *frmPrincipal();
