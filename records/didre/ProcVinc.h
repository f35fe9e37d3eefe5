#pragma once

#include "records/nucleo/ProcVinc_Regras.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The modal dialog of the DI and RE numbers of one operation: two like panels, each with the
// number being added or shown, the list and its add, save, exclude and close buttons. Every
// change is stored at once; nothing is returned.
class ProcVinc : public QDialog
{
    Q_OBJECT
public:
    explicit ProcVinc(const PedidoProcVinc &pedido, QWidget *parent = nullptr);

    // What the buttons do, per list.
    void incluir(TipoVinc tipo);
    bool salvar(TipoVinc tipo);
    void excluir(TipoVinc tipo);

    // Closing with a number typed and not saved asks to save, discard or stay.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Painel
    {
        TipoVinc tipo = TipoVinc::DI;
        QLineEdit *numero = nullptr;
        QTableWidget *lista = nullptr;
        QList<NumeroVinc> linhas;
        // The stored number shown in the field; empty while a new number is typed.
        QString atual;
        bool novo = false;
    };

    void montaPainel(Painel &p, QWidget *pai);
    void carrega(Painel &p, const QString &selecionar = {});
    void mostraLinha(Painel &p, int linha);
    void novaLinha(Painel &p);
    bool confereNumero(Painel &p);
    bool pendente(const Painel &p) const;
    Painel &painel(TipoVinc tipo) { return tipo == TipoVinc::DI ? m_di : m_re; }
    QString unidade() const;

    const PedidoProcVinc m_pedido;
    Painel m_di;
    Painel m_re;
    bool m_mostrando = false;
};

// Opens the dialog modally for the operation; returns when it is closed. The record, amendment
// and simplified editors of both sides call this with their current operation and mode.
void abreProcVinc(const PedidoProcVinc &pedido, QWidget *parent = nullptr);
