#pragma once

// What the registration forms share in their frame (records, amendments, payments and
// invoicings, RPC): the reference box with its lookup button, the row of buttons closing the
// form, the keys and exits of the reference box.

class QEvent;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// The reference box of a record (edID_<sigla>, up to 20 characters, the invalid ones refused)
// and its lookup button (btnPesquisa_<sigla>, "...").
struct CaixaReferencia
{
    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QHBoxLayout *linha = nullptr; // caixaReferenciaEmLinha only
};
CaixaReferencia caixaReferencia(QWidget *pai, const QString &sigla);

// The same, as the fixed-size forms show it: the box in bold, upper-cased as it is typed unless
// the case is kept, side by side with its button in a new row.
CaixaReferencia caixaReferenciaEmLinha(QWidget *pai, const QString &sigla, bool mantemCaixa);

// The buttons after the form's own first one: "&Salvar" and the exit, laid to the right with
// `primeiro` in a new row.
struct BotoesRegistro
{
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnSair = nullptr;
    QHBoxLayout *linha = nullptr;
};
BotoesRegistro botoesRegistro(QWidget *pai, QPushButton *primeiro, const QString &textoSair);

// Return or Enter pressed.
bool teclaEnter(const QEvent *evento);
// The focus leaving a box, but not to a message box or a menu.
bool saidaDaCaixa(const QEvent *evento);
