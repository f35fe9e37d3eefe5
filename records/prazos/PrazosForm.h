#pragma once

#include <QWidget>

struct LadoLote;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The deadline check of one record, the same window on both sides: the record's client
// reference and registration date, each operation with its deadline, the record's deadline and
// each live payment (invoicing) with its deadline. It reads and writes nothing else.
class FormPrazos : public QWidget
{
    Q_OBJECT
public:
    explicit FormPrazos(const LadoLote &lado, QWidget *parent = nullptr);
    ~FormPrazos() override;

    // The check of the reference in the field; what leaving the field does.
    void verifica();
    // The record lookup; a chosen record is checked, a cancelled lookup changes nothing.
    void pesquisa();

private:
    void montaTela();

    const LadoLote &m_lado;
    const bool m_mantemCaixa;

    QLineEdit *m_edRef = nullptr;
    QPushButton *m_btnPesquisa = nullptr;
    QLineEdit *edReferencia = nullptr;
    QLineEdit *edData_Registro = nullptr;
    QLineEdit *edData_Limite = nullptr;
    QTableWidget *dbgOperacao = nullptr;
    QTableWidget *m_dbgPag = nullptr;
    QPushButton *btnSair = nullptr;
};
