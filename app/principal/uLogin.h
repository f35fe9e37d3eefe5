#pragma once

#include "app/principal/Login_Regras.h"

#include <QDialog>
#include <QSqlDatabase>

#include <memory>
#include <optional>

namespace Ui {
class TfrmLogin;
}

// The login dialog: name and password checked against USUARIO; a success records the session
// (sUsuario, sPermissoes, lLogado) and accepts the dialog.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QSqlDatabase db, QWidget *parent = nullptr);
    ~TfrmLogin() override;

    void btnEntrarClick();
    // CONFIG as the accepted login read it; empty before.
    const std::optional<ConfigInicio> &configLida() const { return m_config; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void img_DravoClick();

    std::unique_ptr<Ui::TfrmLogin> ui;
    QSqlDatabase m_db;
    std::optional<ConfigInicio> m_config;
};

// The maker's site opened by the logo (GERAL/SITE overrides it).
QString enderecoSiteDravo();
