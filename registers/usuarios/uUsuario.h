#pragma once

#include "registers/base/FormCadastro.h"
#include "registers/usuarios/Usuario_Regras.h"

class QComboBox;

// Register of the users who may log in, each with a profile. The password box stays empty for a
// loaded user: typing one replaces the stored password, leaving it empty keeps it.
class TfrmUsuario : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmUsuario(QWidget *parent = nullptr);

    QLineEdit *dbeID_Usuario;
    QToolButton *btnPesquisa;
    QLineEdit *dbeLogin;
    QLineEdit *dbeSenha;
    QComboBox *cbPerfil;

    int PosicionaPerfil(int nPerfil) const;
    int AchaID_Perfil(const QString &sPerfil) const;

    void btnIncluirClick() override;
    bool btnSalvarClick() override;
    void btnExcluirClick() override;

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoReiniciar() override;
    void aoCarregar() override;
    void aoNovo() override;

private:
    void carregaPerfis();

    QList<EntradaPerfil> m_perfis;
    QString m_loginCarregado; // the stored login of the user on screen
};
