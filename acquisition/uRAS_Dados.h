#pragma once

#include "records/editor/EditorRegistro.h"

// The RAS editor: the record editor of the acquisition side, with the freight import of the
// sibling product on its operations page and the employer number of an operation.
class TfrmRAS_Dados : public EditorRegistro
{
    Q_OBJECT
public:
    explicit TfrmRAS_Dados(int modoRetificacao, QWidget *parent = nullptr);

    void pesquisaRAS() { pesquisaRegistro(); }
    void Dados_RAS() { recarregaOperacoes(); }
    // The operation's value from the collect freight of its DIs in the sibling product.
    void freteQuilom();

protected:
    void operacaoMostrada(bool aditivo) override;

private:
    QPushButton *btnFrt_QUILOM = nullptr;
};
