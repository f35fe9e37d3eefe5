#pragma once

// The invoice data dialog: an invoice of the caller's client looked up by number, created,
// dated, saved or deleted; closing hands the stored invoice on screen back to the caller.

#include "billing/nucleo/Baixa_Auxiliar_Regras.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// The invoice the dialog hands back.
struct NotaEscolhida
{
    qint64 chave = 0;
    QString numero;
};

class TfrmBaixa_Auxiliar : public QDialog
{
    Q_OBJECT
public:
    // `cliente`: the caller's client (the settlement form's own, the entry's party); `numero`:
    // an invoice number to look up at once, or empty.
    TfrmBaixa_Auxiliar(QVariant cliente, const QString &numero = {}, QWidget *parent = nullptr);
    ~TfrmBaixa_Auxiliar() override;

    ControleNotaFiscal &controle() { return m_controle; }
    // After closing: the stored invoice on screen, none when the screen was empty or held an
    // unsaved new invoice (discarded).
    std::optional<NotaEscolhida> escolhida() const { return m_escolhida; }

    QLineEdit *dbeNr_NF;
    QLineEdit *dtData_NF;
    QPushButton *btnIncluir;
    QPushButton *btnSalvar;
    QPushButton *btnExcluir;
    QPushButton *btnSair;

    void btnIncluirClick();
    void btnSalvarClick();
    void btnExcluirClick();
    // Leaving the number field (and Enter in it).
    void saiNumero();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostra();
    void focaData();

    ControleNotaFiscal m_controle;
    QString m_numeroInicial;
    bool m_mostrado = false;
    bool m_mostrando = false;
    std::optional<NotaEscolhida> m_escolhida;
};

// Shows the dialog modally over `pai` and returns the invoice it hands back.
std::optional<NotaEscolhida>
escolheNotaFiscal(QWidget *pai, const QVariant &cliente, const QString &numero = {});
