/*
 * Builds the NBS register window: a masked code field with its lookup button, and a description
 * bound to DESCRICAO. Lookups use pesquisaNBS. montaJanela supplies the grid, whose first row
 * holds the code, and the description goes in the row below.
 */
#include "registers/tabelas/uNBS.h"

#include "base/janelas/FuncoesForm.h"
#include "registers/tabelas/Tabelas_Regras.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmNBS::TfrmNBS(QWidget *parent)
    : FormCadastro(definicaoNBS(), parent)
    , dbeID_NBS(criaCampo(this, "dbeID_NBS", 12))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , dbeDescricao(criaCampo(this, "dbeDescricao", 50))
{
    setObjectName(QStringLiteral("frmNBS"));
    setWindowTitle(QStringLiteral(" Cadastro de NBS"));
    // The mask comes from MascaraCampoNBS.
    CaixaMascarada(dbeID_NBS, QLatin1String(MascaraCampoNBS));

    QGridLayout *grade = montaJanela(dbeID_NBS, btnPesquisa);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    grade->addWidget(dbeDescricao, 1, 1);
    // An empty third row takes the spare height and keeps the fields at the top.
    grade->setRowStretch(2, 1);

    defineCodigo(dbeID_NBS, btnPesquisa, dbeDescricao);
    liga(dbeDescricao, QStringLiteral("DESCRICAO"));
    aplicaEstilo();
}

PedidoPesquisa TfrmNBS::pedidoPesquisa() const
{
    return pesquisaNBS();
}

#include "moc_uNBS.cpp"
