/*
 * Builds the country register window: a three-character code with its lookup button, and a
 * description bound to DESCRICAO. montaJanela supplies the grid with the code in its first row.
 * The description is added beneath it, and an empty third row absorbs the spare height.
 */
#include "registers/tabelas/uPais.h"

#include "registers/tabelas/Tabelas_Regras.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPais::TfrmPais(QWidget *parent)
    : FormCadastro(definicaoPais(), parent)
    , dbeID_Pais(criaCampo(this, "dbeID_Pais", 5))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , dbeDescricao(criaCampo(this, "dbeDescricao", 40))
{
    setObjectName(QStringLiteral("frmPais"));
    setWindowTitle(QStringLiteral(" Cadastro de Países"));
    dbeID_Pais->setMaxLength(3);

    QGridLayout *grade = montaJanela(dbeID_Pais, btnPesquisa);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    grade->addWidget(dbeDescricao, 1, 1);
    grade->setRowStretch(2, 1);

    defineCodigo(dbeID_Pais, btnPesquisa, dbeDescricao);
    liga(dbeDescricao, QStringLiteral("DESCRICAO"));
    aplicaEstilo();
}

PedidoPesquisa TfrmPais::pedidoPesquisa() const
{
    return pesquisaPais();
}

#include "moc_uPais.cpp"
