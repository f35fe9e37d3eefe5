#pragma once

// The RPC registration form: the registry's answer for one RPC typed by hand (its number and
// registration date) or the RPC handed to the portal's web forms ("&Enviar RPC"). The reads are
// records/nucleo's (EstadoRPC), as the RPC editor's; the save is its gravaRegistroRPC.

#include "records/nucleo/EstadoRPC.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmRPC_Registro : public QWidget
{
    Q_OBJECT
public:
    // How "&Enviar RPC" reaches the portal: the program's arguments, which choose the window
    // (PedidosPortal::janelaAntigaDoArgumento), and the launch itself. Tests put theirs.
    struct EnvioRPC
    {
        std::function<QStringList()> argumentos;
        std::function<void(const QString &sID_RPC, bool janelaAntiga)> envia;
    };
    static EnvioRPC &envio();
    static void restauraEnvio();

    explicit TfrmRPC_Registro(QWidget *parent = nullptr);
    ~TfrmRPC_Registro() override;

    // The RPC loaded; nothing while the form is empty.
    const std::optional<RegistroRPC> &rpc() const { return m_rpc; }
    bool modificado() const { return m_modificado; }
    // The number box's digits (the slash of the mask is not stored).
    QString numeroDigitado() const;

    // What the controls do; the event handlers call these.
    void carrega(); // leaving the reference box, Enter in it
    void pesquisa();
    bool salvar();
    void enviarRPC();

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void trava();
    void mostra(const RegistroRPC &r, const QString &vendedor, const QString &presenca);
    void marcaModificado();
    QString referencia() const;

    const bool m_mantemCaixa;
    std::optional<RegistroRPC> m_rpc;
    bool m_modificado = false;
    bool m_carregando = false;

    QLineEdit *edID_RPC = nullptr;
    QPushButton *btnPesquisa_RPC = nullptr;
    QLineEdit *edVendedor = nullptr;
    QLineEdit *edPresenca = nullptr;
    QLineEdit *dbeAno_Apuracao = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLineEdit *dbeNR_RPC = nullptr;
    QLineEdit *dtDataRegistro = nullptr;
    QPushButton *btnEnviarRPC = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnSair = nullptr;
};
