#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// By which date an RPC must be registered: the last working day of June of the year after its
// reference year. It reads one RPC and writes nothing.
class TfrmRPC_Prazos : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRPC_Prazos(QWidget *parent = nullptr);
    ~TfrmRPC_Prazos() override;

    // The check of the reference in the field; what leaving the field (or Enter) does.
    void verifica();
    // The RPC lookup; a chosen RPC is checked, a cancelled lookup changes nothing.
    void pesquisa();

private:
    const bool m_mantemCaixa;
    QLineEdit *edID_RPC = nullptr;
    QPushButton *btnPesquisa_RPC = nullptr;
    QLineEdit *edAno_Apuracao = nullptr;
    QLineEdit *edData_Limite = nullptr;
    QPushButton *btnSair = nullptr;
};
